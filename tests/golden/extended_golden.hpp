// Golden cases of the extended-format operations, as the alignment kernel sees them: x87
// hardware on x86-64 and i686, the software model everywhere else. A value is observed in
// full through three singles, each the rounded remainder of the one before.
#pragma once

#include <cmath>

#include "extended.hpp"
#include "golden/golden.hpp"

namespace golden {

inline void addDigits(Hash& h, mexsig::Extended e)
{
    for (int i = 0; i < 3; ++i) {
        const float f = mexsig::extToFloat(e);
        h.add(f);
        e = mexsig::extAdd(e, mexsig::extFromFloat(-f));
    }
}

// Operand pairs whose difference is ordinary, cancels, or ties at the 64-bit rounding point.
inline std::pair<double, double> differenceOperands(Rng& rng)
{
    const double a = rng.awkward();
    if (!std::isfinite(a) || a == 0.0) {
        return {a, rng.awkward()};
    }
    switch (rng.below(3)) {
    case 0:
        return {a, rng.awkward()};
    case 1:
        return {a, rng.sparse(std::ilogb(a) - 66 + rng.below(6))};
    default:
        return {a, rng.sparse(std::ilogb(a) - rng.below(1100))};
    }
}

inline void extendedGolden(Recorder& out)
{
    Rng rng(0xE8);
    const mexsig::Extended zero = mexsig::extFromFloat(0.0f);
    Hash differences;
    Hash sums;
    Hash comparisons;
    Hash distances;
    for (int n = 0; n < 4000; ++n) {
        const auto [a, b] = differenceOperands(rng);
        const auto [c, d] = differenceOperands(rng);
        const mexsig::Extended x = mexsig::extDifference(a, b);
        const mexsig::Extended y = mexsig::extDifference(c, d);
        addDigits(differences, x);
        addDigits(sums, mexsig::extAdd(x, y));
        addDigits(sums, mexsig::extAdd(mexsig::extSquare(static_cast<float>(a)), y));
        comparisons.add(mexsig::extLess(x, y));
        comparisons.add(mexsig::extLess(y, x));
        comparisons.add(mexsig::extLess(x, zero));

        mexsig::Extended sum = zero;
        for (int k = rng.below(12); k >= 0; --k) {
            const auto [p, q] = differenceOperands(rng);
            sum = mexsig::extAdd(sum, mexsig::extSquare(mexsig::extToFloat(
                                          mexsig::extDifference(p, q))));
        }
        distances.add(mexsig::extToFloat(sum));
    }
    out.record("difference", differences);
    out.record("sum", sums);
    out.record("compare", comparisons);
    out.record("distance", distances);
}

}  // namespace golden
