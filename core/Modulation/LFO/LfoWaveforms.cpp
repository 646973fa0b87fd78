#include "Modulation/LFO/LfoWaveforms.h"

#include "Catalogue/Modulation/LfoWaveformTables.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
using Lanes = LfoWaveforms::Lanes;
using Mask = LfoWaveforms::Mask;
using Table = LfoWaveformTables::Table;

constexpr float phaseScale = 1.0f / 2147483648.0f;

float cyclePosition (std::uint32_t phase) noexcept { return static_cast<float> (phase) * phaseScale; }

float lookUp (const Table& table, std::uint32_t phase) noexcept
{
    const float x = static_cast<float> (phase) * (1.0f / 16777216.0f);
    const auto b = std::min (static_cast<std::size_t> (x), std::size_t { 128 });
    const float f = x - static_cast<float> (b);
    return table[b] + f * (table[b + 1] - table[b]);
}

float triangle (std::uint32_t phase) noexcept
{
    float shifted = cyclePosition (phase) + 0.75f;
    shifted -= std::floor (shifted);
    return 2.0f * std::fabs (2.0f * shifted - 1.0f) - 1.0f;
}

float quarters (std::uint32_t phase, const float (&steps)[4]) noexcept
{
    const std::size_t i = phase < (1u << 29) ? 0 : phase < (1u << 30) ? 1 : phase < 3u * (1u << 29) ? 2 : 3;
    return steps[i];
}

float sixths (std::uint32_t phase, const float (&steps)[6]) noexcept
{
    const std::size_t i = phase < 357913941u ? 0 : phase < 715827882u ? 1 : phase < (1u << 30) ? 2 : phase < 1431655765u ? 3
                        : phase < 1789569706u                      ? 4
                                                                   : 5;
    return steps[i];
}

constexpr float stepTriangle4[4] { -1.0f, 0.0f, 1.0f, 0.0f };
constexpr float stepTriangle6[6] { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f, 1.0f / 3.0f, -1.0f / 3.0f };
constexpr float stepSawDown4[4] { 1.0f, 1.0f / 3.0f, -1.0f / 3.0f, -1.0f };
constexpr float stepSawDown6[6] { 1.0f, 0.6f, 0.2f, -0.2f, -0.6f, -1.0f };

float draw (std::uint32_t& seed) noexcept
{
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    return ModulatorBaseSubRateParams::toBipolar (seed);
}

std::int32_t drawTimeFactor (std::uint32_t& seed) noexcept
{
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    return LfoWaveformTables::randomTimeFactors()[seed >> 25];
}

void sampleAndHold (std::int32_t waveform, LfoSubRateParams& b, const Mask& mask, Lanes& value, Lanes& step)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        const float old = b.level[i];
        if (mask[i] != 0)
        {
            const bool wrapped = b.wrapped[i] != 0;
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
        value[i] = b.level[i];
        step[i] = std::clamp (b.level[i] - old, -1.0f, 1.0f);
    }
}

void continuous (std::int32_t waveform, LfoSubRateParams& b, const Mask& mask, Lanes& value, Lanes& step)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] != 0)
        {
            const bool wrapped = b.wrapped[i] != 0;
            if (wrapped)
                b.fromLevel[i] = b.level[i];
            if (waveform == 18)
            {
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
        value[i] = b.fromLevel[i] + (b.level[i] - b.fromLevel[i]) * cyclePosition (b.phase[i]);
        step[i] = 0.0f;
    }
}
} // namespace

void LfoWaveforms::compute (std::int32_t waveform, LfoSubRateParams& block, const Mask& mask, Lanes& value, Lanes& step)
{
    waveform = std::clamp (waveform, 0, count - 1);
    if (waveform >= 16)
        return continuous (waveform, block, mask, value, step);
    if (waveform >= 13)
        return sampleAndHold (waveform, block, mask, value, step);

    // The waveform is chosen once; each shape then runs over the four lanes.
    const auto run = [&] (auto shape, bool hasStep, float low, float high)
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            value[i] = shape (block.phase[i]);
            step[i] = hasStep ? std::clamp (value[i] - shape (block.previousPhase[i]), low, high) : 0.0f;
        }
    };
    const auto table = [] (const Table& t) { return [&t] (std::uint32_t phase) { return lookUp (t, phase); }; };
    switch (waveform)
    {
        case 0: return run (triangle, false, 0.0f, 0.0f);
        case 1: return run ([] (std::uint32_t p) { return 1.0f - 2.0f * cyclePosition (p); }, true, 0.0f, 1.0f);
        case 2: return run ([] (std::uint32_t p) { return 2.0f * cyclePosition (p) - 1.0f; }, true, -1.0f, 0.0f);
        case 3: return run ([] (std::uint32_t p) { return p < (1u << 30) ? 1.0f : -1.0f; }, true, -1.0f, 1.0f);
        case 4: return run (table (LfoWaveformTables::sine()), false, 0.0f, 0.0f);
        case 5: return run (table (LfoWaveformTables::guitar()), false, 0.0f, 0.0f);
        case 6: return run (table (LfoWaveformTables::exponentialTriangle()), false, 0.0f, 0.0f);
        case 7: return run (table (LfoWaveformTables::exponentialSawDown()), true, 0.0f, 1.0f);
        case 8: return run (table (LfoWaveformTables::exponentialSawUp()), true, -1.0f, 0.0f);
        case 9: return run ([] (std::uint32_t p) { return quarters (p, stepTriangle4); }, true, -1.0f, 1.0f);
        case 10: return run ([] (std::uint32_t p) { return sixths (p, stepTriangle6); }, true, -1.0f, 1.0f);
        case 11: return run ([] (std::uint32_t p) { return quarters (p, stepSawDown4); }, true, -1.0f, 1.0f);
        default: return run ([] (std::uint32_t p) { return sixths (p, stepSawDown6); }, true, -1.0f, 1.0f);
    }
}
} // namespace Corvane
