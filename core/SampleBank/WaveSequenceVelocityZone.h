#pragma once

#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "Storage/StorableServerObject.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <cstdint>

namespace Corvane
{
/** A velocity zone that plays a wave sequence. It stores only its sequencer, so Level, Detune and
    the velocity range come back as their defaults after a save and load.

    Stand-in: keeps the stored sequencer as it was read, until the wave sequencer object exists
    as the zone's child and answers for its sample lane's steps. */
class WaveSequenceVelocityZone
    : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet_VelocityZone, MultiSampleSetVelocityZoneBase, 0>
{
public:
    /** A zone named "Wave Sequence" for the slot at this index. */
    explicit WaveSequenceVelocityZone (std::int32_t index);

    /** "Wave Sequence Zone ". */
    const char* defaultName() const override { return "Wave Sequence Zone "; }

    /** Writes the sequencer (and so sets the zone's kind). */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;
    /** Reads the sequencer; a missing one reads as the default sequencer. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;

    /** The index of the slot that holds the zone. */
    std::int32_t getIndex() const noexcept { return index; }

private:
    std::int32_t index;
    ZubiProtocolMessage::WaveSequencer sequencer;
};
} // namespace Corvane
