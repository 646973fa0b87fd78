#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
class SoundingVoiceVector;

/** A step of the Volume lane: its level ("Volume", -85.0 to +6.0 dB or minus infinity). */
class VolumeStep : public StorableServerObject<ZubiProtocolMessage::VolumeStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step at 0.0 dB. */
    explicit VolumeStep (const char* name);

    /** Writes "Volume" and "Probability". */
    void writeToMessage (ZubiProtocolMessage::VolumeStep& message) override;
    /** Reads "Volume"; "Probability" only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::VolumeStep& message) override;

    /** The linear gain of "Volume" for one voice lane, routings included: 10^(tenths / 200), 0 at minus infinity. */
    float getVoiceGain (const SoundingVoiceVector* voices, std::int32_t lane) const;

    /** "Volume". */
    IntParameter& getVolume() noexcept { return volume; }

private:
    IntParameter volume;
};
} // namespace Corvane
