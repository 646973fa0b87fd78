/*
 * Smooths each lane towards its input with a one-pole filter, using one coefficient while rising
 * and another while falling. The parameters hold times in ticks; processing turns them into
 * coefficients and caches these in two atomic words that belong to the smoother, while the
 * smoothed values live in a state block supplied by the caller. That block must be created first,
 * and its lanes started, before a step is taken. Messages carry seconds, converted through the
 * tick rate of the shared time descriptor.
 */
#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"

#include "Modulation/ModulationProcessor/ModulationProcessSmoothSubRateParams.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvane
{
namespace
{
// Puts the time in the high 32 bits and the raw float bits in the low 32: 3 ticks with coefficient
// 1.0 pack to 0x000000033F800000. The cast to unsigned keeps a negative time from sign-extending,
// and memcpy moves the bits without a numeric conversion.
std::uint64_t packCoefficient (std::int32_t ticks, float coefficient) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &coefficient, sizeof bits);
    return (std::uint64_t { static_cast<std::uint32_t> (ticks) } << 32) | bits;
}

std::int32_t timeOf (std::uint64_t word) noexcept { return static_cast<std::int32_t> (static_cast<std::uint32_t> (word >> 32)); }

float coefficientOf (std::uint64_t word) noexcept
{
    const auto bits = static_cast<std::uint32_t> (word);
    float coefficient;
    std::memcpy (&coefficient, &bits, sizeof coefficient);
    return coefficient;
}
} // namespace

// The descriptor's rate is 750 ticks per second for a tickCount of 1 and 375 for 2. Counts below 1
// are treated as 1, which also avoids a division by zero.
ModulationProcessSmooth::ModulationProcessSmooth (std::int32_t tickCount)
    : StorableServerObject (""), timeDescriptor (48000.0f / (64.0f * static_cast<float> (std::max (tickCount, 1))))
{
    addParameter (attack, "Attack", &timeDescriptor, Value::makeInt (0), 1);
    addParameter (decay, "Decay", &timeDescriptor, Value::makeInt (0), 1);
}

// Constructs the state in the caller's storage, with every lane at 0 until startLanes sets it.
ModulationProcessBaseSubRateParams* ModulationProcessSmooth::createSubRateParams (void* storage)
{
    return new (storage) ModulationProcessSmoothSubRateParams();
}

// Setting the state to the input makes the first step return that input instead of gliding up from
// 0 or from an earlier value. Lanes outside the mask keep their value.
void ModulationProcessSmooth::startLanes (const Lanes& input, const ModulationSourceData&, ModulationProcessBaseSubRateParams& state, const Mask& mask)
{
    auto& smooth = static_cast<ModulationProcessSmoothSubRateParams&> (state);
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (mask[lane] != 0)
            smooth.value[lane] = static_cast<double> (input[lane]);
}

void ModulationProcessSmooth::process (Lanes& value, const ModulationSourceData&, ModulationProcessBaseSubRateParams& state, const Mask&)
{
    const auto attackTicks = attack.getStoredInt();
    const auto decayTicks = decay.getStoredInt();
    // Relaxed order is enough because each word carries both the coefficient and its time, and no
    // other data depends on it.
    auto risingWord = risingCache.load (std::memory_order_relaxed);
    auto fallingWord = fallingCache.load (std::memory_order_relaxed);
    // The initial words hold the lowest 32-bit integer as their time, which ticksFromSeconds never
    // returns. A mismatch in either time recomputes both words.
    if (timeOf (risingWord) != attackTicks || timeOf (fallingWord) != decayTicks)
    {
        // A time of 0 gives -inf, which the fast 2^x clamps to a coefficient of exactly 1.
        Float4 exponents { -4.6051702f / static_cast<float> (attackTicks), -4.6051702f / static_cast<float> (decayTicks), 0.0f, 0.0f };
        const auto powers = fastExp2x4 (exponents);
        risingWord = packCoefficient (attackTicks, 1.0f - powers[0]);
        fallingWord = packCoefficient (decayTicks, 1.0f - powers[1]);
        risingCache.store (risingWord, std::memory_order_relaxed);
        fallingCache.store (fallingWord, std::memory_order_relaxed);
    }
    const auto rising = static_cast<double> (coefficientOf (risingWord));
    const auto falling = static_cast<double> (coefficientOf (fallingWord));

    auto& smooth = static_cast<ModulationProcessSmoothSubRateParams&> (state);
#if defined(__SSE2__)
    // The lanes below as two pairs of doubles: the same operations in the same order, so the
    // same bits, without a dependent scalar chain and with one whole store of the value.
    const auto input = _mm_loadu_ps (value.data());
    const auto inputLow = _mm_cvtps_pd (input);
    const auto inputHigh = _mm_cvtps_pd (_mm_movehl_ps (input, input));
    auto low = _mm_loadu_pd (smooth.value.data());
    auto high = _mm_loadu_pd (smooth.value.data() + 2);
    // Compares at float precision, as the scalar branch does. Equal values count as rising.
    const auto rises = _mm_cmple_ps (_mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)), input); // NaN: falling
    // Doubles each 32-bit mask so that it covers a whole 64-bit lane and can select between the
    // double coefficients.
    const auto risesLow = _mm_castps_pd (_mm_unpacklo_ps (rises, rises));
    const auto risesHigh = _mm_castps_pd (_mm_unpackhi_ps (rises, rises));
    const auto risingPair = _mm_set1_pd (rising);
    const auto fallingPair = _mm_set1_pd (falling);
    const auto coefficientLow = _mm_or_pd (_mm_and_pd (risesLow, risingPair), _mm_andnot_pd (risesLow, fallingPair));
    const auto coefficientHigh = _mm_or_pd (_mm_and_pd (risesHigh, risingPair), _mm_andnot_pd (risesHigh, fallingPair));
    // Moves the state by a fraction of the remaining gap: from 0 towards 1 with a coefficient of
    // 0.25 it reaches 0.25, then 0.4375.
    low = _mm_add_pd (low, _mm_mul_pd (_mm_sub_pd (inputLow, low), coefficientLow));
    high = _mm_add_pd (high, _mm_mul_pd (_mm_sub_pd (inputHigh, high), coefficientHigh));
    _mm_storeu_pd (smooth.value.data(), low);
    _mm_storeu_pd (smooth.value.data() + 2, high);
    _mm_storeu_ps (value.data(), _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));
#else
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        auto& v = smooth.value[lane];
        const auto input = value[lane];
        const auto coefficient = static_cast<float> (v) <= input ? rising : falling;
        v += (static_cast<double> (input) - v) * coefficient;
        value[lane] = static_cast<float> (v);
    }
#endif
}

// Positive infinity gives the longest time; negative infinity and NaN give 0. Clamping happens in
// double before the cast, since converting an out-of-range value to an integer is undefined. At
// 750 ticks per second, 0.1 s becomes 75 ticks.
std::int32_t ModulationProcessSmooth::ticksFromSeconds (float seconds) const noexcept
{
    if (! std::isfinite (seconds))
        return seconds > 0.0f ? timeDescriptor.getMaxInt() : 0;
    const auto ticks = std::round (static_cast<double> (seconds) * static_cast<double> (timeDescriptor.getTicksPerSecond()));
    return static_cast<std::int32_t> (std::clamp (ticks, 0.0, static_cast<double> (timeDescriptor.getMaxInt())));
}

void ModulationProcessSmooth::writeToMessage (ZubiProtocolMessage::ModulationProcessSmooth& message)
{
    const auto rate = timeDescriptor.getTicksPerSecond();
    message.set_attack_secs (static_cast<float> (attack.getStoredInt()) / rate);
    message.set_decay_secs (static_cast<float> (decay.getStoredInt()) / rate);
}

void ModulationProcessSmooth::readFromMessage (const ZubiProtocolMessage::ModulationProcessSmooth& message)
{
    attack.setValue (Value::makeInt (ticksFromSeconds (message.attack_secs())), ChangeType::direct);
    decay.setValue (Value::makeInt (ticksFromSeconds (message.decay_secs())), ChangeType::direct);
}
} // namespace Corvane
