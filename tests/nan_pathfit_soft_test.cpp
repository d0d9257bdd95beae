// The NaN cases on the software model of the extended format, as targets without an 80-bit
// long double run it.
#define MEXSIG_SOFT_EXTENDED 1
#include "nan_pathfit_cases.hpp"
