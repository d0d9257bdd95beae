// Checks shared by the gateways. Host-facing only: nothing here computes on matrix data.
#pragma once

#include <climits>
#include <cstddef>

#include "mex.h"

namespace mexsig {
namespace {

// mxGetPr is only meaningful for a real, full double matrix: for other classes it hands back a
// buffer of another type (or aborts the host), for sparse ones only the nonzeros, for complex
// ones the real half.
inline bool requireRealDouble(const mxArray* arg, const char* name)
{
    if (mxIsDouble(arg) && !mxIsComplex(arg) && !mxIsSparse(arg)) {
        return true;
    }
    mexPrintf("%s must be a real, full, double matrix\n", name);
    return false;
}

// Counts are kept as int; a host count that does not fit is refused rather than truncated.
inline bool fitsCount(std::size_t count, const char* what)
{
    if (count <= static_cast<std::size_t>(INT_MAX)) {
        return true;
    }
    mexPrintf("%s has more than %d elements\n", what, INT_MAX);
    return false;
}

}  // namespace
}  // namespace mexsig
