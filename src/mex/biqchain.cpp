// biqchain: [output, state] = biqchain(input, Coeffs[, state]) filters a signal through a chain
// of biquad sections and returns every section's output and the filter state.
#include <cstddef>

#include "../kernels/cascade.hpp"
#include "gateway.hpp"
#include "mex.h"
#include "mexexport.h"

// The data of the current call, set afresh by CheckArguments on every call.
static int nSamples;
// Borrowed from the host's argument, so it is read in place and not freed here.
static double* inputData;
static int nChannels;
// The five coefficient pointers address consecutive columns inside Coeffs, each nChannels long;
// they own nothing.
static double* a0;
static double* a1;
static double* a2;
static double* b1;
static double* b2;
// Null means discardResults has nothing to destroy; mexFunction clears it once the host holds the
// array.
static mxArray* outputMatrix = nullptr;
static double* outputData;
static mxArray* stateMatrix = nullptr;
static double* state1;
static double* state2;

static void biqchainRun(const double* inputData, int nSamples, int nChannels, const double* a0,
                        const double* a1, const double* a2, const double* b1, const double* b2,
                        double* state1, double* state2, double* outputData)
{
    // A Coeffs matrix with no rows passes CheckArguments, so nChannels can be 0 here and the
    // result is an empty 0 x N output. The test also keeps a negative count from turning into a
    // huge std::size_t below.
    if (nSamples <= 0 || nChannels <= 0) {
        return;
    }
    mexsig::cascadeRun(inputData, static_cast<std::size_t>(nSamples),
                       static_cast<std::size_t>(nChannels), a0, a1, a2, b1, b2, state1, state2,
                       outputData);
}

// Clearing each pointer after its destruction makes a second call harmless.
static void discardResults()
{
    if (outputMatrix != nullptr) {
        mxDestroyArray(outputMatrix);
        outputMatrix = nullptr;
    }
    if (stateMatrix != nullptr) {
        mxDestroyArray(stateMatrix);
        stateMatrix = nullptr;
    }
}

// Returns 0 with the statics filled and both result matrices created, or 1 after printing the
// reason. Failures that come after the matrices exist must go through discardResults first.
static int CheckArguments(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)plhs;
    // The count is tested first because the checks below read prhs[0] and prhs[1].
    if (nrhs < 2 || nrhs > 3 || nlhs > 2) {
        mexPrintf("Incorrect calling syntax:\n [output,state] = ");
        mexPrintf("biqchain(input, Coeffs, state)\n");
        mexPrintf("        input has N samples\n");
        mexPrintf("        Coeffs is C x 5 where C is the number of channels\n");
        mexPrintf("        state is C x 2\n");
        mexPrintf("        output is C x N\n");
        mexPrintf("nlhs is %d, nrhs is %d.\n", nlhs, nrhs);
        return 1;
    }
    if (!mexsig::requireRealDouble(prhs[0], "input") ||
        !mexsig::requireRealDouble(prhs[1], "Coeffs") ||
        (nrhs == 3 && !mexsig::requireRealDouble(prhs[2], "state"))) {
        return 1;
    }

    // The product accepts a row or a column alike: 1 x 1000 and 1000 x 1 both give 1000 samples.
    const std::size_t samples = mxGetN(prhs[0]) * mxGetM(prhs[0]);
    if (samples == 0) {
        mexPrintf("Input array is empty\n");
        return 1;
    }
    if (!mexsig::fitsCount(samples, "input")) {
        return 1;
    }
    nSamples = static_cast<int>(samples);
    inputData = mxGetPr(prhs[0]);

    if (mxGetN(prhs[1]) != 5) {
        mexPrintf("Coefficient Matrix Must have 5 Columns: ");
        mexPrintf("Coeffs=[A0 A1 A2 B1 B2]\n");
        return 1;
    }
    // Matrices are stored by column, so each coefficient starts one channel count after the last.
    // With 3 channels, a1 begins at element 3 and b2 at element 12.
    const std::size_t channels = mxGetM(prhs[1]);
    if (!mexsig::fitsCount(channels, "Coeffs")) {
        return 1;
    }
    nChannels = static_cast<int>(channels);
    double* coeffs = mxGetPr(prhs[1]);
    a0 = coeffs;
    a1 = coeffs + channels;
    a2 = coeffs + 2 * channels;
    b1 = coeffs + 3 * channels;
    b2 = coeffs + 4 * channels;

    // New matrices are filled with zeros, so without a state argument the filter starts from rest.
    outputMatrix = mxCreateDoubleMatrix(channels, samples, mxREAL);
    stateMatrix = outputMatrix != nullptr ? mxCreateDoubleMatrix(channels, 2, mxREAL) : nullptr;
    if (outputMatrix == nullptr || stateMatrix == nullptr) {
        discardResults();
        mexPrintf("biqchain could not create its %dx%d output and %dx2 state matrices\n",
                  nChannels, nSamples, nChannels);
        return 1;
    }
    outputData = mxGetPr(outputMatrix);

    if (nrhs == 3) {
        if (mxGetM(prhs[2]) != channels || mxGetN(prhs[2]) != 2) {
            mexPrintf("MEX file biqchain got a bad state input. Should be size %dx%d.\n",
                      nChannels, 2);
            discardResults();
            return 1;
        }
        // The run gets writable state pointers, so it works on this copy and the caller's array
        // keeps its values.
        const double* given = mxGetPr(prhs[2]);
        double* copy = mxGetPr(stateMatrix);
        const std::size_t count = mxGetM(prhs[2]) * mxGetN(prhs[2]);
        for (std::size_t i = 0; i < count; ++i) {
            copy[i] = given[i];
        }
    }

    state1 = mxGetPr(stateMatrix);
    state2 = state1 + channels;
    return 0;
}

extern "C" MEXSIG_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    // A text first argument ends the call quietly, with no output set and no error.
    if (nrhs > 0 && mxIsChar(prhs[0])) {
        return;
    }
    if (CheckArguments(nlhs, plhs, nrhs, prhs) != 0) {
        mexErrMsgTxt("biqchain argument checking failed.");
        return;
    }
    biqchainRun(inputData, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2, outputData);
    // Slot 0 is filled even when nlhs is 0, where the host may still show the result as ans.
    plhs[0] = outputMatrix;
    if (nlhs >= 2) {
        plhs[1] = stateMatrix;
    } else {
        mxDestroyArray(stateMatrix);
    }
    // The arrays now belong to the host or are destroyed, so the statics must not keep pointing at
    // them.
    outputMatrix = nullptr;
    stateMatrix = nullptr;
}
