#include "SampleBank/WaveSequenceVelocityZone.h"

namespace Corvane
{
WaveSequenceVelocityZone::WaveSequenceVelocityZone (std::int32_t slotIndex) : StorableServerObject ("Wave Sequence"), index (slotIndex)
{
}

void WaveSequenceVelocityZone::writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    *message.mutable_wave_sequencer() = sequencer;
}

void WaveSequenceVelocityZone::readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    sequencer = message.has_wave_sequencer() ? message.wave_sequencer() : ZubiProtocolMessage::WaveSequencer();
}
} // namespace Corvane
