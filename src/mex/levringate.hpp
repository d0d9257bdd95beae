// The gateway that levrin and unlevrin share: argument checks, matrix creation and hand-over.
// Each plug-in owns its call data and its pass; only the usage name and the pass differ.
#pragma once

#include <cstddef>

#include "gateway.hpp"
#include "mex.h"

namespace mexsig {
namespace {

// The data of the current call, set afresh by CheckArguments on every call.
struct LevrinCallData {
    // inputData and levrinParms point into the caller's arguments, while outputData and stateArray
    // point into the two matrices below. None of the four is freed through these pointers.
    double* inputData = nullptr;
    double* outputData = nullptr;
    double* levrinParms = nullptr;
    double* stateArray = nullptr;
    int nSamples = 0;
    int nChannels = 0;
    int nStages = 0;
    // These two are the only fields that discardResults destroys; null marks one that was not
    // created or is already gone.
    mxArray* outputMatrix = nullptr;
    mxArray* stateMatrix = nullptr;
};

using LevrinPass = void (*)(const double* inputData, double* outputData, double* stateArray,
                            const double* levrinParms, int nChannels, int nSamples, int nStages);

// Used on the failure paths after creation starts. It copes with only one matrix existing, as when
// the second creation fails.
inline void discardResults(LevrinCallData& call)
{
    if (call.outputMatrix != nullptr) {
        mxDestroyArray(call.outputMatrix);
        call.outputMatrix = nullptr;
    }
    if (call.stateMatrix != nullptr) {
        mxDestroyArray(call.stateMatrix);
        call.stateMatrix = nullptr;
    }
}

// Fills call and returns 0, or prints the reason and returns 1. Every test that needs no new
// matrix, except the one on the state's size, comes before creation, so those failures have
// nothing to release.
inline int CheckArguments(LevrinCallData& call, const char* usageName, int nlhs, int nrhs,
                          const mxArray* prhs[])
{
    if (nrhs < 2 || nrhs > 3 || nlhs > 2) {
        mexPrintf("Incorrect calling syntax : [output,state] = %s", usageName);
        mexPrintf("(input, Coeffs, state)\n");
        mexPrintf("        input is C x N\n");
        mexPrintf("        Coeffs is 2 x S (targets;epsilons)\n");
        mexPrintf("        state is C x S\n");
        mexPrintf("        output is C x N\n");
        return 1;
    }
    if (!requireRealDouble(prhs[0], "input") || !requireRealDouble(prhs[1], "Coeffs") ||
        (nrhs == 3 && !requireRealDouble(prhs[2], "state"))) {
        return 1;
    }

    // Each column is one sample across all channels: a 4 x 1000 input gives 4 channels and 1000
    // samples, and a 1 x N row is a single channel.
    const std::size_t samples = mxGetN(prhs[0]);
    const std::size_t channels = mxGetM(prhs[0]);
    if (samples == 0 || channels == 0) {
        mexPrintf("Input array is empty\n");
        return 1;
    }
    // Both dimensions must fit before the casts below, which would otherwise truncate them.
    if (!fitsCount(samples, "input") || !fitsCount(channels, "input")) {
        return 1;
    }
    call.nSamples = static_cast<int>(samples);
    call.nChannels = static_cast<int>(channels);
    call.inputData = mxGetPr(prhs[0]);

    // Stored by column, a 2 x 3 Coeffs lies in memory as target, epsilon, target, epsilon, target,
    // epsilon, one pair per stage.
    const std::size_t stages = mxGetN(prhs[1]);
    if (mxGetM(prhs[1]) != 2) {
        mexPrintf("Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]");
        return 1;
    }
    // Both passes always run one stage: without a column they would read and write past Coeffs
    // and the state.
    if (stages == 0) {
        mexPrintf("Coeffs must have at least one column, one [target;epsilon] per stage\n");
        return 1;
    }
    if (!fitsCount(stages, "Coeffs")) {
        return 1;
    }
    call.nStages = static_cast<int>(stages);
    call.levrinParms = mxGetPr(prhs[1]);

    // Creation fills with zeros, which serves as the starting state when the caller gives none.
    call.outputMatrix = mxCreateDoubleMatrix(channels, samples, mxREAL);
    call.stateMatrix =
        call.outputMatrix != nullptr ? mxCreateDoubleMatrix(channels, stages, mxREAL) : nullptr;
    if (call.outputMatrix == nullptr || call.stateMatrix == nullptr) {
        discardResults(call);
        mexPrintf("%s could not create its %dx%d output and %dx%d state matrices\n",
                  mexFunctionName(), call.nChannels, call.nSamples, call.nChannels,
                  call.nStages);
        return 1;
    }
    call.outputData = mxGetPr(call.outputMatrix);
    call.stateArray = mxGetPr(call.stateMatrix);
    // Without a state argument the zeroed state stands and the setup is complete.
    if (nrhs < 3) {
        return 0;
    }

    const std::size_t stateRows = mxGetM(prhs[2]);
    const std::size_t stateColumns = mxGetN(prhs[2]);
    // The shape must match exactly, since the copy below writes as many elements as the given
    // state has into a C x S matrix.
    if (stateRows != channels || stateColumns != stages) {
        mexPrintf("MEX file %s got a bad state input. Should be size %dx%d.\n", mexFunctionName(),
                  call.nChannels, call.nStages);
        mexPrintf(" Got %dx %d.\n", static_cast<int>(stateRows), static_cast<int>(stateColumns));
        discardResults(call);
        return 1;
    }
    // Copied so that the pass, which takes a writable state, leaves the caller's array unchanged.
    const double* given = mxGetPr(prhs[2]);
    const std::size_t count = stateColumns * stateRows;
    for (std::size_t i = 0; i < count; ++i) {
        call.stateArray[i] = given[i];
    }
    return 0;
}

// Runs one whole call: check, pass, hand-over. The pass runs only after CheckArguments succeeds,
// so its three counts are at least 1.
inline void levrinGateway(LevrinCallData& call, const char* usageName, LevrinPass pass, int nlhs,
                          mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    // A text first argument returns at once, without output or error.
    if (nrhs >= 1 && mxIsChar(prhs[0])) {
        return;
    }
    if (CheckArguments(call, usageName, nlhs, nrhs, prhs) != 0) {
        mexErrMsgTxt("LEVRIN argument checking failed.");
        return;
    }
    pass(call.inputData, call.outputData, call.stateArray, call.levrinParms, call.nChannels,
         call.nSamples, call.nStages);
    // Set whatever nlhs is, since a call with no named output can still yield ans. The state is
    // handed over only when asked for and is destroyed otherwise.
    plhs[0] = call.outputMatrix;
    if (nlhs >= 2) {
        plhs[1] = call.stateMatrix;
    } else {
        mxDestroyArray(call.stateMatrix);
    }
    // The caller's LevrinCallData outlives this call, so it is reset to drop pointers into
    // arguments and matrices it no longer owns. Nothing is destroyed here, because the host now
    // holds the results.
    call = LevrinCallData{};
}

}  // namespace
}  // namespace mexsig
