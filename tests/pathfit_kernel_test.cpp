// The alignment kernel on the extended format of this build.
#include "pathfit_kernel_cases.hpp"
