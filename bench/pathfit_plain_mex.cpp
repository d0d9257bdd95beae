// The plain documented loop (the full-matrix reference) as a MEX file, so that the host can time
// pathfit against it in the same run: [error, p1, p2] = pathfit_plain(s1, s2), no argument checks.
#include <cstdint>
#include <cstdlib>

#include "mex.h"
#include "pathfit_reference.hpp"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int, const mxArray* prhs[])
{
    const int n = static_cast<int>(mxGetN(prhs[0]));
    const int m = static_cast<int>(mxGetN(prhs[1]));
    const int k = static_cast<int>(mxGetM(prhs[0]));
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    const double cost = reference::pathfit(mxGetPr(prhs[0]), n, mxGetPr(prhs[1]), m, k, &p1, &p2);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[0]) = cost;
    if (nlhs >= 2) {
        plhs[1] = mxCreateDoubleMatrix(1, n, mxREAL);
        for (int i = 0; i < n; ++i) mxGetPr(plhs[1])[i] = p1[i];
    }
    if (nlhs >= 3) {
        plhs[2] = mxCreateDoubleMatrix(1, m, mxREAL);
        for (int j = 0; j < m; ++j) mxGetPr(plhs[2])[j] = p2[j];
    }
    std::free(p1);
    std::free(p2);
}
