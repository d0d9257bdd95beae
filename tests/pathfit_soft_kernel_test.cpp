// The alignment kernel on the software model of the extended format, as targets without an
// 80-bit long double run it, checked against the x87 reference here.
#define MEXSIG_SOFT_EXTENDED 1
#include "pathfit_kernel_cases.hpp"
