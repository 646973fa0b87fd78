/*
 * Turns the current step of a pitch lane into a semitone offset for a voice. A step change adds
 * transpose and tune, applies the shape, corrects the result to the scale and writes it to the
 * pitch slot of the target voice; ticks repeat this only while the shape is in use. The position
 * and random row come from the lane's record in the params, and sequenceControl maps that position
 * to a step. The Sample lane can veto the output.
 */
#include "Sequencing/PitchLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/VeskLane.h"
#include "Voice/Voice.h"
#include "Voice/WaveSequenceVoiceServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

PitchLane::PitchLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (useScale, "Use Scale", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (baseKey, "Base Key", &GenericDescriptors::nonModulatableKeySignature(), Value::makeInt (0), 1);
    // The value is a row index into scaleOffsets, so the initial 0 selects the Major row.
    addParameter (scaleType, "Scale Type", &WaveSequencingDescriptors::pitchLaneScaleType(), Value::makeInt (0), 1);
}

const char* PitchLane::getDisplayNamePrefix() const { return "Pitch Lane "; }

// clang-format off
const std::array<std::array<std::int8_t, 12>, 26> PitchLane::scaleOffsets { {
    { 0, -1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 },      // Major
    { 0, -1, 0, 0, -1, 0, 1, 0, 0, -1, 0, -1 },   // Minor
    { 0, -1, 0, 1, 0, 0, 1, 0, 0, -1, 1, 0 },     // Hrmnic Maj
    { 0, -1, 0, 0, -1, 0, 1, 0, 0, -1, 1, 0 },    // Hrmnic Min
    { 0, -1, 0, 0, -1, 0, 1, 0, 1, 0, 1, 0 },     // Melodic Min
    { 0, -1, 0, 0, -1, 0, 1, 0, 1, 0, 0, -1 },    // Dorian
    { 0, 0, 1, 0, 1, 0, 1, 0, 0, -1, 0, -1 },     // Phrygian
    { 0, -1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0 },      // Lydian
    { 0, -1, 0, 1, 0, 0, 1, 0, 1, 0, 0, -1 },     // Mixolydian
    { 0, 0, 1, 0, 1, 0, 0, -1, 0, -1, 0, -1 },    // Locrian
    { 0, -1, 0, -1, 0, -1, 1, 0, -1, 0, -1, -2 }, // Penta Maj
    { 0, -1, 1, 0, -1, 0, -1, 0, -1, 1, 0, -1 },  // Penta Min
    { 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0 },   // Diminished
    { 0, -1, 0, 0, 1, 0, 0, -1, 0, -1, 0, -1 },   // Half Dim
    { 0, -1, 1, 0, 0, -1, 1, 0, 0, -1, 1, 0 },    // Augmented
    { 0, -1, 0, 1, 0, 1, 0, 1, 0, 1, 0, -1 },     // Whole Tone
    { 0, 0, -1, 1, 0, 1, 0, 0, -1, 1, 0, -1 },    // Tritone
    { 0, -1, 1, 0, -1, 0, 0, 0, -1, 1, 0, -1 },   // Blues
    { 0, -1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0 },      // Bebop Dom
    { 0, 0, -1, 1, 0, 0, 1, 0, 0, -1, 1, 0 },     // Flamenco
    { 0, -1, 0, 0, -1, 1, 0, 0, 0, -1, 0, -1 },   // Romani
    { 0, -1, 0, 0, -1, 1, 0, 0, 0, -1, 1, 0 },    // Hungarian
    { 0, 0, -1, 1, 0, 0, 0, -1, 0, -1, 1, 0 },    // Persian
    { 0, -1, 1, 0, 0, 0, 1, 0, -1, 0, -1, -2 },   // Harmonics
    { 0, -1, 0, 1, 0, 1, 0, 0, 1, 0, 0, -1 },     // Acoustic
    { 0, 0, -1, 1, 0, 1, 0, 1, 0, 1, 1, 0 },      // Enigmatic
} };
// clang-format on

float PitchLane::getStepPitch (PitchStep& step, const SoundingVoiceVector* voices, std::int32_t lane)
{
    // The sum is built in 64 bits so that it cannot overflow before the clamp. Transpose 2 with
    // tune 50 gives 131072 + 32768 = 163840, which is 2.5 semitones.
    const auto transpose = static_cast<std::int64_t> (SequenceControl::modulated (step.getTranspose(), voices, lane));
    const auto tune = static_cast<std::int64_t> (static_cast<double> (SequenceControl::modulated (step.getTune(), voices, lane)) * 0.01 * 65536.0);
    const auto sum = transpose * 65536 + tune;
    const auto limited = std::clamp<std::int64_t> (sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return static_cast<float> (limited);
}

// The note matters because the scale applies to the sounding key, not to the offset alone. With
// pitch 163840 (2.5 semitones), note 60, base key 0 and the Major row, n rounds to 3, k is 63 % 12
// = 3, and the row adds 1, giving 3.5 semitones.
float PitchLane::quantise (float pitch, std::int32_t note, std::int32_t baseKey, std::int32_t scale) noexcept
{
    const auto n = static_cast<std::int32_t> (std::round (std::trunc (pitch) / 65536.0f));
    auto k = (n + note - baseKey) % 12;
    // The remainder is negative when the base key lies above note + n: a sum of -1 gives -1, which
    // must become 11 to index the row.
    if (k < 0)
        k += 12;
    // A scale index outside the table uses the nearest end row instead of reading past it.
    const auto& row = scaleOffsets[static_cast<std::size_t> (std::clamp (scale, 0, 25))];
    return pitch + static_cast<float> (row[static_cast<std::size_t> (k)]) * 65536.0f;
}

void PitchLane::writePitch (Voice* voice, float pitch)
{
    // The slot is that of the target voice's own lane, which need not be the lane used for
    // modulation. Without services or a pitch block nothing is written.
    if (auto* services = getServices (voice))
        if (auto* block = services->getPitchBlock (*voice))
            (*block)[static_cast<std::size_t> (voice->getLane())] = std::trunc (pitch) / 65536.0f;
}

bool PitchLane::isSilenced (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Without a generator or a Sample lane there is nothing to veto the pitch, so the lane counts
    // as audible. The cast also yields null when the lookup finds no lane.
    if (params.generator == nullptr)
        return false;
    auto* sample = dynamic_cast<VeskLane*> (params.generator->findLaneOfType (RhythmicStepGeneratorLaneType::sample));
    return sample != nullptr && ! sample->allowsPitchLane (voices, lane, params);
}

void PitchLane::apply (PitchStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto* voice = getTargetVoice (voices, lane, params);
    if (voice == nullptr)
        return;
    // The order matters: the shape scales the raw pitch first, so the scale correction sees the
    // pitch that will really sound. Shaping afterwards could move a corrected pitch off the scale
    // again.
    auto pitch = getStepPitch (step, voices, lane);
    if (useShape.getStoredInt() != 0)
        pitch *= params.shapeValue;
    if (useScale.getStoredInt() != 0)
        pitch = quantise (pitch, voice->getNote(), baseKey.getStoredInt(), scaleType.getStoredInt());
    writePitch (voice, pitch);
}

void PitchLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // A silenced step returns before the mapping, so the voice's pitch slot and the record's
    // random row are left as they were.
    if (isSilenced (voices, lane, params))
        return;
    // The record is taken by mutable reference because mapRandomOrder receives the address of its
    // random row.
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    if (auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow)))
        apply (*step, voices, lane, params);
}

void PitchLane::continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    updateStepOutput (voices, lane, params);
}

void PitchLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // With the shape off, the pitch written at the step change stands until the next step, so
    // later modulation of transpose or tune is not heard within the step.
    if (useShape.getStoredInt() == 0 || isSilenced (voices, lane, params))
        return;
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // Uses the reporting form of the mapping, which gets the random row by value, so a tick leaves
    // the record unchanged while it finds the step again.
    if (auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params)))
        apply (*step, voices, lane, params);
}

std::int32_t PitchLane::getStartStepTranspose (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Returns whole semitones of the modulated transpose only; tune, shape, scale and the Sample
    // lane's veto play no part.
    auto* step = stepList.getStep (stepList.startVoiceSequence (voices, lane, params));
    return step != nullptr ? SequenceControl::modulated (step->getTranspose(), voices, lane) : 0;
}

std::int32_t PitchLane::getCurrentStepTranspose (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // Goes through the same mapping as updateStepOutput, including write access to the random row,
    // so this query is not free of side effects on the record.
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow));
    return step != nullptr ? SequenceControl::modulated (step->getTranspose(), voices, lane) : 0;
}

void PitchLane::writeToMessage (zpm::PitchLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
    useScale.writeToBoolParameterMessage (*message.mutable_use_scale());
    baseKey.writeToIntParameterMessage (*message.mutable_base_key());
    scaleType.writeToIntParameterMessage (*message.mutable_scale_type());
}

void PitchLane::readFromMessage (const zpm::PitchLane& message)
{
    // "Use Shape" is read even when its field is absent, while the three scale settings keep their
    // current values unless the message carries them.
    useShape.readFromBoolParameterMessage (message.use_shape());
    if (message.has_use_scale())
        useScale.readFromBoolParameterMessage (message.use_scale());
    if (message.has_base_key())
        baseKey.readFromIntParameterMessage (message.base_key());
    if (message.has_scale_type())
        scaleType.readFromIntParameterMessage (message.scale_type());
    readSteps (message.steps());
}

void PitchLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_pitch()); }

void PitchLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // For another lane case the default instance is read: it has none of the optional scale
    // fields, so those settings stay unchanged.
    readFromMessage (message.has_pitch() ? message.pitch() : zpm::PitchLane::default_instance());
}
} // namespace Corvane
