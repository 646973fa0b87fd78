/*
 * Turns a MIDI value into a shaped one by a lookup in a block of 128-byte tables that is built
 * once, on first use. The build expands ten anchor values per curve by straight lines, by steps
 * held over runs of inputs, or by a fixed pseudo-random fill. Both lookups share that block: the
 * pressure curves take the first rows and the velocity curves follow, so a velocity curve's row is
 * its number plus the pressure count. Curve numbers and values out of range are clamped, which
 * keeps a lookup inside the block.
 */
#include "Engine/MidiCurves.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// The inputs at which every curve's value is fixed; the curves run straight between them.
constexpr std::array<std::int32_t, 10> anchorInputs { 0, 1, 16, 32, 48, 64, 80, 96, 112, 127 };

using Anchors = std::array<std::uint8_t, 10>;

// A row's position decides how it is built: table() treats rows 5, 6 and 7 specially, so a row
// inserted before them changes which curves become stairs or scattered. Only the last row falls
// between anchors.
constexpr std::array<Anchors, MidiCurves::numPressureCurves> pressureAnchors { {
        { 0, 0, 0, 0, 0, 2, 11, 43, 85, 127 },
        { 0, 0, 0, 4, 14, 28, 50, 77, 105, 127 },
        { 0, 1, 16, 32, 48, 64, 80, 96, 112, 127 },
        { 0, 2, 32, 63, 81, 92, 103, 112, 120, 127 },
        { 0, 3, 48, 84, 103, 112, 117, 121, 124, 127 },
        { 0, 5, 16, 32, 48, 64, 80, 95, 111, 127 },
        { 0, 10, 21, 32, 53, 64, 85, 95, 116, 127 },
        { 0, 28, 3, 76, 55, 15, 43, 25, 5, 127 } } };

// The rows start at 1 and never fall, so an incoming 0 gives 1.
constexpr std::array<Anchors, MidiCurves::numVelocityCurves> velocityAnchors { {
        { 1, 1, 4, 10, 16, 22, 30, 48, 86, 127 },
        { 1, 1, 7, 13, 21, 30, 45, 68, 98, 127 },
        { 1, 1, 9, 19, 30, 45, 62, 85, 106, 127 },
        { 1, 1, 16, 32, 48, 64, 80, 96, 112, 127 },
        { 1, 2, 20, 39, 63, 79, 95, 108, 118, 127 },
        { 1, 3, 26, 55, 81, 96, 109, 118, 125, 127 },
        { 1, 2, 36, 63, 82, 93, 101, 108, 117, 127 },
        { 1, 3, 48, 70, 83, 93, 101, 108, 117, 127 },
        { 1, 1, 6, 8, 32, 59, 78, 97, 113, 127 } } };

std::array<std::uint8_t, 128> straightBetween (const Anchors& anchors)
{
    std::array<std::uint8_t, 128> curve {};
    for (std::size_t segment = 0; segment + 1 < anchorInputs.size(); ++segment)
    {
        const auto x0 = anchorInputs[segment], x1 = anchorInputs[segment + 1];
        const std::int32_t y0 = anchors[segment], y1 = anchors[segment + 1];
        // Adding half the segment's width before dividing rounds a rising segment to the nearest
        // value: between 64 and 80 with anchors 2 and 11, input 70 gives 2 + (9 * 6 + 8) / 16 = 5.
        // Neighbouring segments both write their shared anchor, with the same value.
        for (auto x = x0; x <= x1; ++x)
            curve[static_cast<std::size_t> (x)] = static_cast<std::uint8_t> (y0 + ((y1 - y0) * (x - x0) + (x1 - x0) / 2) / (x1 - x0));
    }
    return curve;
}

/** Holds each value over a run of inputs, so the curve takes `steps` distinct values, keeping the anchors. */
std::array<std::uint8_t, 128> staircase (const Anchors& anchors, std::int32_t steps)
{
    auto curve = straightBetween (anchors);
    std::array<bool, 128> isAnchor {};
    for (auto x : anchorInputs)
        isAnchor[static_cast<std::size_t> (x)] = true;

    // Every input that is neither an anchor nor a step's first input repeats its left neighbour;
    // step starts are spread evenly and the anchors start steps of their own.
    const auto distinctNeeded = steps - static_cast<std::int32_t> (anchorInputs.size());
    std::array<bool, 128> startsStep = isAnchor;
    for (std::int32_t i = 1; i <= distinctNeeded; ++i)
    {
        // For 25 steps, 15 starts join the ten anchors, at 7, 15, 23 and so on up to 119. A start
        // that is already taken moves right to the next free input, so the number of steps holds.
        auto x = static_cast<std::size_t> (i * 127 / (distinctNeeded + 1));
        while (startsStep[x])
            ++x;
        startsStep[x] = true;
    }
    // Going upwards carries a held value through its whole run: in pressure curve 5, inputs 1 to 6
    // give 5 and inputs 7 to 14 give 9.
    for (std::size_t x = 1; x < curve.size(); ++x)
        if (! startsStep[x])
            curve[x] = curve[x - 1];
    return curve;
}

/** An irregular table that jumps over the whole range between its anchors. */
std::array<std::uint8_t, 128> scattered (const Anchors& anchors)
{
    std::array<std::uint8_t, 128> curve {};
    std::uint32_t state = 0x2545F491u;
    for (auto& value : curve)
    {
        // The fixed seed and unsigned wrap-around give the same table in each run. The value comes
        // from the upper bits because the low bits of such a generator repeat in short cycles.
        state = state * 1664525u + 1013904223u;
        value = static_cast<std::uint8_t> ((state >> 16) % 128u);
    }
    // The anchors go in last, over the fill, so that 127 still maps to 127.
    for (std::size_t i = 0; i < anchorInputs.size(); ++i)
        curve[static_cast<std::size_t> (anchorInputs[i])] = anchors[i];
    return curve;
}
} // namespace

const MidiCurves::Table& MidiCurves::table()
{
    // A local static is initialised once even when several threads make the first call together;
    // that call bears the cost of the build.
    static const Table curves = [] {
        Table built {};
        for (std::size_t curve = 0; curve < pressureAnchors.size(); ++curve)
            built[curve] = curve == 5 ? staircase (pressureAnchors[curve], 25)
                         : curve == 6 ? staircase (pressureAnchors[curve], 13)
                         : curve == 7 ? scattered (pressureAnchors[curve])
                                      : straightBetween (pressureAnchors[curve]);

        for (std::size_t curve = 0; curve < velocityAnchors.size(); ++curve)
        {
            auto& values = built[pressureAnchors.size() + curve] = straightBetween (velocityAnchors[curve]);
            if (curve == 8)
                // The S-shape: at or below the identity up to 87, just above it from 88 (127 stays 127).
                for (std::int32_t x = 81; x < 127; ++x)
                {
                    // At 88 the straight line gives 78 + (19 * 8 + 8) / 16 = 88, which is raised
                    // to 89. The loop ends at 126, whose result is 127, so no value passes 127.
                    const std::int32_t value = values[static_cast<std::size_t> (x)];
                    values[static_cast<std::size_t> (x)] = static_cast<std::uint8_t> (x <= 87 ? std::min (value, x) : std::max (value, x + 1));
                }
        }
        return built;
    }();
    return curves;
}

std::uint8_t MidiCurves::velocity (std::int32_t curve, std::int32_t value) noexcept
{
    const auto index = static_cast<std::size_t> (numPressureCurves + std::clamp (curve, 0, numVelocityCurves - 1));
    return table()[index][static_cast<std::size_t> (std::clamp (value, 0, 127))];
}

std::uint8_t MidiCurves::pressure (std::int32_t curve, std::int32_t value) noexcept
{
    return table()[static_cast<std::size_t> (std::clamp (curve, 0, numPressureCurves - 1))][static_cast<std::size_t> (std::clamp (value, 0, 127))];
}
} // namespace Corvane
