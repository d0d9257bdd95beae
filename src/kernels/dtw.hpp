// Dynamic time warping over three moves (2:1, diagonal, 1:2) in the extended format. Each cell
// needs only the costs of the two rows before it, the distances of its own row and the one before,
// and the move codes of every cell for the back-tracking: so the costs and distances roll over
// three and two rows, and the move codes are packed four cells to a byte.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extended.hpp"

namespace mexsig {

// Every block the alignment takes comes from here; tests point it at a failing or counting
// allocator. Whatever it returns is released with std::free, so it must hand out malloc memory.
// One variable for the whole program, but never exported from a plug-in.
using DtwAllocate = void* (*)(std::size_t);
#if defined(__GNUC__)
__attribute__((visibility("hidden")))
#endif
inline DtwAllocate dtwAllocate = std::malloc;

namespace {

constexpr int kMaxFrames = 32767;        // frame numbers must fit the 16-bit path entries
constexpr float kUnreached = FLT_MAX;    // the cost of a cell that no path reaches

// Move codes: 0 is a cell never computed, which the back-tracking follows like the diagonal.
constexpr unsigned kTwoForOne = 1;
constexpr unsigned kDiagonal = 2;
constexpr unsigned kOneForTwo = 3;

// Squared distance of two frames of `count` components: each difference is rounded to single,
// its exact square summed in extended, the sum rounded to single.
inline float frameDistance(const double* a, const double* b, std::size_t count)
{
    Extended sum = extFromFloat(0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        sum = extAdd(sum, extSquare(extToFloat(extDifference(a[k], b[k]))));
    }
    return extToFloat(sum);
}

// Two frames of s2 at a time: the two sums are independent chains, so one's additions fill the
// other's latency. Each sum still adds its own squares in component order.
inline void distanceRow(const double* frame, const double* s2, std::size_t m, std::size_t k,
                        float* row)
{
    std::size_t j = 0;
    for (; j + 1 < m; j += 2) {
        const double* b0 = s2 + j * k;
        const double* b1 = b0 + k;
        Extended sum0 = extFromFloat(0.0f);
        Extended sum1 = extFromFloat(0.0f);
        for (std::size_t c = 0; c < k; ++c) {
            sum0 = extAdd(sum0, extSquare(extToFloat(extDifference(frame[c], b0[c]))));
            sum1 = extAdd(sum1, extSquare(extToFloat(extDifference(frame[c], b1[c]))));
        }
        row[j] = extToFloat(sum0);
        row[j + 1] = extToFloat(sum1);
    }
    if (j < m) {
        row[j] = frameDistance(frame, s2 + j * k, k);
    }
}

// Costs of row i (>= 3) from rows i - 1 and i - 2 and the distances of rows i and i - 1; writes
// the row's packed move codes. Columns 1 and 2 are never computed.
inline void costRow(const float* before2, const float* before1, const float* dPrev,
                    const float* d, std::size_t m, float* cost, std::uint8_t* codes)
{
    cost[0] = kUnreached;
    cost[1] = kUnreached;
    unsigned packed = 0;
    for (std::size_t j = 2; j < m; ++j) {
        const Extended here = extFromFloat(d[j]);
        const Extended c1 =
            extAdd(extAdd(extFromFloat(before2[j - 1]), extFromFloat(dPrev[j])), here);
        const Extended c2 = extAdd(extFromFloat(before1[j - 1]), here);
        const Extended c3 =
            extAdd(extAdd(extFromFloat(before1[j - 2]), extFromFloat(d[j - 1])), here);
        // A slanted move must be strictly cheaper than both others; ties and NaNs go diagonal.
        // Chosen without branches: with ordinary data the winner is unpredictable.
        const unsigned take1 = unsigned(extLess(c1, c2)) & unsigned(extLess(c1, c3));
        const unsigned take3 = unsigned(extLess(c3, c1)) & unsigned(extLess(c3, c2));
        const float rounded[3] = {extToFloat(c2), extToFloat(c1), extToFloat(c3)};
        const unsigned code = kDiagonal - take1 + take3;
        cost[j] = rounded[take1 + 2 * take3];
        packed |= code << (2 * (j & 3));
        if ((j & 3) == 3 || j + 1 == m) {
            codes[j >> 2] = static_cast<std::uint8_t>(packed);
            packed = 0;
        }
    }
}

inline unsigned codeAt(const std::uint8_t* codes, std::size_t stride, std::size_t i, std::size_t j)
{
    return (codes[(i - 1) * stride + ((j - 1) >> 2)] >> (2 * ((j - 1) & 3))) & 3u;
}

// From (N, M) back towards (1, 1); entries it never visits keep 0. Frame numbers count from 1.
inline void backTrack(const std::uint8_t* codes, std::size_t stride, int n, int m,
                      std::int16_t* p1, std::int16_t* p2)
{
    int i = n;
    int j = m;
    while (i > 0 && j > 0) {
        p1[i - 1] = static_cast<std::int16_t>(j);
        p2[j - 1] = static_cast<std::int16_t>(i);
        const unsigned code = codeAt(codes, stride, static_cast<std::size_t>(i),
                                     static_cast<std::size_t>(j));
        if (code == kTwoForOne) {
            --i;
            p1[i - 1] = static_cast<std::int16_t>(j);
            p2[j - 1] = static_cast<std::int16_t>(i);
        } else if (code == kOneForTwo) {
            --j;
            p1[i - 1] = static_cast<std::int16_t>(j);
            p2[j - 1] = static_cast<std::int16_t>(i);
        }
        --i;
        --j;
    }
}

// Aligns s1 (k x n) with s2 (k x m) and returns the cost G(n, m) widened to double, handing out
// both paths (malloc blocks the caller frees). Counts outside 2..32767 or k < 0 and a failed
// allocation return 0.0 and store no path pointer.
inline double timeWarp(const double* s1, int n, const double* s2, int m, int k,
                       std::int16_t** firstPath, std::int16_t** secondPath)
{
    if (n < 2 || m < 2 || n > kMaxFrames || m > kMaxFrames || k < 0) {
        return 0.0;
    }
    const std::size_t rows = static_cast<std::size_t>(n);
    const std::size_t cols = static_cast<std::size_t>(m);
    const std::size_t comps = static_cast<std::size_t>(k);
    const std::size_t stride = (cols + 3) / 4;
    const std::size_t rowBytes = 5 * cols * sizeof(float);

    // Three cost rows and two distance rows, then the codes of every cell, in one block.
    auto* work = static_cast<unsigned char*>(dtwAllocate(rowBytes + rows * stride));
    auto* p1 = static_cast<std::int16_t*>(dtwAllocate(rows * sizeof(std::int16_t)));
    auto* p2 = static_cast<std::int16_t*>(dtwAllocate(cols * sizeof(std::int16_t)));
    if (work == nullptr || p1 == nullptr || p2 == nullptr) {
        std::free(work);
        std::free(p1);
        std::free(p2);
        return 0.0;
    }
    float* cost[3];
    for (int r = 0; r < 3; ++r) {
        cost[r] = reinterpret_cast<float*>(work) + static_cast<std::size_t>(r) * cols;
    }
    float* dist[2] = {cost[2] + cols, cost[2] + 2 * cols};
    std::uint8_t* codes = work + rowBytes;

    // Rows 1 and 2 hold only the start cells (1, 1) and (2, 2), both diagonal.
    std::memset(codes, 0, 2 * stride);
    codes[0] = static_cast<std::uint8_t>(kDiagonal);
    codes[stride] = static_cast<std::uint8_t>(kDiagonal << 2);
    distanceRow(s1, s2, cols, comps, dist[0]);
    distanceRow(s1 + comps, s2, cols, comps, dist[1]);
    for (std::size_t j = 0; j < cols; ++j) {
        cost[0][j] = kUnreached;
        cost[1][j] = kUnreached;
    }
    cost[0][0] = dist[0][0];
    cost[1][1] = extToFloat(extAdd(extFromFloat(cost[0][0]), extFromFloat(dist[1][1])));

    for (std::size_t i = 3; i <= rows; ++i) {
        float* const before2 = cost[(i - 3) % 3];
        float* const before1 = cost[(i - 2) % 3];
        float* const here = cost[(i - 1) % 3];
        float* const dPrev = dist[(i - 2) % 2];
        float* const d = dist[(i - 1) % 2];
        std::uint8_t* const rowCodes = codes + (i - 1) * stride;
        rowCodes[0] = 0;
        distanceRow(s1 + (i - 1) * comps, s2, cols, comps, d);
        costRow(before2, before1, dPrev, d, cols, here, rowCodes);
    }
    const double total = cost[(rows - 1) % 3][cols - 1];

    std::memset(p1, 0, rows * sizeof(std::int16_t));
    std::memset(p2, 0, cols * sizeof(std::int16_t));
    backTrack(codes, stride, n, m, p1, p2);
    std::free(work);

    if (firstPath != nullptr) {
        *firstPath = p1;
    } else {
        std::free(p1);
    }
    if (secondPath != nullptr) {
        *secondPath = p2;
    } else {
        std::free(p2);
    }
    return total;
}

}  // namespace
}  // namespace mexsig
