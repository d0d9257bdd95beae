// Golden vectors: seeded inputs for each kernel and a hash of its results' bytes, recorded on
// x86-64, so that every other target can show it computes the same bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace golden {

// FNV-1a over each value's bytes in little-endian order, whatever the target's byte order.
// Every NaN hashes as the same quiet NaN: its sign and payload are the hardware's choice.
class Hash {
public:
    void addBytes(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            state_ ^= (value >> (8 * i)) & 0xFFu;
            state_ *= 0x100000001B3u;
        }
    }
    void add(double x)
    {
        std::uint64_t bits = 0x7FF8000000000000u;
        if (!std::isnan(x)) {
            std::memcpy(&bits, &x, sizeof bits);
        }
        addBytes(bits, 8);
    }
    void add(float x)
    {
        std::uint32_t bits = 0x7FC00000u;
        if (!std::isnan(x)) {
            std::memcpy(&bits, &x, sizeof bits);
        }
        addBytes(bits, 4);
    }
    void add(bool b) { addBytes(b ? 1u : 0u, 1); }
    void add(std::int16_t v) { addBytes(static_cast<std::uint16_t>(v), 2); }
    template <class T>
    void add(const std::vector<T>& values)
    {
        addBytes(values.size(), 8);
        for (const T& v : values) {
            add(v);
        }
    }
    std::string hex() const
    {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(state_));
        return text;
    }

private:
    std::uint64_t state_ = 0xCBF29CE484222325u;
};

// splitmix64, and doubles built from its integers: the same inputs on every target, which the
// standard library's distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1p-53);
    }
    // A few significant bits, or runs of ones: products and sums of such values land on ties.
    double sparse(int exponent)
    {
        const std::uint64_t top = std::uint64_t{1} << 52;
        std::uint64_t m = top;
        switch (below(4)) {
        case 0:
            m = top | (std::uint64_t{1} << below(52));
            break;
        case 1:
            m = (top << 1) - 1;
            break;
        case 2:
            m = top | (next() & 0xFFu);
            break;
        default:
            break;
        }
        const double x = std::ldexp(static_cast<double>(m), exponent - 52);
        return next() & 1u ? -x : x;
    }
    double special() { return kSpecials[below(kSpecialCount)]; }
    // A quarter special values, a quarter sparse values of any magnitude, half ordinary.
    double awkward()
    {
        switch (below(4)) {
        case 0:
            return special();
        case 1:
            return sparse(below(2098) - 1074);
        default:
            return uniform(-2.0, 2.0);
        }
    }

    static constexpr int kSpecialCount = 14;
    static constexpr double kSpecials[kSpecialCount] = {
        0.0, -0.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(), -0x1.8p-1060, std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), -0x1p1000, 0x1p-1000, 1.0, -1.0, 0.5};

private:
    std::uint64_t state_;
};

// Results as "<kernel>/<case> <hash>" lines, in the order the cases run.
class Recorder {
public:
    explicit Recorder(std::string kernel) : kernel_(std::move(kernel)) {}
    void record(const std::string& name, const Hash& hash)
    {
        lines_.emplace_back(kernel_ + "/" + name, hash.hex());
    }
    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }

private:
    std::string kernel_;
    std::vector<std::pair<std::string, std::string>> lines_;
};

}  // namespace golden
