/*
 * Maps 7-bit MIDI values onto 0..1 or -1..1. One unipolar formula fills a table of integers once,
 * which the header's integer overload reads, so both overloads agree bit for bit; the exponential
 * curve is a fixed table. The functions clamp their input, so no index leaves its table.
 */
#include "Modulation/ModulationCurves.h"

#include <algorithm>
#include <array>

namespace Corvane
{
namespace
{
// Velocity 0..127, and 128 so a voice velocity of 128 reads 1 as well.
constexpr std::array<float, 129> exponentialVelocityTable {
    0.00366217f, 0.00366217f, 0.00366217f, 0.00367742f, 0.00369268f, 0.00373846f, 0.00378424f, 0.00386053f,
    0.00395209f, 0.00407416f, 0.00421149f, 0.00437934f, 0.00459297f, 0.00483711f, 0.00512703f, 0.00544747f,
    0.00581369f, 0.00622568f, 0.00669871f, 0.00721752f, 0.00779736f, 0.00843824f, 0.00912489f, 0.00988785f,
    0.0107271f,  0.0116274f,  0.012604f,   0.0136568f,  0.014786f,   0.0159915f,  0.0172885f,  0.018677f,
    0.0201572f,  0.0217288f,  0.0233921f,  0.0251621f,  0.0270237f,  0.0290074f,  0.0310826f,  0.0332799f,
    0.035584f,   0.0380102f,  0.0405585f,  0.0432288f,  0.0460212f,  0.0489357f,  0.0519875f,  0.0551766f,
    0.0584878f,  0.0619516f,  0.065568f,   0.0693065f,  0.0732128f,  0.0772717f,  0.0814679f,  0.085832f,
    0.0903487f,  0.0950332f,  0.0998856f,  0.104906f,   0.110109f,   0.115465f,   0.121019f,   0.126741f,
    0.132647f,   0.138735f,   0.145022f,   0.151492f,   0.15816f,    0.165026f,   0.172091f,   0.17937f,
    0.186847f,   0.194522f,   0.202426f,   0.210529f,   0.21886f,    0.22742f,    0.236194f,   0.245182f,
    0.254414f,   0.263874f,   0.273579f,   0.283513f,   0.29369f,    0.304112f,   0.314778f,   0.325689f,
    0.336858f,   0.348272f,   0.35996f,    0.371908f,   0.384115f,   0.396582f,   0.409323f,   0.422339f,
    0.43563f,    0.449195f,   0.46305f,    0.47718f,    0.4916f,     0.50631f,    0.521324f,   0.536614f,
    0.552209f,   0.568109f,   0.584314f,   0.600824f,   0.617655f,   0.634791f,   0.652232f,   0.670008f,
    0.68809f,    0.706508f,   0.725246f,   0.74432f,    0.763729f,   0.783459f,   0.80354f,    0.823972f,
    0.844739f,   0.865843f,   0.887312f,   0.909133f,   0.931304f,   0.953841f,   0.97673f,    1.0f,
    1.0f,
};

float clampMidi (float x) noexcept { return std::clamp (x, 0.0f, 127.0f); }
} // namespace

float unipolarMidiCurve (float x) noexcept
{
    x = clampMidi (x);
    // The two pieces meet at 64: the lower one climbs by 1/128 per step and reaches 0.5, the upper
    // one climbs by 1/126 and is anchored at 127. So 65 gives 1 - 62/126, about 0.508, and 127
    // gives exactly 1.
    return x <= 64.0f ? x * 0.0078125f : (x - 127.0f) * 0.007936508f + 1.0f;
}

const std::array<float, 129> unipolarMidiCurveOfIntegers = []
{
    std::array<float, 129> table {};
    // Entry 128 repeats entry 127, because the curve clamps its input.
    for (std::size_t x = 0; x < table.size(); ++x)
        table[x] = unipolarMidiCurve (static_cast<float> (x));
    return table;
}();

float bipolarMidiCurve (float x) noexcept
{
    // Without the floor of -63, an input of 0 would give -64/63, just below -1. An input of 64
    // gives 0.
    return std::max (clampMidi (x) - 64.0f, -63.0f) * 0.015873017f;
}

float exponentialVelocity (std::int32_t velocity) noexcept
{
    // Clamping comes before the cast, since a negative velocity would turn into a huge index.
    // Velocity 0 reads about 0.0037, not 0.
    return exponentialVelocityTable[static_cast<std::size_t> (std::clamp (velocity, 0, 128))];
}
} // namespace Corvane
