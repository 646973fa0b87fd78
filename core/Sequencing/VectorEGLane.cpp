/*
 * Moves a point in a straight line between two steps and turns it into four outputs. The running
 * state lives in the params block: updateStepOutput stores the starting point in previousX and
 * previousY and the target's index in the record's nextStep, and tick blends the two by the timing
 * state's gateProgress, which is only read here. A step must therefore have begun before tick has
 * a line to follow. setStep rewrites the same fields to bend the movement towards the last step.
 */
#include "Sequencing/VectorEGLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Maps a controller of 0 to 127 onto -127 to 127 with 64 as the centre: 64 gives 0 and 127 gives
// 63 * 2.0158732, about 127. The lower bound of -63 makes the range symmetrical, so 0 and 1 both
// give about -127.
float controllerOffset (std::int32_t controller) { return static_cast<float> (std::max (controller - 64, -63)) * 2.0158732f; }
} // namespace

namespace zpm = ZubiProtocolMessage;

VectorEGLane::VectorEGLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    for (int i = 0; i < 5; ++i)
        stepList.createChildren (stepList.getNumChildren(), 1, ChangeType::direct);
}

const char* VectorEGLane::getDisplayNamePrefix() const { return "Vector EG Lane "; }

void VectorEGLane::writeOutputs (float x, float y, const SoundingVoiceVector* voices, std::int32_t /*lane*/,
                                 RhythmicStepGeneratorSubRateParams& params)
{
    // 64 is the neutral position, so without voices the point goes out with no offset.
    std::int32_t cx = 64, cy = 64;
    if (voices != nullptr)
    {
        const auto controllers = voices->getPositionControllers();
        cx = controllers[0];
        cy = controllers[1];
    }
    // Step and controller together can leave the range, so the sum is limited before scaling: x =
    // 100 with a controller at 96 gives about 164.5, cut to 127.
    const auto xs = std::clamp (x + controllerOffset (cx), -127.0f, 127.0f);
    const auto ys = std::clamp (y + controllerOffset (cy), -127.0f, 127.0f);
    // The factor is 1 / 127, which brings the outputs into -1 to 1.
    const float values[4] = { xs * 0.007874016f, -xs * 0.007874016f, ys * 0.007874016f, -ys * 0.007874016f };
    for (std::size_t i = 0; i < 4; ++i)
    {
        params.outputs[i].value[0] = values[i];
        params.outputs[i].companion[0] = 0.0f;
    }
}

void VectorEGLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // The record holds the position in the sequence; the step that sounds comes from mapping it
    // through the random order. When there is no such step, the record, the starting point and the
    // outputs keep their previous values.
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow));
    if (step == nullptr)
        return;
    record.nextStep = static_cast<std::uint32_t> (sequenceControl.peekNextStep (record.step, voices, lane, params, &record.randomRow, record));
    // The starting point is fixed here with the modulation of this moment, whereas currentPoint
    // evaluates the target anew at each call, so modulation can still shift the end of the line
    // during a step.
    params.previousX = SequenceControl::modulated (step->getX(), voices, lane);
    params.previousY = SequenceControl::modulated (step->getY(), voices, lane);
    writeOutputs (static_cast<float> (params.previousX), static_cast<float> (params.previousY), voices, lane, params);
}

// Linear interpolation by the gate progress g: from 20 towards 80 with g = 0.25 gives (80 - 20) *
// 0.25 + 20 = 35. Without a target step the point is (0, 0), not the starting point.
void VectorEGLane::currentPoint (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params,
                                 float& x, float& y)
{
    x = y = 0.0f;
    auto* target = stepList.getStep (static_cast<std::int32_t> (params.getRecord (sequenceControl.getLaneSlot()).nextStep));
    if (target == nullptr)
        return;
    const auto g = params.timing.gateProgress;
    const auto px = static_cast<float> (params.previousX);
    const auto py = static_cast<float> (params.previousY);
    x = (static_cast<float> (SequenceControl::modulated (target->getX(), voices, lane)) - px) * g + px;
    y = (static_cast<float> (SequenceControl::modulated (target->getY(), voices, lane)) - py) * g + py;
}

void VectorEGLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    float x, y;
    currentPoint (voices, lane, params, x, y);
    writeOutputs (x, y, voices, lane, params);
}

void VectorEGLane::setStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t step)
{
    const bool loopOnly = sequenceControl.isLoopOnly();
    const auto last = (loopOnly ? sequenceControl.getLoopEndStepParameter() : sequenceControl.getEndStepParameter()).getStoredInt();
    const auto first = (loopOnly ? sequenceControl.getLoopStartStepParameter() : sequenceControl.getStartStepParameter()).getStoredInt();
    const auto count = sequenceControl.getStepList() != nullptr ? stepList.getNumChildren() : last - first + 1;
    // The last step that can be reached, as the stored end may lie beyond the list: with five
    // steps, an end of 7 gives 4 and an end of 3 stays 3.
    const auto limit = last < count ? last : count - 1;

    if (step != limit)
    {
        RhythmicStepGeneratorLaneBase::setStep (voices, lane, params, step);
        return;
    }

    // Glide: freeze the point reached and head for the last step from there.
    float x, y;
    // Has to come first, because it reads the old nextStep and starting point, which the lines
    // below overwrite.
    currentPoint (voices, lane, params, x, y);
    stepList.setVoiceStep (voices, lane, params, step);
    params.getRecord (sequenceControl.getLaneSlot()).nextStep = static_cast<std::uint32_t> (step);
    // The frozen point is stored as whole numbers, cut towards zero: 35.7 becomes 35 and -35.7
    // becomes -35.
    params.previousX = static_cast<std::int32_t> (x);
    params.previousY = static_cast<std::int32_t> (y);
}

// Starts the voice's sequence and writes the point of the step this returns, with no
// interpolation. nextStep is not set here. An empty list returns before the sequence is started
// and leaves the outputs alone.
void VectorEGLane::startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    if (stepList.getNumChildren() == 0)
        return;
    if (auto* step = stepList.getStep (stepList.startVoiceSequence (voices, lane, params)))
    {
        params.previousX = SequenceControl::modulated (step->getX(), voices, lane);
        params.previousY = SequenceControl::modulated (step->getY(), voices, lane);
        writeOutputs (static_cast<float> (params.previousX), static_cast<float> (params.previousY), voices, lane, params);
    }
}

void VectorEGLane::writeToMessage (zpm::VectorEGLane& message)
{
    writeSteps (*message.mutable_steps());
}

void VectorEGLane::readFromMessage (const zpm::VectorEGLane& message)
{
    readSteps (message.steps());
}

void VectorEGLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_vector_eg()); }

void VectorEGLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // A slot holding another kind of lane is read as an empty Vector EG message, so the read still
    // takes place.
    readFromMessage (message.has_vector_eg() ? message.vector_eg() : zpm::VectorEGLane::default_instance());
}
} // namespace Corvane
