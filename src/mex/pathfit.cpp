// pathfit: [error, p1, p2] = pathfit(s1, s2) aligns two sequences of feature vectors (one frame
// per column) by dynamic time warping: the alignment cost and, for every frame of each sequence,
// the frame of the other matched to it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../kernels/dtw.hpp"
#include "gateway.hpp"
#include "mex.h"
#include "mexexport.h"

// N and M are frame counts and K is the height of a frame. The two path buffers come back through
// the pointers, N entries in the first and M in the second, and the caller releases them with
// std::free.
extern "C" MEXSIG_EXPORT double pathfit(const double* s1, int N, const double* s2, int M, int K,
                                        std::int16_t** firstPath, std::int16_t** secondPath)
{
    return mexsig::timeWarp(s1, N, s2, M, K, firstPath, secondPath);
}

// Compares as std::size_t, so an oversized count is refused before mexFunction narrows it to int.
static bool validFrameCount(std::size_t frames)
{
    return frames >= 2 && frames <= static_cast<std::size_t>(mexsig::kMaxFrames);
}

// Creates nothing, so a failure at any step leaves nothing to release.
static int CheckArguments(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)plhs;
    // At least one output must be requested, because a call with nlhs of 0 is refused here.
    if (nrhs < 2 || nlhs < 1) {
        mexPrintf("Incorrect calling syntax:\n [error,p1,p2] = ");
        mexPrintf("pathfit(s1,s2)\n");
        mexPrintf("\twhere s1 is KxN and S2 is KxM in size\n");
        return 1;
    }
    if (mxGetM(prhs[0]) != mxGetM(prhs[1])) {
        mexPrintf("Two input arrays are not the same height\n");
        return 1;
    }
    if (!mexsig::requireRealDouble(prhs[0], "s1") || !mexsig::requireRealDouble(prhs[1], "s2")) {
        return 1;
    }
    // The start cells are frames 1 and 2 of each; frame numbers must fit 16-bit path entries.
    if (!validFrameCount(mxGetN(prhs[0])) || !validFrameCount(mxGetN(prhs[1]))) {
        mexPrintf("s1 and s2 must each have 2 to %d frames (columns)\n", mexsig::kMaxFrames);
        return 1;
    }
    // The heights are already known to be equal, so testing s1 covers s2 as well.
    return mexsig::fitsCount(mxGetM(prhs[0]), "s1") ? 0 : 1;
}

// Takes the pointer by reference so that the caller's own variable becomes null too.
static void release(mxArray*& matrix)
{
    if (matrix != nullptr) {
        mxDestroyArray(matrix);
        matrix = nullptr;
    }
}

extern "C" MEXSIG_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    mxArray* p1Matrix = nullptr;
    mxArray* p2Matrix = nullptr;
    if (CheckArguments(nlhs, plhs, nrhs, prhs) != 0) {
        mexErrMsgTxt("pathfit argument checking failed.");
        return;
    }
    // These casts lose nothing, as CheckArguments has bounded all three values.
    const int nFrames1 = static_cast<int>(mxGetN(prhs[0]));
    const int nFrames2 = static_cast<int>(mxGetN(prhs[1]));
    const int nFeatures = static_cast<int>(mxGetM(prhs[0]));

    // The path matrices are made only on request and go into plhs before the alignment runs, so
    // the failure branch has to take them out again.
    if (nlhs >= 2) {
        p1Matrix = mxCreateDoubleMatrix(1, mxGetN(prhs[0]), mxREAL);
        plhs[1] = p1Matrix;
    }
    if (nlhs >= 3) {
        p2Matrix = mxCreateDoubleMatrix(1, mxGetN(prhs[1]), mxREAL);
        plhs[2] = p2Matrix;
    }

    std::int16_t* path1 = nullptr;
    std::int16_t* path2 = nullptr;
    // Both paths are requested even when nlhs is 1, since a null path is how a failed alignment is
    // recognised.
    const double error =
        pathfit(mxGetPr(prhs[0]), nFrames1, mxGetPr(prhs[1]), nFrames2, nFeatures, &path1, &path2);
    if (path1 == nullptr || path2 == nullptr) {
        // The kernel's 0.0 would read as a perfect match: report the failure instead.
        std::free(path1);
        // Freeing a null pointer does nothing, so it does not matter which path is missing. The
        // clean-up comes before mexErrMsgTxt because that call does not return here.
        std::free(path2);
        release(p1Matrix);
        release(p2Matrix);
        if (nlhs >= 2) {
            // The matrix was just destroyed, so its slot must not still point at it.
            plhs[1] = nullptr;
        }
        if (nlhs >= 3) {
            plhs[2] = nullptr;
        }
        // Two ten-digit counts give 71 characters, which fit with the terminator.
        char text[96];
        std::snprintf(text, sizeof text, "pathfit alignment ran out of memory for %d x %d frames.",
                      nFrames1, nFrames2);
        mexErrMsgTxt(text);
        return;
    }

    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    if (plhs[0] != nullptr) {
        *mxGetPr(plhs[0]) = error;
    }
    // Null when the path was not requested. Each 16-bit frame number is widened to double, one per
    // column of s1.
    if (p1Matrix != nullptr) {
        double* out = mxGetPr(p1Matrix);
        for (std::size_t i = 0; i < mxGetN(prhs[0]); ++i) {
            out[i] = path1[i];
        }
    }
    if (p2Matrix != nullptr) {
        double* out = mxGetPr(p2Matrix);
        for (std::size_t j = 0; j < mxGetN(prhs[1]); ++j) {
            out[j] = path2[j];
        }
    }
    // Released even if neither path was requested, because the alignment produces both every time.
    std::free(path1);
    std::free(path2);
}
