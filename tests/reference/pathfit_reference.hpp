// The time-warping alignment exactly as documented, loop for loop, with its three full N x M
// matrices and x86 long double as the extended format: the oracle for the rolling-row kernel.
// Path entries the back-tracking never visits are 0 here, as they are in the kernel.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace reference {

// Fills a local distance matrix, accumulates the cheapest cost from (1, 1) to (N, M), then walks
// the stored directions backwards. Both sequences hold K consecutive values per position, and N
// and M must be at least 2 because cell (2, 2) is set unconditionally. A failed allocation returns
// 0.0 and leaves both output pointers untouched.
inline double pathfit(const double* s1, int N, const double* s2, int M, int K,
                      std::int16_t** firstPath, std::int16_t** secondPath)
{
    const std::size_t cells = static_cast<std::size_t>(N) * static_cast<std::size_t>(M);
    float* distanceMatrix = static_cast<float*>(std::malloc(4 * cells));
    if (distanceMatrix == nullptr) {
        return 0.0;
    }
    for (int i = 1; i <= N; i++) {
        for (int j = 1; j <= M; j++) {
            long double sum = 0;
            for (int k = 1; k <= K; k++) {
                // The subtraction is done in extended, then rounded to single before squaring;
                // dropping that rounding would change the sum's bits.
                long double diff = (long double)s1[(i - 1) * K + (k - 1)] -
                                   (long double)s2[(j - 1) * K + (k - 1)];
                float single = (float)diff;
                sum = sum + (long double)single * (long double)single;
            }
            distanceMatrix[(i - 1) + (j - 1) * N] = (float)sum;
        }
    }

    float* costMatrix = static_cast<float*>(std::malloc(4 * cells));
    unsigned char* directionMatrix = static_cast<unsigned char*>(std::malloc(cells));
    if (costMatrix == nullptr || directionMatrix == nullptr) {
        std::free(distanceMatrix);
        std::free(costMatrix);
        std::free(directionMatrix);
        return 0.0;
    }
    // Cells in the first two rows and columns, apart from (1, 1) and (2, 2), keep this huge cost,
    // which steers the minimum away from them.
    for (std::size_t c = 0; c < cells; c++) {
        costMatrix[c] = 3.4028235e38f;
        directionMatrix[c] = 255;
    }

// One-based access to column-major storage: with N = 4, D(2, 3) is element 1 + 2 * 4 = 9.
#define D(i, j) distanceMatrix[((i) - 1) + ((j) - 1) * N]
#define G(i, j) costMatrix[((i) - 1) + ((j) - 1) * N]
#define DIR(i, j) directionMatrix[((i) - 1) + ((j) - 1) * N]
    G(1, 1) = D(1, 1);
    DIR(1, 1) = 2;
    G(2, 2) = (float)((long double)G(1, 1) + (long double)D(2, 2));
    DIR(2, 2) = 2;

    for (int i = 3; i <= N; i++) {
        for (int j = 3; j <= M; j++) {
            long double c1 = ((long double)G(i - 2, j - 1) + (long double)D(i - 1, j)) +
                             (long double)D(i, j);
            long double c2 = (long double)G(i - 1, j - 1) + (long double)D(i, j);
            long double c3 = ((long double)G(i - 1, j - 2) + (long double)D(i, j - 1)) +
                             (long double)D(i, j);
            // A sideways move must be strictly cheapest. Ties and NaN fall through to the
            // diagonal, so costs 5, 7, 5 store c2 = 7.
            if (c1 < c2 && c1 < c3) {
                G(i, j) = (float)c1;
                DIR(i, j) = 1;
            } else if (c3 < c1 && c3 < c2) {
                G(i, j) = (float)c3;
                DIR(i, j) = 3;
            } else {
                G(i, j) = (float)c2;
                DIR(i, j) = 2;
            }
        }
    }
    double error = G(N, M);

    std::int16_t* P1 = static_cast<std::int16_t*>(std::calloc(N, 2));
    std::int16_t* P2 = static_cast<std::int16_t*>(std::calloc(M, 2));
    if (P1 == nullptr || P2 == nullptr) {
        std::free(distanceMatrix);
        std::free(costMatrix);
        std::free(directionMatrix);
        std::free(P1);
        std::free(P2);
        return 0.0;
    }
    int i = N;
    int j = M;
    // Directions 1 and 3 record an intermediate cell too, overwriting the entry of the index that
    // stays put. With N = 4, M = 3 and direction 1 at (4, 3), P2[2] becomes 4 and then 3, and the
    // walk resumes at (2, 2).
    while (i > 0 && j > 0) {
        P1[i - 1] = (std::int16_t)j;
        P2[j - 1] = (std::int16_t)i;
        if (DIR(i, j) == 1) {
            i = i - 1;
            P1[i - 1] = (std::int16_t)j;
            P2[j - 1] = (std::int16_t)i;
        } else if (DIR(i, j) == 3) {
            j = j - 1;
            P1[i - 1] = (std::int16_t)j;
            P2[j - 1] = (std::int16_t)i;
        }
        i = i - 1;
        j = j - 1;
    }
#undef D
#undef G
#undef DIR
    std::free(distanceMatrix);
    std::free(costMatrix);
    std::free(directionMatrix);

    // The caller takes over a requested path and releases it with std::free.
    if (firstPath != nullptr) {
        *firstPath = P1;
    } else {
        std::free(P1);
    }
    if (secondPath != nullptr) {
        *secondPath = P2;
    } else {
        std::free(P2);
    }
    return error;
}

}  // namespace reference
