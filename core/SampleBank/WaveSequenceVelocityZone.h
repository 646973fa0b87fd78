#pragma once

#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Storage/StorableServerObject.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <cstdint>

namespace Corvane
{
/** A velocity zone that plays a wave sequence: its wave sequencer is its child and its only
    stored content, so Level, Detune and the velocity range come back as their defaults after a
    save and load. The zone's sample questions and start caches go to the sequencer's Sample lane. */
class WaveSequenceVelocityZone
    : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet_VelocityZone, MultiSampleSetVelocityZoneBase, 0>
{
public:
    /** A zone named "Wave Sequence" for the slot at this index, with its sequencer. */
    explicit WaveSequenceVelocityZone (std::int32_t index);
    /** Detaches the sequencer before it dies. */
    ~WaveSequenceVelocityZone() override;

    /** "Wave Sequence Zone ". */
    const char* defaultName() const override { return "Wave Sequence Zone "; }
    /** True when a step has a reverse sample. */
    bool hasReverseSample() const override;
    /** True when a step's multisample lives in a streamed bank. */
    bool needsStartCaches() const override;
    /** Forced: the steps look their multisamples up again; else they take their start caches.
        While active, the sequencer hears of banks that go. */
    void activate (PoolObject::LoadStatusListener* tracker, bool force) override;
    /** The steps give their start caches back; the sequencer stops listening for banks. */
    void deactivate() override;

    /** Writes the sequencer (and so sets the zone's kind). */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;
    /** Reads the sequencer; a missing one reads as an empty sequencer message. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;

    /** The index of the slot that holds the zone. */
    std::int32_t getIndex() const noexcept { return index; }
    /** The zone's wave sequencer. */
    VeskWaveSequencer& getWaveSequencer() noexcept { return sequencer; }

private:
    std::int32_t index;
    VeskWaveSequencer sequencer;
};
} // namespace Corvane
