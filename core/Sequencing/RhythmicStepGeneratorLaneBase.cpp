/*
 * Gives value and timing lanes their common sequence handling, where each move of the step list is
 * followed by an update of the lane's output. The generator calls these methods with a voice lane
 * and its block, and positions and random state are kept in that block, not in the lane. Calls
 * that a lane need not answer are empty here. Static helpers shape transitions, draw random
 * numbers and find the voice or timing lane behind a block.
 */
#include "Sequencing/RhythmicStepGeneratorLaneBase.h"

#include "Performance/ProgramPatchBase.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/SequenceControlledStepList.h"
#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
// The slot number selects this lane's position record in every block, so it has to match the
// record the lane is meant to use.
RhythmicStepGeneratorLaneBase::RhythmicStepGeneratorLaneBase (const char* name, std::int32_t laneSlot, bool loopOnly)
    : ServerObject (name), sequenceControl ("Sequence Control", laneSlot, false, loopOnly)
{
    addChild (&sequenceControl);
}

const char* RhythmicStepGeneratorLaneBase::getDisplayNamePrefix() const { return ""; }

void RhythmicStepGeneratorLaneBase::noteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Prepares the sequence only; no step is chosen until startSequence or continueSequence.
    sequenceControl.handleNoteStart (voices, lane, params);
}

void RhythmicStepGeneratorLaneBase::startSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                   RhythmicStepGeneratorSubRateParams& params, bool)
{
    // The force flag is not needed here, as the generator has already cleared the started marks
    // for a forced start. The step list must exist: it is used without a test, here and in the
    // methods below.
    getSequenceControlledStepList()->startVoiceSequence (voices, lane, params);
    // The output follows the step, so it is updated only after the list has moved.
    updateStepOutput (voices, lane, params);
}

// Nothing to do by default: the generator has already copied the predecessor's records into the
// block.
void RhythmicStepGeneratorLaneBase::continueSequence (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams&) {}

SequenceControlledStepList* RhythmicStepGeneratorLaneBase::getStepListForSequence() { return getSequenceControlledStepList(); }

void RhythmicStepGeneratorLaneBase::advanceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // The list may pass over steps, so the new step need not be the next one in number.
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
    // The reset is only marked here, not carried out, so changing a setting does not itself move a
    // sounding sequence.
    sequenceControl.markResetPending();
    getSequenceControlledStepList()->setMasterUsage (useMaster);
}

ServerObject* RhythmicStepGeneratorLaneBase::getStepGroup() { return getSequenceControlledStepList()->getStepGroup(); }

std::int32_t RhythmicStepGeneratorLaneBase::getStepCount() { return getSequenceControlledStepList()->getStepCount(); }

void RhythmicStepGeneratorLaneBase::writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane&) {}
void RhythmicStepGeneratorLaneBase::readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane&) {}

// A lane setting from linearCurve to logarithmicCurve overrides the steps, and 4 leaves the choice
// to each step. With 4, a step's exponential or logarithmic setting is kept, none stays none and
// any other value becomes linear. The range test relies on the order of the curve constants.
std::int32_t RhythmicStepGeneratorLaneBase::selectTransitionCurve (std::int32_t laneSetting, std::int32_t stepSetting) noexcept
{
    if (laneSetting >= linearCurve && laneSetting <= logarithmicCurve)
        return laneSetting;
    if (laneSetting != 4)
        return noCurve;
    if (stepSetting == noCurve)
        return noCurve;
    return stepSetting == exponentialCurve || stepSetting == logarithmicCurve ? stepSetting : linearCurve;
}

// For g from 0 to 1 the three curves run from 0 to 1 and differ in between: at 0.5 linear gives
// 0.5, exponential 0.25 and logarithmic 1 - 0.25 = 0.75. No curve, or an unknown one, gives 0
// throughout.
float RhythmicStepGeneratorLaneBase::applyTransitionCurve (std::int32_t curve, float g) noexcept
{
    switch (curve)
    {
        case linearCurve: return g;
        case exponentialCurve: return g * g;
        case logarithmicCurve: return 1.0f - (g - 1.0f) * (g - 1.0f);
        default: return 0.0f;
    }
}

float RhythmicStepGeneratorLaneBase::drawBipolar (RhythmicStepGeneratorSubRateParams& params) noexcept
{
    // The same step as RandomStepOrderPool::nextRandom, on the first word only, so each draw also
    // moves on whatever else uses this state. The unsigned product wraps around, which is
    // intended.
    params.randomState[0] = params.randomState[0] * 196314165u + 907633515u;
    // Read as signed and divided by 2^31, the word falls between -1 and 1: a state of 0 steps to
    // 907633515 and gives about 0.4227.
    return static_cast<float> (static_cast<std::int32_t> (params.randomState[0])) * (1.0f / 2147483648.0f);
}

Voice* RhythmicStepGeneratorLaneBase::getTargetVoice (const SoundingVoiceVector* voices, std::int32_t lane,
                                                             const RhythmicStepGeneratorSubRateParams& params) noexcept
{
    // A voice pair in the block takes precedence over the vector, so its active voice is used even
    // when voices are passed in. The result is null when there is neither.
    if (const auto* pair = params.getVoicePair())
        return pair->getActive();
    return voices != nullptr ? const_cast<Voice*> (&voices->getVoice (lane)) : nullptr;
}

WaveSequenceVoiceServices* RhythmicStepGeneratorLaneBase::getServices (const Voice* voice) noexcept
{
    // Both the voice and its patch may be missing, so the result of getTargetVoice can be passed
    // in directly.
    return voice != nullptr && voice->getPatch() != nullptr ? voice->getPatch()->getWaveSequenceServices() : nullptr;
}

TimingLane* RhythmicStepGeneratorLaneBase::getTimingLane (const RhythmicStepGeneratorSubRateParams& params) noexcept
{
    // The engine side only reads the generator's tree.
    return params.generator != nullptr ? &const_cast<RhythmicStepGenerator*> (params.generator)->getTimingLane() : nullptr;
}

bool RhythmicStepGeneratorLaneBase::isOutputStepRest (const RhythmicStepGeneratorSubRateParams& params)
{
    auto* timing = getTimingLane (params);
    // A block without a generator has no timing lane and counts as not resting.
    return timing != nullptr && timing->isOutputStepRest (params);
}

SequenceControlledStepList* RhythmicStepGeneratorLaneBase::setMasterSequenceControl (SequenceControl* master)
{
    auto* list = getSequenceControlledStepList();
    // The pointer is only kept, not owned; the generator's master control has to outlive this
    // lane's list.
    list->setMasterSequenceControlPointer (master);
    return list;
}
} // namespace Corvane
