/*
 * Presents a rhythmic step generator as a five-point vector envelope. The constructor builds one
 * Vector EG lane and five timing steps; after that childValueChanged carries each change of the
 * classic mode, loop type or repeat count into the generator's sequence controls. The timing lane
 * and the Vector EG lane are given the same loop settings, so that both run through the same
 * points. On release both leave the loop for point 4. The static cornerVolumes functions stand
 * apart from this: they turn a vector position into four layer volumes and touch no member.
 */
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Database/SoundDatabase.pb.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/SequenceControl.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"
#include "Voice/Voice.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
namespace T = RhythmicStepGeneratorLaneType;

// "0->3", "1->3", "2->3", "0<->3", "1<->3" as the generator's loop type and loop start step.
constexpr std::array<std::array<std::int32_t, 2>, 5> loopTypeMapping { { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 } } };

void storeQuietly (ServerObject& parameter, std::int32_t value) { parameter.storeValue (Value::makeInt (value)); }
} // namespace

// Its trigger never has "Trigger At Note-On": the envelope always starts with its notes.
ClassicVectorEG::ClassicVectorEG (ModulationContext* context, std::int32_t tickCount, const char* objectName)
    : StorableServerObject (objectName, tickCount, context, false)
{
    // The Vector EG, gate and shape types are limited to one lane each, so looking up the Vector
    // EG lane by type can't be ambiguous.
    auto& lanes = getValueLanes();
    lanes.setMaxLanesOfType (T::off, 16);
    for (auto type : { T::vectorEG, T::gate, T::shape })
        lanes.setMaxLanesOfType (type, 1);
    // The lane has to exist before the loop defaults are stored below, because
    // forEachLoopedSequence skips a missing one without a word.
    addLaneOfType (T::vectorEG);
    lanes.setPriorities (priorityTableA);
    // Five steps give points 0..4: the loop ends at 3 and the sequence at 4, which is also the
    // release point.
    getTimingLane().getStepList().createChildren (-1, 5, ChangeType::direct);

    // These defaults equal entry 0 of loopTypeMapping. applyLoopType later changes just the loop
    // type and the start step, so the loop end of 3 and the end step of 4 set here serve all five
    // loop types.
    forEachLoopedSequence ([] (SequenceControl& control) {
        storeQuietly (control.getLoopTypeParameter(), 0);
        storeQuietly (control.getLoopStartStepParameter(), 0);
        storeQuietly (control.getLoopEndStepParameter(), 3);
        storeQuietly (control.getEndStepParameter(), 4);
    });

    addParameter (name, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (timeTempoMode, "Time/Tempo Mode", &ModulatorDescriptors::vectorEnvelopeModes(), Value::makeInt (0), 1);
    addParameter (loopType, "Loop Type", &ModulatorDescriptors::vectorEnvelopeLoopType(), Value::makeInt (0), 1);
    addParameter (loopRepeatCount, "Loop Repeat Count", &ModulatorDescriptors::vectorEnvelopeLoopRepeat(), Value::makeInt (0), 1);
    addParameter (volumeControl, "Volume Control", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (volumeMode, "Volume Mode", &ModulatorDescriptors::vectorEnvelopeVolumeMode(), Value::makeInt (loud), 1);
    // Brings the timing lane in line with the starting mode; later changes reach it through
    // childValueChanged.
    getTimingLane().getModeParameter().setValue (Value::makeInt (timeTempoMode.getStoredInt()), ChangeType::direct);
}

// Calls the function for the timing lane and then for the Vector EG lane if there is one. Loop
// settings should go through here, since a change made to one of the two alone would let their
// loops drift apart.
template <typename Function>
void ClassicVectorEG::forEachLoopedSequence (Function&& function)
{
    function (getTimingLane().getSequenceControl());
    if (auto* lane = findLaneOfType (T::vectorEG))
        function (lane->getSequenceControl());
}

const char* ClassicVectorEG::getModulatorTypeName() const { return "Classic Vector EG"; }
const char* ClassicVectorEG::getDisplayTypeName() const { return "Vector EG"; }
std::int32_t ClassicVectorEG::getKind() const { return 1; }
bool ClassicVectorEG::hasOutput (std::int32_t outputIndex) const { return outputIndex >= 0 && outputIndex < 4; }

std::string ClassicVectorEG::getOutputName (std::int32_t outputIndex) const
{
    // The index is tested before the array is read; anything outside 0..3 gives an empty name.
    static constexpr std::array<const char*, 4> names { " X+", " X-", " Y+", " Y-" };
    return outputIndex >= 0 && outputIndex < 4 ? names[static_cast<std::size_t> (outputIndex)] : "";
}

std::int32_t ClassicVectorEG::getDatabaseDataType() const { return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_CLASSIC_VECTOR_EG; }
std::int32_t ClassicVectorEG::getGeneratorKind() const { return 1; }

void ClassicVectorEG::releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& block)
{
    // The cast is unchecked, so the block must be the one that belongs to this generator. Calling
    // the virtual release keeps an override in the path of voice releases too.
    release (voice.getVoiceVector(), static_cast<RhythmicStepGeneratorSubRateParams&> (block), voice.getLane());
}

void ClassicVectorEG::release (const ModulationSourceData& data, RhythmicStepGeneratorSubRateParams& params, std::int32_t lane)
{
    constexpr std::int32_t releasePoint = 4;
    // Point 4 lies beyond the loop end of 3, so the jump takes the lane out of the loop's range.
    forwardStepEvent (data.getVoiceVector(), lane, params, releasePoint);
    // No loop pass may bring the run back once its note is up.
    auto& timing = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    timing.repeatsLeft = 0;
    timing.inLoop = 0;
}

// The test for 127 must come before the clamp, which would otherwise turn endless into 100 passes.
// For example, 5 stays 5, 110 becomes 100, 127 becomes 101 and -1 becomes 0.
std::int32_t ClassicVectorEG::generatorLoopRepeatCount (std::int32_t classicCount) noexcept
{
    // The generator's own range ends at 101 ("Inf"); anything it would read as endless must be "Inf".
    if (classicCount >= 127)
        return 101;
    return std::clamp (classicCount, 0, 100);
}

void ClassicVectorEG::applyLoopType()
{
    // The clamp keeps the index inside the table, so a stored 9 acts as 4. Loop type 3, "0<->3",
    // yields { 1, 0 }: loop type 1 starting at step 0.
    const auto& mapping = loopTypeMapping[static_cast<std::size_t> (std::clamp (loopType.getStoredInt(), 0, 4))];
    forEachLoopedSequence ([&mapping] (SequenceControl& control) {
        storeQuietly (control.getLoopTypeParameter(), mapping[0]);
        storeQuietly (control.getLoopStartStepParameter(), mapping[1]);
    });
}

void ClassicVectorEG::applyLoopRepeatCount()
{
    const auto count = generatorLoopRepeatCount (loopRepeatCount.getStoredInt());
    forEachLoopedSequence ([count] (SequenceControl& control) { storeQuietly (control.getLoopRepeatCountParameter(), count); });
}

void ClassicVectorEG::childValueChanged (Object* child, std::int32_t changeType)
{
    // The base class handles the change first, then the matching control is mapped. Volume Control
    // and Volume Mode have no branch, as neither is copied into the generator.
    StorableServerObject::childValueChanged (child, changeType);
    if (child == &timeTempoMode)
        getTimingLane().getModeParameter().setValue (Value::makeInt (timeTempoMode.getStoredInt()), ChangeType::direct);
    else if (child == &loopType)
        applyLoopType();
    else if (child == &loopRepeatCount)
        applyLoopRepeatCount();
}

std::array<float, 4> ClassicVectorEG::cornerVolumes (const ModulatorBaseSubRateParams& params, std::int32_t mode) noexcept
{
    // Output 0 is X+ and output 2 is Y+; the first value of each serves as x and y.
    return cornerVolumes (params.outputs[0].value[0], params.outputs[2].value[0], mode);
}

std::array<float, 4> ClassicVectorEG::cornerVolumes (float x, float y, std::int32_t mode) noexcept
{
    // Turns the position by 45 degrees into u and v, each 0..2, so that the four corners become
    // the ends of a bilinear mix. The weights add up to 1. At x = 1, y = 0, u is 2 and v is 0,
    // which gives X+ the full 1 and the others 0; the centre gives 0.25 to each. The clamp matters
    // where both axes are large: x = y = 1 gives u = 2, v = 1, so X+ and Y+ get 0.5 each.
    const auto u = std::clamp (x + y, -1.0f, 1.0f) + 1.0f;
    const auto v = std::clamp (y - x, -1.0f, 1.0f) + 1.0f;
    std::array<float, 4> weights { (2.0f - v) * u * 0.25f, (2.0f - u) * v * 0.25f, u * v * 0.25f, (2.0f - u) * (2.0f - v) * 0.25f };
    // Smooth uses the plain weights; any other mode value falls through to the loud curve.
    if (mode == smooth)
        return weights;
    for (auto& w : weights)
    {
        // The polynomial approximates sin(t * pi / 2) with t the root of the weight. It leaves 0
        // and 1 practically in place and lifts what lies between: the centre's 0.25 gives t = 0.5
        // and a volume of about 0.707.
        const auto t = std::clamp (std::sqrt (w), 0.0f, 1.0f);
        const auto t2 = t * t;
        w = t * (1.5710428f + t2 * (-0.6460654f + t2 * (0.07970513f - 0.0046824883f * t2)));
    }
    return weights;
}

void ClassicVectorEG::writeToMessage (ZubiProtocolMessage::ClassicVectorEG& message)
{
    message.set_name (name.getStoredValue());
    RhythmicStepGenerator::writeToMessage (*message.mutable_rhythmic_step_generator());
    timeTempoMode.writeToIntParameterMessage (*message.mutable_mode());
    loopType.writeToIntParameterMessage (*message.mutable_loop_type());
    loopRepeatCount.writeToIntParameterMessage (*message.mutable_loop_repeat_count());
    volumeControl.writeToBoolParameterMessage (*message.mutable_volume_control());
    volumeMode.writeToIntParameterMessage (*message.mutable_volume_mode());
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void ClassicVectorEG::readFromMessage (const ZubiProtocolMessage::ClassicVectorEG& message)
{
    name.setValue (Value::makeText (message.name()), ChangeType::direct);
    // The generator is read before the classic controls, so that what those push into it through
    // childValueChanged isn't overwritten by the generator's own message.
    RhythmicStepGenerator::readFromMessage (message.rhythmic_step_generator());
    timeTempoMode.readFromIntParameterMessage (message.mode());
    loopType.readFromIntParameterMessage (message.loop_type());
    loopRepeatCount.readFromIntParameterMessage (message.loop_repeat_count());
    volumeControl.readFromBoolParameterMessage (message.volume_control());
    volumeMode.readFromIntParameterMessage (message.volume_mode());
    setUuid (message.copied_from_uuid());
}

void ClassicVectorEG::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_classic_vector_eg()); }

// If the holder carries another case, protobuf returns a default message here, so the envelope
// reads default fields instead of failing.
void ClassicVectorEG::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.classic_vector_eg()); }
} // namespace Corvane
