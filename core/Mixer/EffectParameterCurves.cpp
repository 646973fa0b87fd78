/*
 * Turns effect parameters into gains and sizes with stateless arithmetic. The integer forms
 * convert n with ofQ14, call the matching float curve and, for the Q31 forms, hand the result to
 * WetDryLaw::toQ31, so a change to a float curve also moves its fixed-point forms.
 */
#include "Mixer/EffectParameterCurves.h"

#include "Mixer/WetDryLaw.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// The three pieces of the knob law scaled by `scale`, each with its own constants.
float scaledKnob (float x, float scale) noexcept
{
    // The pieces meet at the breaks: with scale 480, x = 40 gives about 68.57 from both sides and
    // x = 80 about 205.71.
    if (x < 40.0f)
        return x * (scale / 280.0f);
    if (x < 80.0f)
        return x * (scale / 140.0f) - 20.0f * scale / 140.0f;
    return x * (scale / 35.0f) - 65.0f * scale / 35.0f;
}

float ofQ14 (std::int32_t n) noexcept { return static_cast<float> (n) / 16384.0f; }
} // namespace

float EffectParameterCurves::knob (float x) noexcept
{
    if (x < 40.0f)
        return x / 280.0f;
    if (x < 80.0f)
        return (x - 20.0f) / 140.0f;
    // The last piece has no upper limit, so x above 100 gives more than 1.
    return (x - 65.0f) / 35.0f;
}

float EffectParameterCurves::knob480 (float x) noexcept { return scaledKnob (x, 480.0f); }

float EffectParameterCurves::knob1200 (float x) noexcept { return scaledKnob (x, 1200.0f); }

float EffectParameterCurves::curve720 (float x) noexcept
{
    if (x < 40.0f)
        return 2.5714288f * x;
    if (x < 80.0f)
        return 5.1428576f * x - 103.00001f;
    if (x < 101.0f)
        return 20.57143f * x - 1337.0f;
    return 79.200005f * x - 7200.0f;
}

std::int32_t EffectParameterCurves::knobQ31 (std::int32_t n) noexcept { return WetDryLaw::toQ31 (knob (ofQ14 (n))); }

std::int32_t EffectParameterCurves::knob480Q31 (std::int32_t n) noexcept { return WetDryLaw::toQ31 (knob480 (ofQ14 (n))); }

std::int32_t EffectParameterCurves::knob1200Q31 (std::int32_t n) noexcept { return WetDryLaw::toQ31 (knob1200 (ofQ14 (n))); }

// n = 1638400 is x = 100, where the curve gives about 720.14 and the cast drops the fraction,
// leaving 720.
std::int32_t EffectParameterCurves::curve720Int (std::int32_t n) noexcept { return static_cast<std::int32_t> (curve720 (ofQ14 (n))); }

float EffectParameterCurves::curve720Float (std::int32_t n) noexcept { return curve720 (ofQ14 (n)); }

Float4 EffectParameterCurves::curve720Lanes (std::int32_t n) noexcept
{
    const auto value = curve720Float (n);
    return { value, value, value, value };
}

std::int32_t EffectParameterCurves::size (std::int32_t index) noexcept
{
    constexpr std::int32_t sizes[] = { 8192, 4096, 1024 };
    return sizes[std::clamp (index, 0, 2)];
}

std::array<float, 4> EffectParameterCurves::oneOfFour (std::int32_t selector) noexcept
{
    std::array<float, 4> gains {};
    // Negative selectors land in the fourth gain too, so exactly one gain is 1.0.
    gains[static_cast<std::size_t> (selector >= 0 && selector <= 2 ? selector : 3)] = 1.0f;
    return gains;
}

EffectParameterCurves::Split EffectParameterCurves::split (float a, float b, std::int32_t c) noexcept
{
    Split result;
    result.level = (100.0f - a) * 0.01f * 0.99993896484f;
    // split (30, 80, 1) gives a level of about 0.69996 and puts 0.5 in outputs[1]; b below a gives
    // a negative output.
    result.outputs[static_cast<std::size_t> (c == 0 ? 0 : c == 1 ? 1 : 2)] = (b - a) * 0.01f;
    return result;
}

EffectParameterCurves::Pair EffectParameterCurves::pair (bool flag, float a) noexcept
{
    Pair result;
    // Computed first because `first` reads it. Both pieces give 50/32768 at a = 50; a = 100 gives
    // 300/32768.
    result.b = a >= 50.0f ? (a - 40.0f) * 5.0f / 32768.0f : a / 32768.0f;
    result.first = flag ? 1.0f - result.b : 1.0f - a / 65536.0f;
    result.second = a >= 50.0f ? 0.99990844773f - (a - 49.0f) * (a - 49.0f) * 1.5258789e-7f : 0.99990845f;
    return result;
}
} // namespace Corvane
