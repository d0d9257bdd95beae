// Dynamic time warping over three moves (2:1, diagonal, 1:2) in the extended format: the exact
// row pieces, which are the oracle of the faster lanes, and the back-tracking. Each cell needs
// only the costs of the two rows before it, the distances of its own row and the one before, and
// the move codes of every cell for the back-tracking: so costs and distances live in short
// rolling rows (dtwtiles.hpp) and the move codes are packed four cells to a byte.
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

struct CostCell {
    float cost;
    unsigned code;
};

// Cell x of a tile row in extended: g2 and g1 are the cost rows i - 2 and i - 1, dPrev and d the
// distances of rows i - 1 and i, all addressed at the tile's first column.
inline CostCell costCell(const float* g2, const float* g1, const float* dPrev, const float* d,
                         std::ptrdiff_t x)
{
    const Extended here = extFromFloat(d[x]);
    const Extended c1 = extAdd(extAdd(extFromFloat(g2[x - 1]), extFromFloat(dPrev[x])), here);
    const Extended c2 = extAdd(extFromFloat(g1[x - 1]), here);
    const Extended c3 = extAdd(extAdd(extFromFloat(g1[x - 2]), extFromFloat(d[x - 1])), here);
    // A slanted move must be strictly cheaper than both others; ties and NaNs go diagonal.
    // Chosen without branches: with ordinary data the winner is unpredictable.
    const unsigned take1 = unsigned(extLess(c1, c2)) & unsigned(extLess(c1, c3));
    const unsigned take3 = unsigned(extLess(c3, c1)) & unsigned(extLess(c3, c2));
    const float rounded[3] = {extToFloat(c2), extToFloat(c1), extToFloat(c3)};
    return {rounded[take1 + 2 * take3], kDiagonal - take1 + take3};
}

inline void setCode(std::uint8_t* codes, std::size_t x, unsigned code)
{
    const unsigned shift = 2 * (x & 3);
    codes[x >> 2] = static_cast<std::uint8_t>((codes[x >> 2] & ~(3u << shift)) | (code << shift));
}

// Columns 1 and 2 (0 and 1 from 0) are never computed: unreached, code 0.
inline void clearStartColumns(float* cost, std::uint8_t* codes)
{
    cost[0] = kUnreached;
    cost[1] = kUnreached;
    codes[0] = static_cast<std::uint8_t>(codes[0] & 0xF0u);
}

// A tile row of costs and packed move codes in extended; the tile starts at column c0, a
// multiple of 4, and `codes` at its byte.
inline void costRow(const float* g2, const float* g1, const float* dPrev, const float* d,
                    std::size_t c0, std::size_t w, float* cost, std::uint8_t* codes)
{
    unsigned packed = 0;
    for (std::size_t x = 0; x < w; ++x) {
        const CostCell cell = costCell(g2, g1, dPrev, d, static_cast<std::ptrdiff_t>(x));
        cost[x] = cell.cost;
        packed |= cell.code << (2 * (x & 3));
        if ((x & 3) == 3 || x + 1 == w) {
            codes[x >> 2] = static_cast<std::uint8_t>(packed);
            packed = 0;
        }
    }
    if (c0 == 0) {
        clearStartColumns(cost, codes);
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

}  // namespace
}  // namespace mexsig

#include "dtwtiles.hpp"
