// The stage over lanes of channels and the two passes, for one lane type. Deliberately without
// an include guard: gainlanes.hpp includes it once per instruction set, inside that set's
// namespace, so each copy is compiled for its own target.

// Within one stage the channel updates are independent (both neighbours are read before the
// update), so a lane does exactly what forwardChannel or inverseChannel does for its channel.
template <class Lanes, bool kInverse>
inline void stageOverLanes(const double* in, double* out, double* st, GainWeights w,
                           std::size_t nChannels)
{
    using V = typename Lanes::V;
    constexpr std::size_t kWidth = Lanes::kWidth;
    const V one = Lanes::splat(1.0);
    const V level = Lanes::splat(w.level);
    const V spread = Lanes::splat(w.spread);
    const V limit = Lanes::splat(kStateLimit);
    double left = st[0];
    std::size_t i = 0;
    // Lanes stop short of the last channel, whose right neighbour is its own state.
    for (; i + kWidth < nChannels; i += kWidth) {
        const V s = Lanes::load(st + i);
        const V neighbours =
            Lanes::add(Lanes::add(Lanes::shiftIn(left, s), s), Lanes::load(st + i + 1));
        left = st[i + kWidth - 1];
        const V x = Lanes::load(in + i);
        const V gain = Lanes::sub(one, s);
        V v;
        if (kInverse) {
            Lanes::store(out + i, Lanes::abs(Lanes::div(x, gain)));
            v = Lanes::add(Lanes::mul(spread, neighbours), Lanes::mul(x, level));
        } else {
            const V y = Lanes::abs(Lanes::mul(x, gain));
            Lanes::store(out + i, y);
            v = Lanes::add(Lanes::mul(y, level), Lanes::mul(spread, neighbours));
        }
        Lanes::store(st + i, Lanes::limit(limit, v));
    }
    for (; i < nChannels; ++i) {
        const double s = st[i];
        const double right = i + 1 < nChannels ? st[i + 1] : s;
        st[i] = kInverse ? inverseChannel(in[i], out + i, left, s, right, w)
                         : forwardChannel(in[i], out + i, left, s, right, w);
        left = s;
    }
}

// Stage k at sample n needs only stage k - 1 at sample n and stage k at sample n - 1, so blocks
// of samples that stay in cache, and chunks of stages whose weights are divided once per block,
// give the same bits as the sample-by-sample order without any allocation.
constexpr std::size_t kStageChunk = 16;
constexpr std::size_t kBlockDoubles = 2048;

// With one channel both neighbours are the channel itself and the column is one value, carried
// from stage to stage in a register rather than through the output column.
template <bool kInverse>
inline void singleChannelPass(const double* input, double* output, double* state,
                              const double* coeffs, std::size_t nSamples, std::size_t nStages)
{
    GainWeights weights[kStageChunk];
    const std::size_t block = kBlockDoubles;
    for (std::size_t n0 = 0; n0 < nSamples; n0 += block) {
        const std::size_t n1 = std::min(nSamples, n0 + block);
        for (std::size_t c0 = 0; c0 < nStages; c0 += kStageChunk) {
            const std::size_t c1 = std::min(nStages, c0 + kStageChunk);
            // j counts the stages in the order they run: stage j forward, S - 1 - j in reverse.
            for (std::size_t j = c0; j < c1; ++j) {
                const std::size_t k = kInverse ? nStages - 1 - j : j;
                weights[j - c0] = gainWeights(coeffs[2 * k + 1], coeffs[2 * k]);
            }
            const double* in = c0 == 0 ? input : output;
            for (std::size_t n = n0; n < n1; ++n) {
                double x = in[n];
                for (std::size_t j = c0; j < c1; ++j) {
                    double* st = state + (kInverse ? nStages - 1 - j : j);
                    const double s = *st;
                    *st = kInverse ? inverseChannel(x, &x, s, s, s, weights[j - c0])
                                   : forwardChannel(x, &x, s, s, s, weights[j - c0]);
                }
                output[n] = x;
            }
        }
    }
}

// Kept out of line: one copy per lane type and direction, scheduled the same wherever it is
// called from. j counts the stages in the order they run: stage j forward, S - 1 - j in reverse;
// the first one to run reads the input, the others rewrite the output column in place.
template <class Lanes, bool kInverse>
[[gnu::noinline]] void gainPass(const double* input, double* output, double* state,
                                const double* coeffs, std::size_t nChannels,
                                std::size_t nSamples, std::size_t nStages)
{
    if (nChannels == 1) {
        singleChannelPass<kInverse>(input, output, state, coeffs, nSamples, nStages);
        return;
    }
    GainWeights weights[kStageChunk];
    const std::size_t block = std::max<std::size_t>(1, kBlockDoubles / nChannels);
    for (std::size_t n0 = 0; n0 < nSamples; n0 += block) {
        const std::size_t n1 = std::min(nSamples, n0 + block);
        for (std::size_t j0 = 0; j0 < nStages; j0 += kStageChunk) {
            const std::size_t j1 = std::min(nStages, j0 + kStageChunk);
            for (std::size_t j = j0; j < j1; ++j) {
                const std::size_t k = kInverse ? nStages - 1 - j : j;
                weights[j - j0] = gainWeights(coeffs[2 * k + 1], coeffs[2 * k]);
            }
            for (std::size_t n = n0; n < n1; ++n) {
                double* out = output + n * nChannels;
                for (std::size_t j = j0; j < j1; ++j) {
                    const std::size_t k = kInverse ? nStages - 1 - j : j;
                    const double* in = j == 0 ? input + n * nChannels : out;
                    stageOverLanes<Lanes, kInverse>(in, out, state + k * nChannels,
                                                    weights[j - j0], nChannels);
                }
            }
        }
    }
}
