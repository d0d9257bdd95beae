// One channel update of the gain-control stage, forward and inverse, as plain double
// operations: the portable path and the tail of every vector path.
#pragma once

#include <cmath>

#include "fpguard.hpp"

namespace mexsig {
namespace {

// The double nearest 0.9, bit pattern 3FECCCCCCCCCCCCD; states have no lower limit.
constexpr double kStateLimit = 0.9;

struct GainWeights {
    double level;   // epsilon / target
    double spread;  // (1 - epsilon) / 3
};

// Both are true divisions: a product with one third would round differently.
inline GainWeights gainWeights(double epsilon, double target)
{
    return GainWeights{epsilon / target, (1.0 - epsilon) / 3.0};
}

// A NaN fails the comparison and is kept.
inline double limitState(double v)
{
    return v > kStateLimit ? kStateLimit : v;
}

// x is passed by value so that it is read before *out is written: in place is safe.
inline double forwardChannel(double x, double* out, double left, double s, double right,
                             GainWeights w)
{
    const double y = std::fabs(x * (1.0 - s));
    *out = y;
    return limitState(y * w.level + w.spread * ((left + s) + right));
}

inline double inverseChannel(double x, double* out, double left, double s, double right,
                             GainWeights w)
{
    *out = std::fabs(x / (1.0 - s));
    return limitState(w.spread * ((left + s) + right) + x * w.level);
}

}  // namespace
}  // namespace mexsig
