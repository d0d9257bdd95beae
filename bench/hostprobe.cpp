// hostprobe: [output, state] = hostprobe(input, C, N, S) does only a plug-in's host work: it reads
// its arguments in place, creates the C x N output and the C x S state, and hands
// them back the way biqchain and levrin do. Built for both front ends, so that their host's share
// of a call can be timed without a kernel.
#include <cstddef>

#include "../src/mex/mexexport.h"
#include "mex.h"

extern "C" MEXSIG_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    if (nrhs != 4 || nlhs > 2) {
        mexErrMsgTxt("usage: [output, state] = hostprobe(input, C, N, S)");
        return;
    }
    const auto channels = static_cast<std::size_t>(*mxGetPr(prhs[1]));
    const auto samples = static_cast<std::size_t>(*mxGetPr(prhs[2]));
    const auto stages = static_cast<std::size_t>(*mxGetPr(prhs[3]));
    mxArray* output = mxCreateDoubleMatrix(channels, samples, mxREAL);
    mxArray* state = mxCreateDoubleMatrix(channels, stages, mxREAL);
    if (output == nullptr || state == nullptr) {
        mexErrMsgTxt("hostprobe could not create its results");
        return;
    }
    (void)mxGetPr(prhs[0]);
    (void)mxGetPr(output);
    plhs[0] = output;
    if (nlhs >= 2) {
        plhs[1] = state;
    } else {
        mxDestroyArray(state);
    }
}
