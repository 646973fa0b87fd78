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

// The plain waveforms: value at a phase.
float plainValue (std::int32_t waveform, std::uint32_t phase) noexcept
{
    switch (waveform)
    {
        case 0: return triangle (phase);
        case 1: return 1.0f - 2.0f * cyclePosition (phase);
        case 2: return 2.0f * cyclePosition (phase) - 1.0f;
        case 3: return phase < (1u << 30) ? 1.0f : -1.0f;
        case 4: return lookUp (LfoWaveformTables::sine(), phase);
        case 5: return lookUp (LfoWaveformTables::guitar(), phase);
        case 6: return lookUp (LfoWaveformTables::exponentialTriangle(), phase);
        case 7: return lookUp (LfoWaveformTables::exponentialSawDown(), phase);
        case 8: return lookUp (LfoWaveformTables::exponentialSawUp(), phase);
        case 9: return quarters (phase, stepTriangle4);
        case 10: return sixths (phase, stepTriangle6);
        case 11: return quarters (phase, stepSawDown4);
        default: return sixths (phase, stepSawDown6);
    }
}

// The limits of the step of a plain waveform (value minus previous value), or none (step 0).
bool stepLimits (std::int32_t waveform, float& low, float& high) noexcept
{
    switch (waveform)
    {
        case 1:
        case 7: low = 0.0f, high = 1.0f; return true;
        case 2:
        case 8: low = -1.0f, high = 0.0f; return true;
        case 3:
        case 9:
        case 10:
        case 11:
        case 12: low = -1.0f, high = 1.0f; return true;
        default: return false;
    }
}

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

    float low = 0.0f, high = 0.0f;
    const bool hasStep = stepLimits (waveform, low, high);
    for (std::size_t i = 0; i < 4; ++i)
    {
        value[i] = plainValue (waveform, block.phase[i]);
        step[i] = hasStep ? std::clamp (value[i] - plainValue (waveform, block.previousPhase[i]), low, high) : 0.0f;
    }
}
} // namespace Corvane
