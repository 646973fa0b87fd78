#pragma once

#include "SampleBank/MultiSampleSet.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.pb.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class MultiSampleBase;
class MultiSampleKeyZoneBase;
class MultiSampleSetVelocityZoneBase;
class SampleDataSourceBase;

/** The noise of the piano's damper pedal: a sample from "MultiSample Set On" when the pedal goes
    down past 80, from "MultiSample Set Off" when it comes back up, played at the speed of the
    pedal's move. */
class RvxDamperNoiseOsc : public StorableServerObject<ZubiProtocolMessage::RvxDamperNoiseOsc, ServerObject, 0>
{
public:
    /** The damper value from which the pedal counts as down. */
    static constexpr std::int32_t downThreshold = 80;

    /** The damper state of one voice. */
    struct DamperState
    {
        bool damperDown = false;          ///< whether the pedal was down at the last update
        std::uint8_t lastDamperValue = 0; ///< the damper value at the last update
    };

    /** What the piano voice model plays for one damper noise. */
    struct TriggerRecord
    {
        std::int32_t kind = 0;                       ///< 0 none, 1 pedal pressed, 2 pedal released
        std::int32_t speed = 0;                      ///< the pedal's move, used as the velocity
        const SampleDataSourceBase* source = nullptr; ///< the sample data
        std::uint32_t start = 0;                     ///< first frame
        std::uint32_t length = 0;                    ///< frames
        std::int32_t numChannels = 0;                ///< 1 or 2
        bool encoded = false;                        ///< encoded format with per-channel coefficients
        /** Per channel: the two codec coefficients of the sample, then the key zone's two level offsets in percent. */
        std::array<std::array<std::int16_t, 4>, 2> channelValues {};
        std::uint16_t scrambleWord = 0;              ///< word XORed into scrambled 16-bit PCM, or 0
        float gain = 0.0f;                           ///< the velocity zone's level x 0.0005 x the gain asked
    };

    /** "Damper Noise Osc" with its two empty sets. */
    explicit RvxDamperNoiseOsc (const char* name = "Damper Noise Osc");
    /** Detaches the member sets. */
    ~RvxDamperNoiseOsc() override;

    /** Writes the two sets. */
    void writeToMessage (ZubiProtocolMessage::RvxDamperNoiseOsc& message) override;
    /** Reads the two sets (a missing one as the empty set). */
    void readFromMessage (const ZubiProtocolMessage::RvxDamperNoiseOsc& message) override;

    /** Takes the damper value of a voice's channel (0..127) as the state. */
    static void initDamperState (DamperState& state, std::int32_t damperValue) noexcept;
    /** As initDamperState, and clears the record. */
    static void clearDamperNoise (DamperState& state, std::int32_t damperValue, TriggerRecord& record) noexcept;
    /** Triggers a noise when the pedal crossed 80 since the last update; answers whether it did. */
    bool updateDamperNoise (DamperState& state, std::int32_t damperValue, TriggerRecord& record, float pressGain, float releaseGain) const;
    /** The first zone of the kind's set ("On" for 1, "Off" for 2) that takes the speed as its velocity, or null. */
    virtual MultiSampleSetVelocityZoneBase* findTriggerZone (std::int32_t kind, std::int32_t speed) const;
    /** Fills the record from a zone for a pedal move; false (record cleared) when nothing plays. */
    static bool fillTrigger (MultiSampleSetVelocityZoneBase* zone, std::int32_t kind, std::int32_t speed, float gain, TriggerRecord& record);
    /** The key zone that holds `key`, searched outward from where it is expected; null when none does. */
    static MultiSampleKeyZoneBase* findKeyZone (MultiSampleBase& multiSample, std::int32_t key);

    /** "MultiSample Set On". */
    MultiSampleSet& getSetOn() noexcept { return setOn; }
    /** "MultiSample Set Off". */
    MultiSampleSet& getSetOff() noexcept { return setOff; }

private:
    MultiSampleSet setOn { "MultiSample Set On" };
    MultiSampleSet setOff { "MultiSample Set Off" };
};
} // namespace Corvane
