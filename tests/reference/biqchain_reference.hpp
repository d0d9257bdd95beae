// The cascade exactly as documented, loop for loop: the oracle for every faster path.
#pragma once

namespace reference {

inline void biqchainRun(const double* inputData, int nSamples, int nChannels, const double* a0,
                        const double* a1, const double* a2, const double* b1, const double* b2,
                        double* state1, double* state2, double* outputData)
{
    for (int n = 0; n < nSamples; n++) {
        double x = inputData[n];
        for (int c = 0; c < nChannels; c++) {
            double y = state1[c] + (a0[c] * x);
            outputData[c + n * nChannels] = y;
            state1[c] = state2[c] + ((a1[c] * x) - (b1[c] * y));
            state2[c] = (a2[c] * x) - (b2[c] * y);
            x = y;
        }
    }
}

}  // namespace reference
