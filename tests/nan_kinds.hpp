// The NaNs a caller can hand in, and a way to scatter them over test data. Results keep only
// NaN-ness: which operand's sign and payload survive depends on the operand order the compiler
// chose, so tests compare NaN positions and the bits of everything else.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace nankinds {

inline double fromBits(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Octave's NA, the older NA pattern (a signalling NaN), a negative quiet NaN, a signalling NaN
// with the sign set, and a quiet NaN with a payload.
inline std::vector<double> all()
{
    return {fromBits(0x7FF840F440000000), fromBits(0x7FF00000000007A2),
            fromBits(0xFFF8000000000000), fromBits(0xFFF0000000000001),
            fromBits(0x7FFC00000000BEEF)};
}

// Overwrites one element of one of the arrays, chosen at random, with a NaN of a random kind.
inline void scatterOne(std::mt19937& rng, const std::vector<std::vector<double>*>& arrays)
{
    const std::vector<double> kinds = all();
    std::vector<double>& target = *arrays[rng() % arrays.size()];
    if (!target.empty()) {
        target[rng() % target.size()] = kinds[rng() % kinds.size()];
    }
}

// Counts NaN and non-NaN values, so a sweep can show that it produced both.
struct Mix {
    long nan = 0;
    long number = 0;
    void add(const std::vector<double>& v)
    {
        for (double x : v) {
            (x != x ? nan : number) += 1;
        }
    }
};

}  // namespace nankinds
