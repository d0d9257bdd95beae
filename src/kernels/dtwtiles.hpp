// The alignment in tiles: rows 3..N fall into bands of R rows, columns into chunks of C. Tile
// (band, chunk) needs only the tile above it, the one to its left and the one above that, so it
// can run once the band above has finished that chunk and its own band the chunk before. Any
// thread takes any ready tile (the calling thread works too): a thread that runs slowly, say on
// a core it shares, then delays only the tiles it holds, never a whole band. A band hands its
// last two cost rows and last distance row to the next one through one of two full-width
// boundary rows (the band after next overwrites a chunk only once the band in between has read
// it, since it needs that band's chunk first); the last two columns of a band's rows carry over
// from chunk to chunk in the band's own carries. All memory is taken before any thread starts,
// so a worker never allocates, and every cell's move code lands in the shared 2-bit matrix,
// whose bytes no two tiles share (C is a multiple of 4).
#pragma once

#include <algorithm>
#include <cfloat>
#include <atomic>
#include <limits>
#include <new>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "dtwlanes.hpp"
#include "dtwthreads.hpp"

namespace mexsig {

enum class DtwLanes { Best, Exact, Portable, Avx2, Avx512 };

// Zeros choose: the best lanes of this CPU, the default thread count, tiles by size.
struct DtwOptions {
    DtwLanes lanes = DtwLanes::Best;
    int threads = 0;        // a cap; small alignments stay on fewer
    bool exactThreads = false;  // use `threads` as given, however small the alignment (tests)
    int tileRows = 0;
    int tileColumns = 0;  // rounded up to a multiple of 4
};

namespace {

inline bool dtwLanesAvailable(DtwLanes lanes)
{
    switch (lanes) {
    case DtwLanes::Best:
    case DtwLanes::Exact:
    case DtwLanes::Portable:
        return true;
#if defined(MEXSIG_DTW_X86)
    case DtwLanes::Avx2:
        return __builtin_cpu_supports("avx2");
    case DtwLanes::Avx512:
        return __builtin_cpu_supports("avx512f");
#else
    default:
        return false;
#endif
    }
    return false;
}

inline DtwLanes resolveLanes(DtwLanes lanes)
{
    if (lanes != DtwLanes::Best) {
        return dtwLanesAvailable(lanes) ? lanes : DtwLanes::Portable;
    }
    if (dtwLanesAvailable(DtwLanes::Avx512)) {
        return DtwLanes::Avx512;
    }
    if (dtwLanesAvailable(DtwLanes::Avx2)) {
        return DtwLanes::Avx2;
    }
    // One double lane with its certificates costs more than the x87 unit does directly; it pays
    // only against the software model.
#if LDBL_MANT_DIG == 64 && !defined(MEXSIG_SOFT_EXTENDED)
    return DtwLanes::Exact;
#else
    return DtwLanes::Portable;
#endif
}

using DistanceCells = std::size_t (*)(const double*, const double*, std::size_t, std::size_t,
                                      std::size_t, float*, int*, bool*, SingleRange*);
using CostCells = std::size_t (*)(const float*, const float*, const float*, const float*,
                                  std::size_t, float, float, float*, std::uint8_t*, int*,
                                  SingleRange*);
using RangeBits = void (*)(const float*, std::size_t, SingleRange*);

struct LaneRows {
    DistanceCells distance;
    DistanceCells robustDistance;
    CostCells cost;
    CostCells unnotedCost;     // the same, leaving the range alone
    CostCells wholeRowCost;    // see CostCheck
    CostCells aboveSmallCost;
    RangeBits range;  // of rows the lanes did not store
    std::size_t width;
};

inline LaneRows laneRows(DtwLanes lanes)
{
    switch (lanes) {
#if defined(MEXSIG_DTW_X86)
    case DtwLanes::Avx512:
        return {dtwAvx512::distanceCells, dtwAvx512::distanceCellsRobust, dtwAvx512::costCells,
                dtwAvx512::unnotedCostCells, dtwAvx512::wholeRowCostCells,
                dtwAvx512::aboveSmallCostCells, dtwAvx2::Lanes::rangeBits, 8};
    case DtwLanes::Avx2:
        return {dtwAvx2::distanceCells, dtwAvx2::distanceCellsRobust, dtwAvx2::costCells,
                dtwAvx2::unnotedCostCells, dtwAvx2::wholeRowCostCells,
                dtwAvx2::aboveSmallCostCells, dtwAvx2::Lanes::rangeBits, 4};
#endif
    default:
        return {dtwPortable::distanceCells, dtwPortable::distanceCellsRobust,
                dtwPortable::costCells, dtwPortable::unnotedCostCells,
                dtwPortable::wholeRowCostCells,
                dtwPortable::aboveSmallCostCells, dtwPortable::Lanes::rangeBits, 1};
    }
}

constexpr std::size_t kPad = 2;          // columns -2 and -1 of every row
constexpr std::size_t kSlack = 8;        // a lane group never reads past this
constexpr std::size_t kMaxLaneK = 4096;  // wider frames: the transposed chunk would be too big

// Every distance of [p, p + count) at most 2^63, none a NaN: the bits of nonnegative singles
// order like their values, and a NaN's (of either sign) lie above those of 2^63.
inline bool tame(const float* p, std::size_t count)
{
    std::uint32_t top = 0;
    for (std::size_t x = 0; x < count; ++x) {
        std::uint32_t b = 0;
        std::memcpy(&b, p + x, sizeof b);
        top = b > top ? b : top;
    }
    return top <= kTameBits;
}

inline bool hasNan(const double* frame, std::size_t k)
{
    bool nan = false;
    for (std::size_t c = 0; c < k; ++c) {
        nan = nan || frame[c] != frame[c];
    }
    return nan;
}

// What a row not looked at counts as: it passes no test.
constexpr SingleRange kWidestRange{1u, 0xFFFFFFFFu};

// When the sums of a cost row are exact in double, from the range of the singles it adds (the
// costs and distances it reads, FLT_MAX left out of the greatest). A single's unit (its last
// place) is a power of two; if every term that is not zero has a unit of at least u, every sum
// of terms is a multiple of u, and a candidate adds three terms, so while three times the
// greatest term is below 2^53 u each sum is a multiple of u below 2^53 u, which double holds
// exactly (and so does extended). Returns the least single whose unit is at least the least such
// u: every term zero or at least that much makes every sum exact. A NaN if the greatest is not
// finite (infinities, NaNs and negative bits lie above FLT_MAX's): nothing is. Candidates that
// start at FLT_MAX are FLT_MAX in both formats while the distances are tame (the caller's test).
inline float smallestExactTerm(std::uint32_t greatestBits)
{
    if (greatestBits >= kFltMaxBits) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    float greatest = 0.0f;
    std::memcpy(&greatest, &greatestBits, sizeof greatest);
    const double bound = 3.0 * static_cast<double>(greatest);  // exact
    if (bound == 0.0) {
        return 0.0f;
    }
    // bound in [2^e, 2^(e+1)) (a normal double): u = 2^(e - 52) will do, and a normal single of
    // at least 2^(e - 29) has a unit of at least that; every single has a unit of at least 2^-149.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &bound, sizeof bits);
    const int e = static_cast<int>(bits >> 52) - 1023;
    if (e - 52 <= -149) {
        return 0.0f;
    }
    const std::uint32_t smallest = static_cast<std::uint32_t>(e - 29 + 127) << 23;
    float f = 0.0f;
    std::memcpy(&f, &smallest, sizeof f);
    return f;
}

// Whether every term is zero or at least `smallest`, from the least one's bits (never for a NaN).
inline bool termsAtLeast(std::uint32_t leastBits, float smallest)
{
    return smallest == smallest &&
           (leastBits == SingleRange::kNoLow || leastBits >= singleBits(smallest));
}

// Whether every sum of a row whose terms have the range r is exact.
inline bool rowSumsExact(SingleRange r)
{
    return termsAtLeast(r.lo, smallestExactTerm(r.hi));
}

// When a row's certificates keep failing, the next rows go straight to extended, for longer each
// time it happens again; a clean row resets the wait.
struct Backoff {
    int skip = 0;
    int wait = 8;
    bool useExact()
    {
        if (skip > 0) {
            --skip;
            return true;
        }
        return false;
    }
    void record(std::size_t failed, std::size_t count)
    {
        if (failed * 4 > count) {
            skip = wait;
            wait = wait < 1024 ? 2 * wait : wait;
        } else {
            wait = 8;
        }
    }
};

// Boundary rows between bands: cost rows i - 2 and i - 1 and distance row i - 1 of the next band.
struct Boundary {
    float* g2;
    float* g1;
    float* d1;
};

struct Problem {
    const double* s1;
    const double* s2;
    std::size_t n;
    std::size_t m;
    std::size_t k;
    std::size_t stride;  // code bytes per row
    std::uint8_t* codes;
    Boundary boundary[2];
    std::size_t bandRows;
    std::size_t chunkColumns;
    std::size_t bands;
    std::size_t chunks;
    DtwLanes lanes;
    // A line per band, touched only by the threads looking at that band and the one below.
    struct alignas(64) Progress {
        std::atomic<std::size_t> claimed;  // chunks taken by a thread
        std::atomic<std::size_t> chunks;   // chunks finished
    };
    Progress* progress;
    float* carries;  // per band: two costs and one distance per row, four costs above it
};

// The last columns a band's chunk hands to its next chunk.
struct Carries {
    float* g;    // two per band row
    float* d;
    float* top;  // the last two columns of the two rows above the band
};

// Whole cache lines per band, since neighbouring bands run on different threads.
inline std::size_t carryFloats(const Problem& p)
{
    return (3 * p.bandRows + 4 + 15) / 16 * 16;
}

inline Carries bandCarries(const Problem& p, std::size_t band)
{
    float* g = p.carries + band * carryFloats(p);
    return {g, g + 2 * p.bandRows, g + 3 * p.bandRows};
}

// One worker's rolling rows, all of it taken before the threads start. Its backoff
// counts change every row: a cache line of its own.
struct alignas(64) Worker {
    float* g[3];
    float* d[2];
    double* s2t;
    int* fails;
    Backoff distanceBackoff;
    Backoff robustRows;  // rows to try with the robust distance certificate
    Backoff costBackoff;
    std::size_t transposed = SIZE_MAX;  // the chunk s2t holds
    // The range of each rolling row as it is filled: g over columns -2.., d over -1.. (the
    // first distance row of a tile over 0.., since its column -1 is never read).
    SingleRange gRange[3];
    SingleRange dRange[2];
};

inline std::size_t workerBytes(const Problem& p)
{
    const std::size_t row = p.chunkColumns + kPad + kSlack;
    const bool lanes = p.lanes != DtwLanes::Exact;
    return 5 * row * sizeof(float) + (lanes ? p.k * p.chunkColumns * sizeof(double) : 0) +
           p.chunkColumns * sizeof(int) + 64;
}

inline void carveWorker(Worker& w, unsigned char* block, const Problem& p)
{
    const std::size_t row = p.chunkColumns + kPad + kSlack;
    auto* doubles = reinterpret_cast<double*>(block);
    w.s2t = doubles;
    const bool lanes = p.lanes != DtwLanes::Exact;
    auto* floats = reinterpret_cast<float*>(doubles + (lanes ? p.k * p.chunkColumns : 0));
    for (float*& r : w.g) {
        r = floats + kPad;
        floats += row;
    }
    for (float*& r : w.d) {
        r = floats + kPad;
        floats += row;
    }
    w.fails = reinterpret_cast<int*>(floats);
    // Lane groups past the tile's end read slack; keep it finite.
    for (float* r : w.g) {
        std::fill(r + p.chunkColumns, r + p.chunkColumns + kSlack, 0.0f);
    }
    for (float* r : w.d) {
        std::fill(r + p.chunkColumns, r + p.chunkColumns + kSlack, 0.0f);
    }
}

// Distances of frame `i` (from 0) over the tile's columns [c0, c0 + width). The lanes take the
// whole groups; the few cells of a tail, and every uncertified cell, are done in extended.
// Returns whether every distance is tame; with lanes, merges their range into `range`.
inline bool distanceTileRow(const Problem& p, Worker& w, const LaneRows& lanes, std::size_t i,
                            std::size_t c0, std::size_t width, float* out, SingleRange* range)
{
    const double* frame = p.s1 + i * p.k;
    if (p.k == 0) {
        std::fill(out, out + width, 0.0f);
        return true;
    }
    // A frame with a NaN makes every distance of its row a NaN, none of them certified; the
    // lanes also take only quiet NaNs without payload (see transposeChunk).
    if (p.lanes == DtwLanes::Exact || w.distanceBackoff.useExact() || hasNan(frame, p.k)) {
        distanceRow(frame, p.s2 + c0 * p.k, width, p.k, out);
        if (p.lanes == DtwLanes::Exact) {
            return true;
        }
        // Wild rows (a NaN frame among them) are not looked at: the rows that read them test
        // each sum anyway.
        const bool rowTame = tame(out, width);
        if (rowTame) {
            lanes.range(out, width, range);
        } else {
            *range = kWidestRange;
        }
        return rowTame;
    }
    // Failing rows first move on to the robust certificate, which costs a little more; if that
    // fails as well, to extended.
    const bool robust = w.robustRows.useExact();
    const std::size_t whole = width - width % lanes.width;
    bool isTame = true;
    std::size_t failed = (robust ? lanes.robustDistance : lanes.distance)(
        frame, w.s2t, p.chunkColumns, p.k, whole, out, w.fails, &isTame, range);
    for (std::size_t x = whole; x < width; ++x) {
        w.fails[failed++] = static_cast<int>(x);
    }
    for (std::size_t f = 0; f < failed; ++f) {
        const std::size_t x = static_cast<std::size_t>(w.fails[f]);
        out[x] = frameDistance(frame, p.s2 + (c0 + x) * p.k, p.k);
        range->take(singleBits(out[x]));
        isTame = isTame && tame(out + x, 1);
    }
    (robust ? w.distanceBackoff : w.robustRows).record(failed, width);
    return isTame;
}

// Costs and codes of one tile row; g2, g1, dPrev, d as in costRow. costTerms and distanceTerms
// are the ranges of the rows it adds; with lanes, the range of the costs stored is merged into
// `range`.
inline void costTileRow(const Problem& p, Worker& w, const LaneRows& lanes, const float* g2,
                        const float* g1, const float* dPrev, const float* d, bool distancesTame,
                        SingleRange costTerms, SingleRange distanceTerms, std::size_t c0,
                        std::size_t width, float* out, std::uint8_t* codes, SingleRange* range)
{
    if (p.lanes == DtwLanes::Exact || w.costBackoff.useExact()) {
        costRow(g2, g1, dPrev, d, c0, width, out, codes);
        *range = kWidestRange;
        return;
    }
    // Candidates on an unreached cell are FLT_MAX in both formats only while the distances
    // added stay at most 2^63; otherwise nothing is certified that way.
    const float unreached = distancesTame && tame(d - 1, 1) ? kUnreached
                                : std::numeric_limits<float>::quiet_NaN();
    const std::size_t whole = width - width % lanes.width;
    // The whole row exact, or all but cells with a small distance, or each sum to be tested.
    SingleRange terms = costTerms;
    terms.merge(distanceTerms);
    const float small = smallestExactTerm(terms.hi);
    // Rows with wild distances (hard data) skip noting the range of their costs, which then
    // counts as the widest there is: the two rows that read them test each sum.
    CostCells piece = unreached == kUnreached ? lanes.cost : lanes.unnotedCost;
    if (unreached == kUnreached && termsAtLeast(costTerms.lo, small)) {
        piece = termsAtLeast(distanceTerms.lo, small) ? lanes.wholeRowCost : lanes.aboveSmallCost;
    }
    std::size_t failed =
        piece(g2, g1, dPrev, d, whole, unreached, small, out, codes, w.fails, range);
    if (piece == lanes.unnotedCost) {
        *range = kWidestRange;
    }
    for (std::size_t x = whole; x < width; ++x) {
        w.fails[failed++] = static_cast<int>(x);
    }
    for (std::size_t f = 0; f < failed; ++f) {
        const std::size_t x = static_cast<std::size_t>(w.fails[f]);
        const CostCell cell = costCell(g2, g1, dPrev, d, static_cast<std::ptrdiff_t>(x));
        out[x] = cell.cost;
        range->take(singleBits(cell.cost));
        setCode(codes, x, cell.code);
    }
    if (c0 == 0) {
        clearStartColumns(out, codes);
    }
    w.costBackoff.record(failed, width);
}

// s2's frames of one chunk, component by component, for the lanes. NaNs go in without their
// payload: the lanes round by adding to the bits, which could carry a NaN with a full payload
// over into the sign and leave a zero. Their cells fail anyway and are redone from s2 itself.
inline void transposeChunk(const Problem& p, Worker& w, std::size_t c0, std::size_t width)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t x = 0; x < width; ++x) {
        const double* frame = p.s2 + (c0 + x) * p.k;
        for (std::size_t c = 0; c < p.k; ++c) {
            const double v = frame[c];
            w.s2t[c * p.chunkColumns + x] = v == v ? v : nan;
        }
    }
}

// The range of row[-lead .. count).
inline SingleRange rowRange(const LaneRows& lanes, const float* row, std::size_t lead,
                            std::size_t count)
{
    SingleRange r;
    for (std::size_t c = 1; c <= lead; ++c) {
        r.take(singleBits(row[-static_cast<std::ptrdiff_t>(c)]));
    }
    lanes.range(row, count, &r);
    return r;
}

inline void copyColumns(float* to, const float* from, std::size_t count)
{
    std::memcpy(to, from, count * sizeof(float));
}

// Tile (band, chunk): rows 3 + band R .. and columns chunk C .. of the cost matrix.
inline void runTile(Problem& p, Worker& w, const LaneRows& laneRows, std::size_t band,
                    std::size_t chunk)
{
    const std::size_t r0 = 2 + band * p.bandRows;  // first row, from 0
    const std::size_t rows = std::min(p.bandRows, p.n - r0);
    const std::size_t c0 = chunk * p.chunkColumns;
    const std::size_t width = std::min(p.chunkColumns, p.m - c0);
    const Boundary& above = p.boundary[(band + 1) % 2];
    const Boundary& below = p.boundary[band % 2];
    const Carries carry = bandCarries(p, band);

    // Row r of the band (from -2) lives in g[(r + 2) % 3] and d[(r + 1) % 2].
    copyColumns(w.g[0], above.g2 + c0, width);
    copyColumns(w.g[1], above.g1 + c0, width);
    copyColumns(w.d[0], above.d1 + c0, width);
    if (chunk == 0) {
        for (int c = 0; c < 4; ++c) {
            carry.top[c] = kUnreached;
        }
    }
    std::memcpy(w.g[0] - kPad, carry.top, 2 * sizeof(float));
    std::memcpy(w.g[1] - kPad, carry.top + 2, 2 * sizeof(float));
    if (width >= 2) {
        std::memcpy(carry.top, w.g[0] + width - 2, 2 * sizeof(float));
        std::memcpy(carry.top + 2, w.g[1] + width - 2, 2 * sizeof(float));
    }
    const bool lanes = p.lanes != DtwLanes::Exact;
    if (lanes && p.k > 0) {
        // A thread that goes down a chunk's tiles transposes its frames once.
        if (w.transposed != chunk) {
            transposeChunk(p, w, c0, width);
            w.transposed = chunk;
        }
    }
    bool aboveTame = !lanes || tame(w.d[0], width);
    if (lanes) {
        for (int r = 0; r < 2; ++r) {
            w.gRange[r] = rowRange(laneRows, w.g[r], kPad, width);
        }
        w.dRange[0] = rowRange(laneRows, w.d[0], 0, width);
    }

    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t i = r0 + r;
        float* const g2 = w.g[r % 3];
        float* const g1 = w.g[(r + 1) % 3];
        float* const out = w.g[(r + 2) % 3];
        float* const dPrev = w.d[r % 2];
        float* const d = w.d[(r + 1) % 2];
        if (chunk == 0) {
            out[-2] = kUnreached;
            out[-1] = kUnreached;
            d[-1] = 0.0f;
        } else {
            out[-2] = carry.g[2 * r];
            out[-1] = carry.g[2 * r + 1];
            d[-1] = carry.d[r];
        }
        // Each row's range: its lead columns here, the rest from whoever stores it.
        SingleRange& dRange = w.dRange[(r + 1) % 2];
        dRange = SingleRange{};
        dRange.take(singleBits(d[-1]));
        const bool rowTame = distanceTileRow(p, w, laneRows, i, c0, width, d, &dRange);
        SingleRange distanceTerms = dRange;
        distanceTerms.merge(w.dRange[r % 2]);
        SingleRange costTerms = w.gRange[r % 3];
        costTerms.merge(w.gRange[(r + 1) % 3]);
        SingleRange& gRange = w.gRange[(r + 2) % 3];
        gRange = SingleRange{};
        gRange.take(singleBits(out[-2]));
        gRange.take(singleBits(out[-1]));
        costTileRow(p, w, laneRows, g2, g1, dPrev, d, rowTame && aboveTame, costTerms,
                    distanceTerms, c0, width, out, p.codes + i * p.stride + c0 / 4, &gRange);
        aboveTame = rowTame;
        if (width >= 2) {
            carry.g[2 * r] = out[width - 2];
            carry.g[2 * r + 1] = out[width - 1];
            carry.d[r] = d[width - 1];
        }
    }
    copyColumns(below.g2 + c0, w.g[rows % 3], width);
    copyColumns(below.g1 + c0, w.g[(rows + 1) % 3], width);
    copyColumns(below.d1 + c0, w.d[rows % 2], width);
}

// Takes the band's next chunk if it is ready and no thread holds the band.
inline bool claimTile(Problem& p, std::size_t band, std::size_t& chunk)
{
    Problem::Progress& here = p.progress[band];
    std::size_t next = here.claimed.load(std::memory_order_relaxed);
    if (next >= p.chunks || here.chunks.load(std::memory_order_acquire) != next ||
        (band > 0 && p.progress[band - 1].chunks.load(std::memory_order_acquire) <= next)) {
        return false;
    }
    chunk = next;
    return here.claimed.compare_exchange_strong(next, next + 1, std::memory_order_acq_rel);
}

// After tile (band, chunk), the tile below it first: its rows above are still in this core's
// cache. Then the next chunk of the band, then the highest ready tile of all, since the bands
// below wait on the ones above. Returns false once every tile is taken.
inline bool nextTile(Problem& p, std::size_t& first, std::size_t& band, std::size_t& chunk)
{
    if (band + 1 < p.bands && claimTile(p, band + 1, chunk)) {
        ++band;
        return true;
    }
    if (band < p.bands && claimTile(p, band, chunk)) {
        return true;
    }
    // Tiles take microseconds, so a wait is short: spin first (giving the CPU up at once would
    // cost a whole time slice on a busy machine), then yield.
    for (int spins = 0;; ++spins) {
        while (first < p.bands && p.progress[first].claimed.load(std::memory_order_relaxed) >= p.chunks) {
            ++first;
        }
        if (first >= p.bands) {
            return false;
        }
        for (std::size_t b = first; b < p.bands; ++b) {
            if (claimTile(p, b, chunk)) {
                band = b;
                return true;
            }
            // A band that has not started: none below it can be ready.
            if (p.progress[b].claimed.load(std::memory_order_relaxed) == 0) {
                break;
            }
        }
        if (spins < 256) {
#if defined(MEXSIG_DTW_X86)
            _mm_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

inline void runTiles(Problem& p, Worker& w)
{
    const LaneRows lanes = laneRows(p.lanes);
    std::size_t first = 0;
    std::size_t band = p.bands;  // no tile yet
    std::size_t chunk = 0;
    while (nextTile(p, first, band, chunk)) {
        runTile(p, w, lanes, band, chunk);
        p.progress[band].chunks.store(chunk + 1, std::memory_order_release);
    }
}

inline std::size_t roundUp(std::size_t x, std::size_t to)
{
    return (x + to - 1) / to * to;
}

// The move codes of a large alignment on huge pages where the system offers them: a few page
// faults instead of one per 4 KiB, and returning the block costs almost nothing (with small
// pages, unmapping 64 MB took about 8 ms, all of it after the threads). Only a hint.
inline void preferHugePages(void* block, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (start + kHuge - 1) / kHuge * kHuge;
    const std::uintptr_t to = (start + bytes) / kHuge * kHuge;
    if (to > from) {
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#else
    (void)block;
    (void)bytes;
#endif
}

constexpr double kCellsPerThread = 1 << 21;  // below this a thread costs more than it saves

// Aligns s1 (k x n) with s2 (k x m) and returns the cost G(n, m) widened to double, handing out
// both paths (malloc blocks the caller frees). Counts outside 2..32767 or k < 0 and a failed
// allocation return 0.0 and store no path pointer. Every lane type, thread count and tile size
// gives the same bits.
inline double timeWarpWith(const double* s1, int n, const double* s2, int m, int k,
                           std::int16_t** firstPath, std::int16_t** secondPath,
                           const DtwOptions& options)
{
    if (n < 2 || m < 2 || n > kMaxFrames || m > kMaxFrames || k < 0) {
        return 0.0;
    }
    Problem p;
    p.s1 = s1;
    p.s2 = s2;
    p.n = static_cast<std::size_t>(n);
    p.m = static_cast<std::size_t>(m);
    p.k = static_cast<std::size_t>(k);
    p.stride = (p.m + 3) / 4;
    p.lanes = p.k > kMaxLaneK ? DtwLanes::Exact : resolveLanes(options.lanes);

    const double cells = double(n - 2) * double(m - 2);
    int threads = options.threads > 0 ? options.threads : defaultThreads();
    if (!(options.exactThreads && options.threads > 0) &&
        cells < double(threads) * kCellsPerThread) {
        threads = std::max(1, int(cells / kCellsPerThread));
    }
    const std::size_t recurrenceRows = p.n > 2 ? p.n - 2 : 0;
    if (options.tileColumns > 0) {
        p.chunkColumns = roundUp(static_cast<std::size_t>(options.tileColumns), 4);
    } else {
        p.chunkColumns = threads > 1 ? 128 : 256;
    }
    p.chunkColumns = std::min(p.chunkColumns, roundUp(p.m, 4));
    if (options.tileRows > 0) {
        p.bandRows = static_cast<std::size_t>(options.tileRows);
    } else {
        // Bands of 128 rows spread the per-tile costs (the chunk's transposed frames, the
        // boundary copies, finding a tile) thin; short alignments take narrower ones, so that
        // every thread still finds a band.
        const std::size_t fewRows = recurrenceRows / (2 * static_cast<std::size_t>(threads));
        p.bandRows = threads > 1 ? std::max<std::size_t>(8, std::min<std::size_t>(128, fewRows))
                                 : std::max<std::size_t>(recurrenceRows, 1);
    }
    p.bands = (recurrenceRows + p.bandRows - 1) / p.bandRows;
    p.chunks = (p.m + p.chunkColumns - 1) / p.chunkColumns;
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads),
                                                     std::max<std::size_t>(p.bands, 1)));

    // The codes of every cell; two boundary slots (one when a single band reads only the
    // start rows); one block of rolling rows per worker; the band progress; the paths.
    const std::size_t boundaryRow = p.m + kPad + kSlack;
    const std::size_t slots = p.bands > 1 ? 2 : 1;
    const std::size_t perWorker = roundUp(workerBytes(p), 64);
    const std::size_t codeBytes = roundUp(p.n * p.stride, 64);
    const std::size_t boundaryBytes = roundUp(3 * slots * boundaryRow * sizeof(float), 64);
    const std::size_t carryBytes = std::max<std::size_t>(p.bands, 1) * carryFloats(p) * sizeof(float);
    auto* work = static_cast<unsigned char*>(dtwAllocate(codeBytes + boundaryBytes + carryBytes));
    auto* workers = static_cast<unsigned char*>(dtwAllocate(perWorker * std::size_t(threads)));
    // One more line than needed, so that the lines can be aligned in a malloc block.
    const std::size_t progressCount = std::max<std::size_t>(p.bands, 1);
    auto* progressBlock = static_cast<unsigned char*>(
        dtwAllocate((progressCount + 1) * sizeof(Problem::Progress)));
    auto* p1 = static_cast<std::int16_t*>(dtwAllocate(p.n * sizeof(std::int16_t)));
    auto* p2 = static_cast<std::int16_t*>(dtwAllocate(p.m * sizeof(std::int16_t)));
    if (work == nullptr || workers == nullptr || progressBlock == nullptr || p1 == nullptr ||
        p2 == nullptr) {
        std::free(work);
        std::free(workers);
        std::free(progressBlock);
        std::free(p1);
        std::free(p2);
        return 0.0;
    }
    p.codes = work;
    preferHugePages(work, codeBytes);
    auto* boundaryFloats = reinterpret_cast<float*>(work + codeBytes);
    p.carries = reinterpret_cast<float*>(work + codeBytes + boundaryBytes);
    for (std::size_t s = 0; s < 2; ++s) {
        float* base = boundaryFloats + (s % slots) * 3 * boundaryRow;
        p.boundary[s] = {base + kPad, base + boundaryRow + kPad, base + 2 * boundaryRow + kPad};
    }
    const std::uintptr_t line = sizeof(Problem::Progress);
    auto* progress = reinterpret_cast<Problem::Progress*>(
        (reinterpret_cast<std::uintptr_t>(progressBlock) + line - 1) / line * line);
    for (std::size_t b = 0; b < progressCount; ++b) {
        new (&progress[b]) Problem::Progress{};
        progress[b].claimed.store(0, std::memory_order_relaxed);
        progress[b].chunks.store(0, std::memory_order_relaxed);
    }
    p.progress = progress;

    // Rows 1 and 2 hold only the start cells (1, 1) and (2, 2), both diagonal; the first band
    // reads them from the slot before it.
    std::memset(p.codes, 0, 2 * p.stride);
    p.codes[0] = static_cast<std::uint8_t>(kDiagonal);
    p.codes[p.stride] = static_cast<std::uint8_t>(kDiagonal << 2);
    const Boundary& start = p.boundary[1];
    for (std::size_t j = 0; j < p.m + kSlack; ++j) {
        start.g2[j] = kUnreached;
        start.g1[j] = kUnreached;
    }
    distanceRow(s1 + p.k, s2, p.m, p.k, start.d1);
    std::fill(start.d1 + p.m, start.d1 + p.m + kSlack, 0.0f);
    start.g2[0] = frameDistance(s1, s2, p.k);
    start.g1[1] = extToFloat(extAdd(extFromFloat(start.g2[0]), extFromFloat(start.d1[1])));
    float total = p.n == 2 ? (p.m == 2 ? start.g1[1] : kUnreached) : 0.0f;
    for (std::size_t s = 0; s < slots; ++s) {
        float* base = boundaryFloats + s * 3 * boundaryRow;
        for (int r = 0; r < 3; ++r) {
            base[r * boundaryRow] = r < 2 ? kUnreached : 0.0f;
            base[r * boundaryRow + 1] = r < 2 ? kUnreached : 0.0f;
        }
    }

    std::vector<Worker> pool(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        carveWorker(pool[std::size_t(t)], workers + perWorker * std::size_t(t), p);
    }
    if (p.bands > 0) {
        std::vector<std::thread> started;
        for (int t = 1; t < threads; ++t) {
            try {
                started.emplace_back(runTiles, std::ref(p), std::ref(pool[std::size_t(t)]));
            } catch (...) {
                break;  // fewer helpers: the bands still all get done
            }
        }
        runTiles(p, pool[0]);
        for (std::thread& t : started) {
            t.join();
        }
        total = p.boundary[(p.bands - 1) % 2].g1[p.m - 1];
    }
    std::free(workers);
    std::free(progressBlock);

    std::memset(p1, 0, p.n * sizeof(std::int16_t));
    std::memset(p2, 0, p.m * sizeof(std::int16_t));
    backTrack(p.codes, p.stride, n, m, p1, p2);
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

inline double timeWarp(const double* s1, int n, const double* s2, int m, int k,
                       std::int16_t** firstPath, std::int16_t** secondPath)
{
    return timeWarpWith(s1, n, s2, m, k, firstPath, secondPath, DtwOptions{});
}

// The same with an explicit cap on the threads; threads <= 0 means the default rule. (A name of
// its own, so that the seven-argument form stays one function whose address can be taken.)
inline double timeWarpThreads(const double* s1, int n, const double* s2, int m, int k,
                       std::int16_t** firstPath, std::int16_t** secondPath, int threads)
{
    DtwOptions options;
    options.threads = threads;
    return timeWarpWith(s1, n, s2, m, k, firstPath, secondPath, options);
}

}  // namespace
}  // namespace mexsig
