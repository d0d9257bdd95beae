// The alignment's lanes, threads and tiles with the software model of the extended format for
// the cells that are not certified, as targets without an 80-bit long double run them.
#define MEXSIG_SOFT_EXTENDED 1
#include "pathfit_lanes_cases.hpp"
