/*
 * Decides when a damper pedal move makes a noise and collects what is needed to play it.
 * `updateDamperNoise` compares each damper value with the stored state; on a crossing of the
 * threshold it picks a velocity zone by the size of the move, and `fillTrigger` follows that zone
 * to its key zone, sample and data source. The state belongs to the caller and should be set by
 * `initDamperState` before the first update, otherwise a pedal that is already down counts as a
 * fresh press.
 */
#include "Voice/Piano/RvxDamperNoiseOsc.h"

#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Corvane
{
namespace
{
constexpr std::int32_t pedalPressed = 1;
constexpr std::int32_t pedalReleased = 2;
// The damper noises are recorded once, at the middle of the keyboard.
constexpr std::int32_t noiseKey = 64;

std::int16_t toInt16 (std::int64_t value) noexcept
{
    // Clamping comes before the cast so that large values saturate instead of wrapping: 40000
    // becomes 32767.
    return static_cast<std::int16_t> (std::clamp<std::int64_t> (value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
} // namespace

RvxDamperNoiseOsc::RvxDamperNoiseOsc (const char* name) : StorableServerObject (name)
{
    addChild (&setOn);
    addChild (&setOff);
}

// The sets are members and are destroyed before the base class, so they leave the child list
// first.
RvxDamperNoiseOsc::~RvxDamperNoiseOsc() { removeChildrenInternal (0, getNumChildren(), false); }

void RvxDamperNoiseOsc::writeToMessage (ZubiProtocolMessage::RvxDamperNoiseOsc& message)
{
    setOn.writeToMessage (*message.mutable_multi_sample_set_on());
    setOff.writeToMessage (*message.mutable_multi_sample_set_off());
}

void RvxDamperNoiseOsc::readFromMessage (const ZubiProtocolMessage::RvxDamperNoiseOsc& message)
{
    setOn.readFromMessage (message.multi_sample_set_on());
    setOff.readFromMessage (message.multi_sample_set_off());
}

void RvxDamperNoiseOsc::initDamperState (DamperState& state, std::int32_t damperValue) noexcept
{
    const auto d = std::clamp (damperValue, 0, 127);
    state.damperDown = d >= downThreshold;
    state.lastDamperValue = static_cast<std::uint8_t> (d);
}

void RvxDamperNoiseOsc::clearDamperNoise (DamperState& state, std::int32_t damperValue, TriggerRecord& record) noexcept
{
    initDamperState (state, damperValue);
    record = TriggerRecord {};
}

bool RvxDamperNoiseOsc::updateDamperNoise (DamperState& state, std::int32_t damperValue, TriggerRecord& record, float pressGain,
                                           float releaseGain) const
{
    const auto d = std::clamp (damperValue, 0, 127);
    const auto down = d >= downThreshold;
    bool triggered = false;
    // The record is touched only on a crossing; without one it keeps its earlier contents, and the
    // return value tells the caller whether it is new.
    if (down != state.damperDown)
    {
        // The speed is the step since the last update, not the pedal's whole travel: 70 to 95
        // crosses with speed 25, while 79 to 80 crosses with speed 1.
        const auto speed = std::abs (d - static_cast<std::int32_t> (state.lastDamperValue));
        const auto kind = down ? pedalPressed : pedalReleased;
        triggered = fillTrigger (findTriggerZone (kind, speed), kind, speed, down ? pressGain : releaseGain, record);
    }
    // The state advances even when no zone could play, so a silent crossing is not tried again at
    // the next update.
    state.damperDown = down;
    state.lastDamperValue = static_cast<std::uint8_t> (d);
    return triggered;
}

MultiSampleKeyZoneBase* RvxDamperNoiseOsc::findKeyZone (MultiSampleBase& multiSample, std::int32_t key)
{
    const auto count = multiSample.getNumKeyZones();
    if (count <= 0)
        return nullptr;
    auto holds = [&multiSample, key] (std::int32_t i) {
        auto* zone = multiSample.getKeyZone (i);
        return zone != nullptr && zone->getBottomKey() <= key && key <= zone->getTopKey() ? zone : nullptr;
    };
    auto searchDown = [&holds] (std::int32_t from) -> MultiSampleKeyZoneBase* {
        for (auto i = from; i >= 0; --i)
            if (auto* zone = holds (i))
                return zone;
        return nullptr;
    };
    auto searchUp = [&holds, count] (std::int32_t from) -> MultiSampleKeyZoneBase* {
        for (auto i = from; i < count; ++i)
            if (auto* zone = holds (i))
                return zone;
        return nullptr;
    };

    // Guesses the index as if the zones split the 128 keys evenly in ascending order: 8 zones and
    // key 64 give (512 - 64) / 128 = 3. The guess only shortens the search; `holds` makes the
    // decision.
    const auto first = std::min (count - 1, (count * key - key) / 128);
    auto* guess = multiSample.getKeyZone (first);
    if (guess == nullptr)
        return nullptr;
    if (auto* zone = holds (first))
        return zone;
    // A guess that lies above the key sends the search down first, otherwise it goes up first. The
    // other direction follows as a fallback, so zones that are not in key order are still found.
    if (guess->getBottomKey() > key)
    {
        if (auto* zone = searchDown (first - 1))
            return zone;
        return searchUp (first + 1);
    }
    if (auto* zone = searchUp (first + 1))
        return zone;
    return searchDown (first - 1);
}

MultiSampleSetVelocityZoneBase* RvxDamperNoiseOsc::findTriggerZone (std::int32_t kind, std::int32_t speed) const
{
    // Any kind other than pressed takes the "Off" set.
    return (kind == pedalPressed ? setOn : setOff).findZoneForVelocity (speed);
}

bool RvxDamperNoiseOsc::fillTrigger (MultiSampleSetVelocityZoneBase* zone, std::int32_t kind, std::int32_t speed, float gain,
                                     TriggerRecord& record)
{
    // Clearing first means that each early return below leaves kind 0 and no source behind.
    record = TriggerRecord {};
    auto* multiSample = zone != nullptr ? zone->getMultiSample() : nullptr;
    auto* keyZone = multiSample != nullptr ? findKeyZone (*multiSample, noiseKey) : nullptr;
    auto* sample = keyZone != nullptr ? keyZone->getSample() : nullptr;
    auto* source = sample != nullptr ? sample->getDataSource() : nullptr;
    // Each link of the chain is null when the one before it is, so a source that is not null
    // proves that the zone, multisample, key zone and sample used below exist too.
    if (source == nullptr || ! sample->isPlayable())
        return false;
    const auto channels = source->getNumChannels();
    if (channels != 1 && channels != 2)
        return false;

    record.kind = kind;
    record.speed = speed;
    record.source = source;
    record.start = source->getDataStart();
    record.length = source->getNumFrames();
    record.numChannels = channels;
    record.encoded = source->isEncoded();
    float offsets[2] {};
    keyZone->getLevelOffsets (offsets[0], offsets[1]);
    // Both channels get the same two key zone offsets, rounded to whole percent (12.6 becomes 13).
    // A mono sample leaves the second row at zero, and PCM that is not encoded leaves the
    // coefficients at zero.
    for (std::int32_t channel = 0; channel < channels; ++channel)
    {
        std::int32_t first = 0, second = 0;
        if (record.encoded)
            source->getCodecCoefficients (channel, first, second);
        auto& values = record.channelValues[static_cast<std::size_t> (channel)];
        values = { toInt16 (first), toInt16 (second), toInt16 (std::lround (offsets[0])), toInt16 (std::lround (offsets[1])) };
    }
    // Encoded data gets 0 even in a scrambled multisample; XOR with 0 changes nothing.
    record.scrambleWord = multiSample->hasScrambledPcm() && ! record.encoded ? pcmScrambleWord : 0;
    // A stored level of 100 with a gain of 1 gives 0.05.
    record.gain = static_cast<float> (zone->getLevel().getStoredInt()) * 0.0005f * gain;
    // The gain of channel 0 scales the whole record, for stereo samples as well.
    if (record.encoded)
        record.gain *= source->getChannelGain (0);
    return true;
}

} // namespace Corvane
