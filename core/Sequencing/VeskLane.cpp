/*
 * Turns the step events of a wave sequence into sample starts and level changes on the two voices
 * of a note. startSequence, continueSequence and updateStepOutput all lead to applyStep, which
 * sets the levels, builds a SamplePlayRecord with fillRecord and hands it to the voice services;
 * tick then keeps the levels following the timing lane's gains. getStepPlayRecord builds the same
 * kind of record on request, without touching levels or services. The sequence position and the
 * voice pair come in through RhythmicStepGeneratorSubRateParams rather than being kept in the
 * lane.
 */
#include "Sequencing/VeskLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/Voice.h"
#include "Voice/WaveSequenceVoiceServices.h"

#include <cmath>
#include <limits>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

namespace
{
constexpr std::uint32_t allBits = 0xffffffffu;

// Does nothing when the voice, its patch, the services or the output block is absent, so callers
// pass either voice of a pair unchecked. Without `restart` the flag is left as it is, not cleared,
// so a later level update does not cancel a restart that was already requested.
void setLevel (Voice* voice, float level, bool restart)
{
    if (auto* services = voice != nullptr && voice->getPatch() != nullptr ? voice->getPatch()->getWaveSequenceServices() : nullptr)
        if (auto* block = services->getOutputBlock (*voice))
        {
            const auto i = static_cast<std::size_t> (voice->getLane());
            block->level[i] = level;
            if (restart)
                block->restart[i] = allBits;
        }
}
} // namespace

VeskLane::VeskLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (usePitchLane, "Use Pitch Lane For Sample Select", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

const char* VeskLane::getDisplayNamePrefix() const { return "Sample Lane "; }

// One semitone is 65536, so 1.5 gives 98304 and a tiny negative offset such as -0.00001 becomes 0.
// The limits are compared as doubles before the cast, because converting an out-of-range double to
// an integer is undefined; 32768 semitones therefore gives the largest 32-bit value instead.
std::int32_t VeskLane::toFixedPitch (double semitones) noexcept
{
    const auto fixed = std::trunc (semitones * 65536.0);
    if (fixed >= static_cast<double> (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (fixed <= static_cast<double> (std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t> (fixed);
}

//==============================================================================
void VeskLane::startSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force)
{
    // Unforced, the voice has already started its first sample from the start step.
    if (force)
        stepList.startVoiceSequence (voices, lane, params);
    // Forced or not, the step is applied as a start: the active voice goes straight to full level
    // and the other voice to zero.
    applyStep (voices, lane, params, true);
}

void VeskLane::continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    applyStep (voices, lane, params, true);
}

void VeskLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    applyStep (voices, lane, params, false);
}

void VeskLane::tick (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params)
{
    if (const auto* pair = params.getVoicePair())
    {
        // The active voice takes the fade-in gain and the other one the fade-out gain. Neither
        // call requests a restart, since no new step begins here.
        setLevel (pair->getActive(), params.timing.fadeInGain, false);
        setLevel (pair->getOther(), params.timing.fadeOutGain, false);
    }
}

// Returns 0, meaning no transposition, when the switch is off, there is no generator or the
// generator has no pitch lane. `start` chooses the pitch lane's start step, for a note whose
// sequence is only beginning, over its current step.
float VeskLane::getPitchLaneValue (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool start)
{
    if (usePitchLane.getStoredInt() == 0 || params.generator == nullptr)
        return 0.0f;
    auto* pitch = dynamic_cast<PitchLane*> (params.generator->findLaneOfType (RhythmicStepGeneratorLaneType::pitch));
    if (pitch == nullptr)
        return 0.0f;
    return static_cast<float> (start ? pitch->getStartStepTranspose (voices, lane, params) : pitch->getCurrentStepTranspose (voices, lane, params));
}

// Only the octave is taken with its modulation; transpose, tune and start offset are the stored
// values. The caller supplies the trim, so that it can pass 0 to mute the step without changing
// anything else in the record.
void VeskLane::fillRecord (VeskStep& step, const SoundingVoiceVector* voices, std::int32_t lane, float trimGain, float pitchLaneValue,
                           SamplePlayRecord& record) const
{
    record.multiSample = step.getMultiSample();
    record.startOffset = step.getStartOffset().getStoredInt();
    record.reverse = step.getReverseOneShot().getStoredInt() != 0 ? 1 : 0;
    record.octave = SequenceControl::modulated (step.getOctave(), voices, lane);
    record.transpose = step.getTranspose().getStoredInt();
    record.tune = step.getTune().getStoredInt();
    record.trim = trimGain;
    record.pitchLaneValue = pitchLaneValue;
    record.channelSelect = step.getChannelSelect();
    record.fixedPitch = step.getFixedPitch().getStoredInt();
}

bool VeskLane::getStepPlayRecord (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                  SamplePlayRecord& record)
{
    if (stepList.getNumChildren() == 0)
        return false;

    const auto* pair = params.getVoicePair();
    // With no pair, or no more than one voice joined, the note is just beginning: the step list
    // runs its start and yields the step index. This is the same call that a forced startSequence
    // makes.
    if (pair == nullptr || pair->joined <= 1)
    {
        auto* step = stepList.getStep (stepList.startVoiceSequence (voices, lane, params));
        if (step == nullptr)
            return false;
        auto* timing = getTimingLane (params);
        const bool rest = timing != nullptr && timing->isRestAtNoteStart (voices, lane, params);
        // A rest at the note start still yields a complete record and returns true; it is only
        // muted through a trim of 0.
        fillRecord (*step, voices, lane, rest ? 0.0f : step->getVoiceTrim (voices, lane), getPitchLaneValue (voices, lane, params, true), record);
        return true;
    }

    // For a further voice of the note the sequence already has a position, so the current step is
    // read without starting the sequence again. Trim and pitch lane value are 0, which makes this
    // record a silent one.
    auto& position = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (position.step, voices, lane, params, &position.randomRow));
    if (step == nullptr)
        return false;
    fillRecord (*step, voices, lane, 0.0f, 0.0f, record);
    return true;
}

// Looks the step up through mapReportedStep with the random row already in the record, and leaves
// the record unchanged. A missing step allows the pitch lane.
bool VeskLane::allowsPitchLane (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const
{
    const auto& position = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapReportedStep (position.step, voices, lane, position.randomRow, params));
    return step == nullptr || step->getFixedPitch().getStoredInt() != 2;
}

void VeskLane::resetSampleVoicePair (RhythmicStepGeneratorSubRateParams& params)
{
    auto* pair = params.getVoicePair();
    if (pair == nullptr)
        return;
    // The services are looked up through the first voice and reset the pair as a whole. The levels
    // are cleared separately, so this also happens when no services are found.
    if (auto* services = getServices (pair->voices[0]))
        services->resetVoicePair (params);
    setLevel (pair->voices[0], 0.0f, false);
    setLevel (pair->voices[1], 0.0f, false);
}

// `start` separates the beginning of a sequence from a move to another step. Levels are set before
// the step and services are checked, so they change even when no sample can be started.
void VeskLane::applyStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool start)
{
    if (stepList.getNumChildren() == 0)
        return;
    const auto* pair = params.getVoicePair();
    if (pair == nullptr)
        return;

    auto* incoming = pair->getActive();
    auto* outgoing = pair->getOther();
    const bool rest = isOutputStepRest (params);
    // On a step change the outgoing voice begins at full level and the incoming one at the current
    // fade-in gain, from where tick carries on the crossfade. A start has nothing to fade from, so
    // it uses 0 and 1; a rest cuts the outgoing voice at once.
    setLevel (outgoing, start || rest ? 0.0f : 1.0f, false);
    setLevel (incoming, start ? 1.0f : params.timing.fadeInGain, true);

    auto* services = getServices (incoming);
    auto& position = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (position.step, voices, lane, params, &position.randomRow));
    if (step == nullptr || services == nullptr)
        return;

    const bool oscillator = services->hasSampleOscillator (*incoming);
    if (params.stepChangeCounter < 1)
    {
        // The voice started its first sample itself; only its multisample and trim follow.
        if (! rest && oscillator)
            services->updateSample (*incoming, step->getMultiSample(), step->getVoiceTrim (voices, lane));
        return;
    }

    SamplePlayRecord record;
    // A rest after the first step still goes through the whole sample change below, but with a
    // trim of 0.
    fillRecord (*step, voices, lane, rest ? 0.0f : step->getVoiceTrim (voices, lane), getPitchLaneValue (voices, lane, params, false), record);
    if (auto* flags = services->getSampleStartFlags (*incoming))
        (*flags)[static_cast<std::size_t> (incoming->getLane())] = allBits;
    services->handleSampleChange (*incoming, record);
    services->applyPlayRecordPitch (*incoming, record);
    if (oscillator)
    {
        // Octave, transpose and tune in cents add up to semitones: octave 1, transpose -2 and tune
        // 50 give 12 - 2 + 0.5 = 10.5, or 688128 in 16.16. The offset is set before startSample,
        // so the new sample begins with it.
        services->setSamplePitchOffset (*incoming, toFixedPitch (record.octave * 12.0 + record.transpose + record.tune * 0.01));
        services->startSample (*incoming, record);
    }
}

//==============================================================================
void VeskLane::writeToMessage (zpm::VeskLane& message)
{
    usePitchLane.writeToBoolParameterMessage (*message.mutable_use_pitch_lane_for_sample_select());
    writeSteps (*message.mutable_steps());
}

void VeskLane::readFromMessage (const zpm::VeskLane& message)
{
    usePitchLane.readFromBoolParameterMessage (message.use_pitch_lane_for_sample_select());
    readSteps (message.steps());
}

void VeskLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_vesk()); }

void VeskLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // A slot that holds another lane type resets this lane from the default message instead of
    // leaving the old switch and steps in place.
    readFromMessage (message.has_vesk() ? message.vesk() : zpm::VeskLane::default_instance());
}
} // namespace Corvane
