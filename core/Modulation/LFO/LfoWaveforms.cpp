/*
 * Turns the phases of four lanes into output values, plus a step that reports the jump made in
 * this evaluation, clamped to at most 1 in size. Waveforms up to 12 are pure functions of the
 * phase: the shape is evaluated at the current and, where it can jump, at the previous phase, and
 * the mask plays no part. From 13 on the waveforms are random and keep levels, time factors and
 * seeds in the block, changed only in masked lanes. Phase, previous phase and wrap flags must
 * therefore be up to date before the call.
 */
#include "Modulation/LFO/LfoWaveforms.h"

#include "Catalogue/Modulation/LfoWaveformTables.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
using namespace LaneVectors;
using Lanes = LfoWaveforms::Lanes;
using Mask = LfoWaveforms::Mask;
using Table = LfoWaveformTables::Table;

constexpr float phaseScale = 1.0f / 2147483648.0f;

// Maps 0 .. 2^31 - 1 to 0..1; the topmost phases round up to exactly 1.0 in float.
F4 cyclePosition (const U4& phase) noexcept { return __builtin_convertvector (phase, F4) * phaseScale; }

// Truncation is the floor here: the values are never negative, nor near 2^31.
F4 floorOfPositive (const F4& x) noexcept { return __builtin_convertvector (__builtin_convertvector (x, I4), F4); }

F4 lookUp (const Table& table, const U4& phase) noexcept
{
    // Dividing by 2^24 splits the cycle into 128 segments: phase 2^30 + 2^23 gives 64.5, halfway
    // between entries 64 and 65. The highest phases round to 128.0, so reads can reach entry 129.
    const F4 x = __builtin_convertvector (phase, F4) * (1.0f / 16777216.0f);
    I4 b = __builtin_convertvector (x, I4);
    b = pick (b > 128, I4 {} + 128, b);
    const F4 f = x - __builtin_convertvector (b, F4);
    const F4 low { table[static_cast<std::size_t> (b[0])], table[static_cast<std::size_t> (b[1])], table[static_cast<std::size_t> (b[2])],
                   table[static_cast<std::size_t> (b[3])] };
    const F4 high { table[static_cast<std::size_t> (b[0]) + 1], table[static_cast<std::size_t> (b[1]) + 1],
                    table[static_cast<std::size_t> (b[2]) + 1], table[static_cast<std::size_t> (b[3]) + 1] };
    return low + f * (high - low);
}

F4 triangle (const U4& phase) noexcept
{
    // The shift by three quarters makes the cycle start at 0 and rise: position 0 gives 0, 0.25
    // gives 1, 0.5 gives 0 and 0.75 gives -1.
    F4 shifted = cyclePosition (phase) + 0.75f;
    shifted -= floorOfPositive (shifted);
    const F4 rising = 2.0f * shifted - 1.0f;
    // Clearing the sign bit takes the absolute value, which folds the ramp into a triangle.
    return 2.0f * reinterpret_cast<F4> (reinterpret_cast<I4> (rising) & 0x7fffffff) - 1.0f;
}

/** The step whose first phase `phase` has reached: `edges` rise, and step 0 starts at phase 0. */
template <std::size_t n>
F4 stairs (const U4& phase, const std::uint32_t (&edges)[n - 1], const float (&steps)[n]) noexcept
{
    // Each edge reached overwrites the step before it, so the last one wins: at 0.6 of a cycle the
    // quarter edges leave steps[2].
    F4 value = F4 {} + steps[0];
    for (std::size_t i = 1; i < n; ++i)
        value = pick (phase >= edges[i - 1], F4 {} + steps[i], value);
    return value;
}

// Edges are fractions of the 2^31 cycle, the sixths rounded down to whole phase units.
constexpr std::uint32_t quarterEdges[3] { 1u << 29, 1u << 30, 3u * (1u << 29) };
constexpr std::uint32_t sixthEdges[5] { 357913941u, 715827882u, 1u << 30, 1431655765u, 1789569706u };

constexpr float stepTriangle4[4] { -1.0f, 0.0f, 1.0f, 0.0f };
constexpr float stepTriangle6[6] { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f, 1.0f / 3.0f, -1.0f / 3.0f };
constexpr float stepSawDown4[4] { 1.0f, 1.0f / 3.0f, -1.0f / 3.0f, -1.0f };
constexpr float stepSawDown6[6] { 1.0f, 0.6f, 0.2f, -0.2f, -0.6f, -1.0f };

/** Per lane `x < low ? low : high < x ? high : x`, as std::clamp. */
F4 clamp (const F4& x, float low, float high) noexcept { return pick (x < low, F4 {} + low, pick (high < x, F4 {} + high, x)); }

// Advances the caller's seed, so successive calls walk through one lane's own sequence.
float draw (std::uint32_t& seed) noexcept
{
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    return ModulatorBaseSubRateParams::toBipolar (seed);
}

// The top seven bits of the new seed pick one of 128 entries.
std::int32_t drawTimeFactor (std::uint32_t& seed) noexcept
{
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    return LfoWaveformTables::randomTimeFactors()[seed >> 25];
}

void sampleAndHold (std::int32_t waveform, LfoSubRateParams& b, const Mask& mask, Lanes& value, Lanes& step)
{
    // Taken before the loop overwrites the levels; the step is measured against it.
    const F4 old = loadF4 (b.level);
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] != 0)
        {
            const bool wrapped = b.wrapped[i] != 0;
            // Drawn in every evaluation but kept only after a wrap, so the seed advances with
            // evaluations, not with cycles.
            const float level = draw (b.laneSeeds[i]);
            if (wrapped)
                b.level[i] = waveform == 15 ? (level < 0.0f ? -1.0f : 1.0f) : level;
            if (waveform != 13)
            {
                const auto factor = drawTimeFactor (b.laneSeeds[i]);
                if (wrapped)
                    b.timeFactor[i] = factor;
            }
        }
    }
    value = loadF4 (b.level);
    // Zero while the level is held; a change from -0.8 to 0.7 is 1.5 and is reported as 1.
    step = clamp (value - old, -1.0f, 1.0f);
}

void continuous (std::int32_t waveform, LfoSubRateParams& b, const Mask& mask, Lanes& value, Lanes& step)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] != 0)
        {
            const bool wrapped = b.wrapped[i] != 0;
            // The old target becomes the new start before a new target is set, so the output stays
            // continuous across the wrap.
            if (wrapped)
                b.fromLevel[i] = b.level[i];
            if (waveform == 18)
            {
                // Alternates between the extremes. Repeating this without a wrap changes nothing,
                // because the start level moves only on a wrap.
                b.level[i] = b.fromLevel[i] > 0.0f ? -1.0f : 1.0f;
                const auto factor = drawTimeFactor (b.laneSeeds[i]);
                if (wrapped)
                    b.timeFactor[i] = factor;
            }
            else
            {
                const float level = draw (b.laneSeeds[i]);
                if (wrapped)
                    b.level[i] = level;
                if (waveform == 17)
                {
                    const auto factor = drawTimeFactor (b.laneSeeds[i]);
                    if (wrapped)
                        b.timeFactor[i] = factor;
                }
            }
        }
    }
    const F4 from = loadF4 (b.fromLevel);
    // Linear glide over the cycle: from -0.5 to 0.5, a quarter of the way in, gives -0.25.
    value = from + (loadF4 (b.level) - from) * cyclePosition (load<U4> (b.phase));
    step = F4 {};
}
} // namespace

void LfoWaveforms::compute (std::int32_t waveform, LfoSubRateParams& block, const Mask& mask, Lanes& value, Lanes& step)
{
    waveform = std::clamp (waveform, 0, count - 1);
    if (waveform >= 16)
        return continuous (waveform, block, mask, value, step);
    if (waveform >= 13)
        return sampleAndHold (waveform, block, mask, value, step);

    // The waveform is chosen once; each shape then runs on the four lanes at once.
    const U4 phase = load<U4> (block.phase), previous = load<U4> (block.previousPhase);
    // The limits choose which jumps count; shapes without jumps skip the second evaluation and
    // report zero.
    const auto run = [&] (auto shape, bool hasStep, float low, float high)
    {
        value = shape (phase);
        step = hasStep ? clamp (value - shape (previous), low, high) : F4 {};
    };
    const auto table = [] (const Table& t) { return [&t] (const U4& p) { return lookUp (t, p); }; };
    switch (waveform)
    {
        case 0: return run (triangle, false, 0.0f, 0.0f);
        // The falling slope gives negative differences, which clamp to 0, so only the upward reset
        // shows: from position 0.9 to 0.1 the value goes from -0.8 to 0.8, and 1.6 becomes 1.
        case 1: return run ([] (const U4& p) { return 1.0f - 2.0f * cyclePosition (p); }, true, 0.0f, 1.0f);
        // Mirrored limits: here the slope rises and only the downward reset is reported.
        case 2: return run ([] (const U4& p) { return 2.0f * cyclePosition (p) - 1.0f; }, true, -1.0f, 0.0f);
        // High for the first half; both edges count, and each jump of 2 is limited to 1.
        case 3: return run ([] (const U4& p) { return pick (p < (1u << 30), F4 {} + 1.0f, F4 {} - 1.0f); }, true, -1.0f, 1.0f);
        case 4: return run (table (LfoWaveformTables::sine()), false, 0.0f, 0.0f);
        case 5: return run (table (LfoWaveformTables::guitar()), false, 0.0f, 0.0f);
        case 6: return run (table (LfoWaveformTables::exponentialTriangle()), false, 0.0f, 0.0f);
        case 7: return run (table (LfoWaveformTables::exponentialSawDown()), true, 0.0f, 1.0f);
        case 8: return run (table (LfoWaveformTables::exponentialSawUp()), true, -1.0f, 0.0f);
        case 9: return run ([] (const U4& p) { return stairs (p, quarterEdges, stepTriangle4); }, true, -1.0f, 1.0f);
        case 10: return run ([] (const U4& p) { return stairs (p, sixthEdges, stepTriangle6); }, true, -1.0f, 1.0f);
        case 11: return run ([] (const U4& p) { return stairs (p, quarterEdges, stepSawDown4); }, true, -1.0f, 1.0f);
        // Reached only by 12, as the index is clamped and the random waveforms have already
        // returned.
        default: return run ([] (const U4& p) { return stairs (p, sixthEdges, stepSawDown6); }, true, -1.0f, 1.0f);
    }
}
} // namespace Corvane
