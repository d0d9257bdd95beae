// The NaN cases on the extended format of this build.
#include "nan_pathfit_cases.hpp"
