#include "Sequencing/RhythmicStepGeneratorLaneBase.h"

#include "Sequencing/SequenceControlledStepList.h"

namespace Corvane
{
RhythmicStepGeneratorLaneBase::RhythmicStepGeneratorLaneBase (const char* name, std::int32_t laneSlot, bool loopOnly)
    : ServerObject (name), sequenceControl ("Sequence Control", laneSlot, false, loopOnly)
{
    addChild (&sequenceControl);
}

const char* RhythmicStepGeneratorLaneBase::getDisplayNamePrefix() const { return ""; }

void RhythmicStepGeneratorLaneBase::noteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    sequenceControl.handleNoteStart (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::startSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                   RhythmicStepGeneratorSubRateParams& params, bool)
{
    getSequenceControlledStepList()->startVoiceSequence (voices, lane, params);
    updateStepOutput (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::continueSequence (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}

SequenceControlledStepList* RhythmicStepGeneratorLaneBase::getStepListForSequence() { return getSequenceControlledStepList(); }

void RhythmicStepGeneratorLaneBase::advanceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    getSequenceControlledStepList()->advanceToPlayableStep (voices, lane, params);
    updateStepOutput (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::setStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                             std::int32_t step)
{
    getSequenceControlledStepList()->setVoiceStep (voices, lane, params, step);
    updateStepOutput (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::restartSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                     RhythmicStepGeneratorSubRateParams& params)
{
    getSequenceControlledStepList()->restartVoiceSequence (voices, lane, params);
    updateStepOutput (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::gateEnded (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}
void RhythmicStepGeneratorLaneBase::tick (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}
void RhythmicStepGeneratorLaneBase::updateStepOutput (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}

void RhythmicStepGeneratorLaneBase::markSequenceChanged (std::uint8_t useMaster)
{
    sequenceControl.markResetPending();
    getSequenceControlledStepList()->setMasterUsage (useMaster);
}

ServerObject* RhythmicStepGeneratorLaneBase::getStepGroup() { return getSequenceControlledStepList()->getStepGroup(); }

std::int32_t RhythmicStepGeneratorLaneBase::getStepCount() { return getSequenceControlledStepList()->getStepCount(); }

void RhythmicStepGeneratorLaneBase::writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane&) {}
void RhythmicStepGeneratorLaneBase::readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane&) {}

SequenceControlledStepList* RhythmicStepGeneratorLaneBase::setMasterSequenceControl (SequenceControl* master)
{
    auto* list = getSequenceControlledStepList();
    list->setMasterSequenceControlPointer (master);
    return list;
}
} // namespace Corvane
