// The gain-control stages and passes exactly as documented, loop for loop: the oracle for every
// faster path. The weights are divided afresh on every stage call, as the stage routine reads.
#pragma once

#include <cmath>

namespace reference {

// Runs a multi-stage gain control over interleaved channels, and its inverse. Each stage scales a
// channel by one minus its state, then moves that state toward a blend of neighbouring states and
// the stage's output level. The run functions carry state from sample to sample, so samples must
// go in order; the inverse visits stages backwards.
inline void levrin(const double* in, double* out, double* st, double epsilon, double target,
                   int nChannels)
{
    double g = epsilon / target;
    double w = (1.0 - epsilon) / 3.0;
    double left = st[0];
    for (int i = 0; i < nChannels; i++) {
        double s = st[i];
        double right = (i < nChannels - 1) ? st[i + 1] : s;
        out[i] = std::fabs(in[i] * (1.0 - s));
        // With epsilon 0.1, target 0.5, input 1 and all states 0.5, out is 0.5 and v is 0.1 + 0.45
        // = 0.55.
        double v = (out[i] * g) + (w * ((left + s) + right));
        if (v > 0.9) {
            v = 0.9;
        }
        // Keeps the state from before the update, so the next channel's smoothing sees only old
        // values.
        left = s;
        st[i] = v;
    }
}

inline void unlevrin(const double* in, double* out, double* st, double epsilon, double target,
                     int nChannels)
{
    double g = epsilon / target;
    double w = (1.0 - epsilon) / 3.0;
    double left = st[0];
    for (int i = 0; i < nChannels; i++) {
        double s = st[i];
        double right = (i < nChannels - 1) ? st[i + 1] : s;
        // Saved first because in and out may be the same array, and the state update below needs
        // the undivided input.
        double x = in[i];
        out[i] = std::fabs(x / (1.0 - s));
        double v = (w * ((left + s) + right)) + (x * g);
        // The cap keeps the later divisor 1 - s at about 0.1 or more.
        if (v > 0.9) {
            v = 0.9;
        }
        left = s;
        st[i] = v;
    }
}

inline void levrinRun(const double* inputData, double* outputData, double* stateArray,
                      const double* levrinParms, int nChannels, int nSamples, int nStages)
{
    for (int n = 0; n < nSamples; n++) {
        const double* in = inputData + n * nChannels;
        double* out = outputData + n * nChannels;
        levrin(in, out, stateArray, levrinParms[1], levrinParms[0], nChannels);
        for (int k = 1; k < nStages; k++) {
            levrin(out, out, stateArray + k * nChannels, levrinParms[2 * k + 1],
                   levrinParms[2 * k], nChannels);
        }
    }
}

inline void unlevrinRun(const double* inputData, double* outputData, double* stateArray,
                        const double* levrinParms, int nChannels, int nSamples, int nStages)
{
    const int top = nStages - 1;
    for (int n = 0; n < nSamples; n++) {
        const double* in = inputData + n * nChannels;
        double* out = outputData + n * nChannels;
        unlevrin(in, out, stateArray + top * nChannels, levrinParms[2 * top + 1],
                 levrinParms[2 * top], nChannels);
        // With three stages the order is 2, 1, 0, each reading target at 2k and epsilon at 2k + 1.
        for (int k = nStages - 2; k >= 0; k--) {
            unlevrin(out, out, stateArray + k * nChannels, levrinParms[2 * k + 1],
                     levrinParms[2 * k], nChannels);
        }
    }
}

}  // namespace reference
