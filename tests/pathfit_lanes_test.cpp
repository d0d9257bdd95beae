// The alignment's lanes, threads and tiles on the extended format of this build.
#include "pathfit_lanes_cases.hpp"
