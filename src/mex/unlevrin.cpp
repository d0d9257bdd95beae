// unlevrin: [output, state] = unlevrin(input, Coeffs[, state]) undoes levrin: the same stages in
// reverse order, dividing by the gains, so that levrin's output comes back as |input|.
#include <cstddef>

#include "../kernels/gaincontrol.hpp"
#include "levringate.hpp"
#include "mex.h"
#include "mexexport.h"

static mexsig::LevrinCallData callData;

// The inverse stage routine on its own; unlevrinRun runs the same update with its weights
// divided once per stage rather than once per sample.
[[maybe_unused]] static void levrin(const double* in, double* out, double* st, double epsilon,
                                    double target, int nChannels)
{
    mexsig::inverseGainStage(in, out, st, epsilon, target, static_cast<std::size_t>(nChannels));
}

static void unlevrinRun(const double* inputData, double* outputData, double* stateArray,
                        const double* levrinParms, int nChannels, int nSamples, int nStages)
{
    if (nChannels <= 0 || nSamples <= 0 || nStages <= 0) {
        return;
    }
    const auto channels = static_cast<std::size_t>(nChannels);
    mexsig::gainReverseRun(inputData, outputData, stateArray, levrinParms,
                           channels, static_cast<std::size_t>(nSamples),
                           static_cast<std::size_t>(nStages), mexsig::fastestGainLanes(channels));
}

extern "C" MEXSIG_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    mexsig::levrinGateway(callData, "unlevrin", unlevrinRun, nlhs, plhs, nrhs, prhs);
}
