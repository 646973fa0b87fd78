#include "SampleBank/WaveSequenceVelocityZone.h"

#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"
#include "SampleBank/SampleBankOwner.h"

namespace Corvane
{
WaveSequenceVelocityZone::WaveSequenceVelocityZone (std::int32_t slotIndex)
    : StorableServerObject ("Wave Sequence"), index (slotIndex), sequencer ("Wave Sequence", slotIndex)
{
    addChild (&sequencer);
}

WaveSequenceVelocityZone::~WaveSequenceVelocityZone()
{
    // The member dies before the base detaches its children.
    if (const auto at = indexOfChild (&sequencer); at >= 0)
        removeChildrenInternal (at, 1, false);
}

bool WaveSequenceVelocityZone::hasReverseSample() const { return sequencer.hasReverseSamples(); }

bool WaveSequenceVelocityZone::needsStartCaches() const { return sequencer.hasStreamedSamples(); }

void WaveSequenceVelocityZone::activate (PoolObject::LoadStatusListener* tracker, bool force)
{
    if (auto* owner = MultiSampleSelectorParameterDescriptor::findSampleBankOwner (*this))
        sequencer.listenTo (owner->getSampleBankManager());

    if (force)
        sequencer.refreshSamples();
    else
        sequencer.registerSampleStarts (tracker);
}

void WaveSequenceVelocityZone::deactivate()
{
    // Each step gives back what it took, with its own offset and direction.
    sequencer.releaseSampleStarts (false);
    sequencer.listenTo (nullptr);
}

void WaveSequenceVelocityZone::writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    sequencer.writeToMessage (*message.mutable_wave_sequencer());
}

void WaveSequenceVelocityZone::readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    sequencer.readFromMessage (message.has_wave_sequencer() ? message.wave_sequencer() : ZubiProtocolMessage::WaveSequencer::default_instance());
}
} // namespace Corvane
