// The stage over lanes of channels and the two passes, for one lane type. Deliberately without
// an include guard: gainlanes.hpp includes it once per instruction set, inside that set's
// namespace, so each copy is compiled for its own target.

// Within one stage the channel updates are independent (both neighbours are read before the
// update), so a lane does exactly what forwardChannel or inverseChannel does for its channel.
template <class Lanes>
struct LaneWeights {
    typename Lanes::V one, level, spread, limit;
    LaneWeights() = default;
    explicit LaneWeights(GainWeights w)
        : one(Lanes::splat(1.0)),
          level(Lanes::splat(w.level)),
          spread(Lanes::splat(w.spread)),
          limit(Lanes::splat(kStateLimit))
    {
    }
};

// One stage on kWidth channels whose states are s and whose neighbours' states, from before the
// update, are left and right. Returns the output; the new states go to *next.
// kSignless: the caller knows x >= +0 and every gain >= +0 or NaN; the product then has no sign
// to drop, and its bits are those of |x * gain|.
template <class Lanes, bool kInverse, bool kSignless = false>
inline typename Lanes::V laneUpdate(typename Lanes::V x, typename Lanes::V s,
                                    typename Lanes::V left, typename Lanes::V right,
                                    const LaneWeights<Lanes>& w, typename Lanes::V* next)
{
    using V = typename Lanes::V;
    const V neighbours = Lanes::add(Lanes::add(left, s), right);
    const V gain = Lanes::sub(w.one, s);
    V y, v;
    if (kInverse) {
        y = Lanes::abs(Lanes::div(x, gain));
        v = Lanes::add(Lanes::mul(w.spread, neighbours), Lanes::mul(x, w.level));
    } else {
        y = kSignless ? Lanes::mul(x, gain) : Lanes::abs(Lanes::mul(x, gain));
        v = Lanes::add(Lanes::mul(y, w.level), Lanes::mul(w.spread, neighbours));
    }
    *next = Lanes::limit(w.limit, v);
    return y;
}

template <class Lanes, bool kInverse>
inline void stageOverLanes(const double* in, double* out, double* st, GainWeights weights,
                           std::size_t nChannels)
{
    using V = typename Lanes::V;
    constexpr std::size_t kWidth = Lanes::kWidth;
    const LaneWeights<Lanes> w(weights);
    double left = st[0];
    std::size_t i = 0;
    for (; i + kWidth <= nChannels; i += kWidth) {
        const V s = Lanes::load(st + i);
        const double after = i + kWidth < nChannels ? st[i + kWidth] : Lanes::last(s);
        V next;
        const V y = laneUpdate<Lanes, kInverse>(Lanes::load(in + i), s, Lanes::shiftIn(left, s),
                                                Lanes::shiftInRight(s, after), w, &next);
        left = Lanes::last(s);
        Lanes::store(out + i, y);
        Lanes::store(st + i, next);
    }
    for (; i < nChannels; ++i) {
        const double s = st[i];
        const double right = i + 1 < nChannels ? st[i + 1] : s;
        st[i] = kInverse ? inverseChannel(in[i], out + i, left, s, right, weights)
                         : forwardChannel(in[i], out + i, left, s, right, weights);
        left = s;
    }
}

// Stage k at sample n needs only stage k - 1 at sample n and stage k at sample n - 1, so blocks
// of samples that stay in cache, and chunks of stages whose weights are divided once per block,
// give the same bits as the sample-by-sample order without any allocation.
constexpr std::size_t kBlockDoubles = 2048;

// With one channel both neighbours are the channel itself. kStages consecutive stages keep their
// states in registers over a block of samples, so stage k of one sample overlaps stage k + 1 of
// the sample before it; only the signal passes through memory between chunks.
template <bool kInverse, std::size_t kStages>
inline void singleChannelStages(const double* in, double* out, double* const* st,
                                const GainWeights* w, std::size_t n0, std::size_t n1)
{
    double s[kStages];
    GainWeights wk[kStages];
    for (std::size_t m = 0; m < kStages; ++m) {
        s[m] = *st[m];
        wk[m] = w[m];
    }
    for (std::size_t n = n0; n < n1; ++n) {
        double x = in[n];
        for (std::size_t m = 0; m < kStages; ++m) {
            const double sm = s[m];
            s[m] = kInverse ? inverseChannel(x, &x, sm, sm, sm, wk[m])
                            : forwardChannel(x, &x, sm, sm, sm, wk[m]);
        }
        out[n] = x;
    }
    for (std::size_t m = 0; m < kStages; ++m) {
        *st[m] = s[m];
    }
}

// One channel, with the stages [j0, j0 + nLanes) of the run order in the lanes of one vector and
// skewed in time: at step t lane m works on sample t - 2m, taking what lane m - 1 put out two
// steps before. Every lane's state then waits only on its own last update, and the divisions of
// several stages share one instruction; the two-step skew keeps a division and the shuffle after
// it off the step-to-step path. The ramps at both ends, where not every lane has a sample, run
// lane by lane.
constexpr std::size_t kSkew = 2;

template <class Lanes, bool kInverse, bool kSignless>
inline std::size_t skewedVectorSteps(const double* in, double* out, double* s,
                                     double (*laneY)[Lanes::kWidth],
                                     const LaneWeights<Lanes>& lw, std::size_t last,
                                     std::size_t t, std::size_t nSamples)
{
    using V = typename Lanes::V;
    V sv = Lanes::load(s);
    // older: the outputs of step t - 2, newer: of step t - 1.
    V older = Lanes::load(laneY[t % kSkew]);
    V newer = Lanes::load(laneY[(t + 1) % kSkew]);
    alignas(64) double lanes[Lanes::kWidth];
    for (; t < nSamples; ++t) {
        const double fresh = kSignless ? std::fabs(in[t]) : in[t];
        const V x = Lanes::shiftIn(fresh, older);
        V next;
        const V y = laneUpdate<Lanes, kInverse, kSignless>(x, sv, sv, sv, lw, &next);
        sv = next;
        older = newer;
        newer = y;
        Lanes::store(lanes, y);
        out[t - kSkew * last] = lanes[last];
    }
    Lanes::store(s, sv);
    Lanes::store(laneY[t % kSkew], older);
    Lanes::store(laneY[(t + 1) % kSkew], newer);
    return t;
}

template <class Lanes, bool kInverse>
inline void skewedStages(const double* in, double* out, double* const* st,
                         const GainWeights* w, std::size_t nLanes, std::size_t nSamples)
{
    constexpr std::size_t kWidth = Lanes::kWidth;
    double s[kWidth] = {}, level[kWidth] = {}, spread[kWidth] = {};
    // laneY[t % 2][m]: what lane m put out at step t, read by lane m + 1 at step t + 2.
    double laneY[kSkew][kWidth] = {};
    for (std::size_t m = 0; m < nLanes; ++m) {
        s[m] = *st[m];
        level[m] = w[m].level;
        spread[m] = w[m].spread;
    }
    const std::size_t last = nLanes - 1;
    const std::size_t steps = nSamples + kSkew * last;
    auto laneStep = [&](std::size_t t) {
        double* slot = laneY[t % kSkew];
        // Lanes in decreasing order: lane m reads the slot before lane m - 1 overwrites it.
        for (std::size_t m = last + 1; m-- > 0;) {
            if (t < kSkew * m || t - kSkew * m >= nSamples) {
                continue;
            }
            double x = m == 0 ? in[t] : slot[m - 1];
            const double sm = s[m];
            s[m] = kInverse ? inverseChannel(x, &x, sm, sm, sm, w[m])
                            : forwardChannel(x, &x, sm, sm, sm, w[m]);
            slot[m] = x;
            if (m == last) {
                out[t - kSkew * last] = x;
            }
        }
    };
    std::size_t t = 0;
    for (; t < kSkew * last && t < steps; ++t) {
        laneStep(t);
    }
    if (t < nSamples) {
        LaneWeights<Lanes> lw;
        lw.one = Lanes::splat(1.0);
        lw.limit = Lanes::splat(kStateLimit);
        lw.level = Lanes::load(level);
        lw.spread = Lanes::load(spread);
        // Every state the stages store is at most 0.9 or NaN, so once no lane holds a state
        // above 1 from the caller, every gain stays >= +0 or NaN and every later stage's input
        // is a magnitude: the forward product then needs no absolute value, which takes one
        // operation off each state's step-to-step path.
        bool signless = !kInverse;
        for (std::size_t m = 0; m < nLanes; ++m) {
            signless = signless && !(s[m] > 1.0);
        }
        if (signless) {
            t = skewedVectorSteps<Lanes, kInverse, true>(in, out, s, laneY, lw, last, t, nSamples);
        } else {
            t = skewedVectorSteps<Lanes, kInverse, false>(in, out, s, laneY, lw, last, t, nSamples);
        }
    }
    for (; t < steps; ++t) {
        laneStep(t);
    }
    for (std::size_t m = 0; m < nLanes; ++m) {
        *st[m] = s[m];
    }
}

template <class Lanes, bool kInverse>
inline void singleChannelPass(const double* input, double* output, double* state,
                              const double* coeffs, std::size_t nSamples, std::size_t nStages)
{
    constexpr std::size_t kRegisterStages = Lanes::kWidth > 1 ? Lanes::kWidth : 4;
    GainWeights weights[kRegisterStages];
    double* st[kRegisterStages];
    // j counts the stages in the order they run: stage j forward, S - 1 - j in reverse.
    for (std::size_t j0 = 0; j0 < nStages; j0 += kRegisterStages) {
        const std::size_t count = std::min(kRegisterStages, nStages - j0);
        for (std::size_t m = 0; m < count; ++m) {
            const std::size_t k = kInverse ? nStages - 1 - (j0 + m) : j0 + m;
            weights[m] = gainWeights(coeffs[2 * k + 1], coeffs[2 * k]);
            st[m] = state + k;
        }
        const double* in = j0 == 0 ? input : output;
        if (Lanes::kWidth > 1) {
            skewedStages<Lanes, kInverse>(in, output, st, weights, count, nSamples);
            continue;
        }
        switch (count) {
        case 4:
            singleChannelStages<kInverse, 4>(in, output, st, weights, 0, nSamples);
            break;
        case 3:
            singleChannelStages<kInverse, 3>(in, output, st, weights, 0, nSamples);
            break;
        case 2:
            singleChannelStages<kInverse, 2>(in, output, st, weights, 0, nSamples);
            break;
        default:
            singleChannelStages<kInverse, 1>(in, output, st, weights, 0, nSamples);
            break;
        }
    }
}

// One sample of all channels through kStages stages: channel blocks outside, stages inside, so
// each block's signal stays in a register from stage to stage and each stage's states are loaded
// once. A block's neighbours come from the states of the blocks beside it as they were before
// this sample: the one on the left is kept from the step before (its memory is already
// overwritten), the one on the right is still in memory.
template <class Lanes, bool kInverse, std::size_t kStages>
inline void sampleThroughStages(const double* in, double* out, double* const* st,
                                const LaneWeights<Lanes>* lw, const GainWeights* w,
                                std::size_t nChannels)
{
    using V = typename Lanes::V;
    constexpr std::size_t kWidth = Lanes::kWidth;
    V previous[kStages], current[kStages];
    for (std::size_t m = 0; m < kStages; ++m) {
        previous[m] = Lanes::splat(st[m][0]);
        if (kWidth <= nChannels) {
            current[m] = Lanes::load(st[m]);
        }
    }
    std::size_t i = 0;
    for (; i + kWidth <= nChannels; i += kWidth) {
        const bool nextFull = i + 2 * kWidth <= nChannels;
        const bool nextAny = i + kWidth < nChannels;
        V x = Lanes::load(in + i);
        for (std::size_t m = 0; m < kStages; ++m) {
            const V s = current[m];
            V right;
            if (nextFull) {
                current[m] = Lanes::load(st[m] + i + kWidth);
                right = Lanes::joinRight(s, current[m]);
            } else {
                right = nextAny ? Lanes::shiftInRight(s, st[m][i + kWidth]) : Lanes::edgeRight(s);
            }
            V next;
            x = laneUpdate<Lanes, kInverse>(x, s, Lanes::joinLeft(previous[m], s), right, lw[m],
                                            &next);
            previous[m] = s;
            Lanes::store(st[m] + i, next);
        }
        Lanes::store(out + i, x);
    }
    if (i == nChannels) {
        return;
    }
    double carry[kStages];
    for (std::size_t m = 0; m < kStages; ++m) {
        carry[m] = Lanes::last(previous[m]);
    }
    for (; i < nChannels; ++i) {
        double x = in[i];
        for (std::size_t m = 0; m < kStages; ++m) {
            double* sp = st[m] + i;
            const double s = *sp;
            const double right = i + 1 < nChannels ? sp[1] : s;
            *sp = kInverse ? inverseChannel(x, &x, carry[m], s, right, w[m])
                           : forwardChannel(x, &x, carry[m], s, right, w[m]);
            carry[m] = s;
        }
        out[i] = x;
    }
}

// A column of kBlocks vectors keeps every state of kStages stages in registers over a block of
// samples: the neighbour sums then wait on no store.
template <class Lanes, bool kInverse, std::size_t kStages, std::size_t kBlocks>
inline void registerColumnStages(const double* in, double* out, double* const* st,
                                 const LaneWeights<Lanes>* lw, std::size_t n0, std::size_t n1)
{
    using V = typename Lanes::V;
    constexpr std::size_t kWidth = Lanes::kWidth;
    constexpr std::size_t nChannels = kWidth * kBlocks;
    V s[kStages][kBlocks];
    LaneWeights<Lanes> w[kStages];
    for (std::size_t m = 0; m < kStages; ++m) {
        w[m] = lw[m];
        for (std::size_t b = 0; b < kBlocks; ++b) {
            s[m][b] = Lanes::load(st[m] + kWidth * b);
        }
    }
    for (std::size_t n = n0; n < n1; ++n) {
        V x[kBlocks];
        for (std::size_t b = 0; b < kBlocks; ++b) {
            x[b] = Lanes::load(in + n * nChannels + kWidth * b);
        }
        for (std::size_t m = 0; m < kStages; ++m) {
            V next[kBlocks];
            for (std::size_t b = 0; b < kBlocks; ++b) {
                const V left = b == 0 ? Lanes::edgeLeft(s[m][0]) : Lanes::joinLeft(s[m][b - 1], s[m][b]);
                const V right = b + 1 == kBlocks ? Lanes::edgeRight(s[m][b])
                                                 : Lanes::joinRight(s[m][b], s[m][b + 1]);
                x[b] = laneUpdate<Lanes, kInverse>(x[b], s[m][b], left, right, w[m], &next[b]);
            }
            for (std::size_t b = 0; b < kBlocks; ++b) {
                s[m][b] = next[b];
            }
        }
        for (std::size_t b = 0; b < kBlocks; ++b) {
            Lanes::store(out + n * nChannels + kWidth * b, x[b]);
        }
    }
    for (std::size_t m = 0; m < kStages; ++m) {
        for (std::size_t b = 0; b < kBlocks; ++b) {
            Lanes::store(st[m] + kWidth * b, s[m][b]);
        }
    }
}

template <class Lanes, bool kInverse, std::size_t kBlocks>
inline void registerColumnChunk(const double* in, double* out, double* const* st,
                                const LaneWeights<Lanes>* lw, std::size_t count, std::size_t n0,
                                std::size_t n1)
{
    switch (count) {
    case 4:
        registerColumnStages<Lanes, kInverse, 4, kBlocks>(in, out, st, lw, n0, n1);
        break;
    case 3:
        registerColumnStages<Lanes, kInverse, 3, kBlocks>(in, out, st, lw, n0, n1);
        break;
    case 2:
        registerColumnStages<Lanes, kInverse, 2, kBlocks>(in, out, st, lw, n0, n1);
        break;
    default:
        registerColumnStages<Lanes, kInverse, 1, kBlocks>(in, out, st, lw, n0, n1);
        break;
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
        singleChannelPass<Lanes, kInverse>(input, output, state, coeffs, nSamples, nStages);
        return;
    }
    constexpr std::size_t kChunk = 4;
    GainWeights weights[kChunk];
    LaneWeights<Lanes> lw[kChunk];
    double* st[kChunk];
    const std::size_t block = std::max<std::size_t>(1, kBlockDoubles / nChannels);
    for (std::size_t n0 = 0; n0 < nSamples; n0 += block) {
        const std::size_t n1 = std::min(nSamples, n0 + block);
        for (std::size_t j0 = 0; j0 < nStages; j0 += kChunk) {
            const std::size_t count = std::min(kChunk, nStages - j0);
            for (std::size_t m = 0; m < count; ++m) {
                const std::size_t k = kInverse ? nStages - 1 - (j0 + m) : j0 + m;
                weights[m] = gainWeights(coeffs[2 * k + 1], coeffs[2 * k]);
                lw[m] = LaneWeights<Lanes>(weights[m]);
                st[m] = state + k * nChannels;
            }
            const double* in0 = j0 == 0 ? input : output;
            if (Lanes::kWidth > 1 && nChannels == Lanes::kWidth) {
                registerColumnChunk<Lanes, kInverse, 1>(in0, output, st, lw, count, n0, n1);
                continue;
            }
            if (Lanes::kWidth > 1 && nChannels == 2 * Lanes::kWidth) {
                registerColumnChunk<Lanes, kInverse, 2>(in0, output, st, lw, count, n0, n1);
                continue;
            }
            for (std::size_t n = n0; n < n1; ++n) {
                double* out = output + n * nChannels;
                const double* in = j0 == 0 ? input + n * nChannels : out;
                if (Lanes::kWidth == 1) {
                    // Without vectors, a stage over all channels gives the divider independent
                    // work; stages inside would chain each channel's divisions.
                    for (std::size_t m = 0; m < count; ++m) {
                        stageOverLanes<Lanes, kInverse>(m == 0 ? in : out, out, st[m],
                                                        weights[m], nChannels);
                    }
                    continue;
                }
                switch (count) {
                case 4:
                    sampleThroughStages<Lanes, kInverse, 4>(in, out, st, lw, weights, nChannels);
                    break;
                case 3:
                    sampleThroughStages<Lanes, kInverse, 3>(in, out, st, lw, weights, nChannels);
                    break;
                case 2:
                    sampleThroughStages<Lanes, kInverse, 2>(in, out, st, lw, weights, nChannels);
                    break;
                default:
                    sampleThroughStages<Lanes, kInverse, 1>(in, out, st, lw, weights, nChannels);
                    break;
                }
            }
        }
    }
}
