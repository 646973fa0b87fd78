#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"

#include "Modulation/ModulationProcessor/ModulationProcessSmoothSubRateParams.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvane
{
ModulationProcessSmooth::ModulationProcessSmooth (std::int32_t tickCount)
    : StorableServerObject (""), timeDescriptor (48000.0f / (64.0f * static_cast<float> (std::max (tickCount, 1))))
{
    addParameter (attack, "Attack", &timeDescriptor, Value::makeInt (0), 1);
    addParameter (decay, "Decay", &timeDescriptor, Value::makeInt (0), 1);
}

ModulationProcessBaseSubRateParams* ModulationProcessSmooth::createSubRateParams (void* storage)
{
    return new (storage) ModulationProcessSmoothSubRateParams();
}

void ModulationProcessSmooth::startLanes (const Lanes& input, const ModulationSourceData&, ModulationProcessBaseSubRateParams& state, const Mask& mask)
{
    auto& smooth = static_cast<ModulationProcessSmoothSubRateParams&> (state);
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (mask[lane] != 0)
            smooth.value[lane] = static_cast<double> (input[lane]);
}

ModulationProcessBase::Lanes ModulationProcessSmooth::process (const Lanes& input, const ModulationSourceData&, ModulationProcessBaseSubRateParams& state,
                                                               const Mask&)
{
    // A time of 0 gives -inf, which the fast 2^x clamps to a coefficient of exactly 1.
    Float4 exponents { -4.6051702f / static_cast<float> (attack.getStoredInt()), -4.6051702f / static_cast<float> (decay.getStoredInt()), 0.0f, 0.0f };
    const auto powers = fastExp2x4 (exponents);
    const auto rising = static_cast<double> (1.0f - powers[0]);
    const auto falling = static_cast<double> (1.0f - powers[1]);

    auto& smooth = static_cast<ModulationProcessSmoothSubRateParams&> (state);
    Lanes out;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        auto& v = smooth.value[lane];
        const auto coefficient = static_cast<float> (v) <= input[lane] ? rising : falling;
        v += (static_cast<double> (input[lane]) - v) * coefficient;
        out[lane] = static_cast<float> (v);
    }
    return out;
}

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
