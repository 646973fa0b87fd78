/*
 * Turns the current step's curve into one shape value per voice, which other lanes can multiply
 * into their output. Entering a step sets a start value and a start phase in the voice's block;
 * ticks then read that phase, add the progress of the gate or step, and interpolate the curve.
 * Offset and level are read again on each tick, so their modulation keeps acting, whereas the
 * start phase stays as it was on entry.
 */
#include "Sequencing/ShapeLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include "Catalogue/Tables/ShapeTables.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <algorithm>

namespace Corvane
{
namespace
{
const ShapeTables curves;

const float* curveOf (ShapeStep& step, const SoundingVoiceVector* voices, std::int32_t lane)
{
    // Modulation can push the shape number out of range, so it is clamped before it indexes the
    // tables.
    const auto shape = std::clamp (SequenceControl::modulated (step.getShape(), voices, lane), 0, ShapeTables::numShapes - 1);
    return curves.tables[shape];
}
} // namespace

namespace zpm = ZubiProtocolMessage;

ShapeLane::ShapeLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
}

const char* ShapeLane::getDisplayNamePrefix() const { return "Shape Lane "; }

void ShapeLane::applyStartValue (ShapeStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    const auto offset = static_cast<float> (SequenceControl::modulated (step.getOffset(), voices, lane)) * 0.01f;
    const auto level = static_cast<float> (SequenceControl::modulated (step.getLevel(), voices, lane)) * 0.01f;
    // Offset is added before scaling: a curve point of 0.25 with offset 50 and level 200 gives
    // (0.25 + 0.5) * 2 = 1.5.
    params.shapeValue = (curveOf (step, voices, lane)[0] + offset) * level;
    auto phase = SequenceControl::modulated (step.getStartPhase(), voices, lane);
    // The tick wraps only at the upper end, so a negative phase is folded here: -90 becomes 270.
    if (phase < 0)
        phase += 360;
    params.shapePhase = static_cast<float> (phase);
}

void ShapeLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    if (auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow)))
        applyStartValue (*step, voices, lane, params);
}

void ShapeLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params));
    if (step == nullptr)
    {
        // With no step to play, 1 is the neutral factor and leaves lanes that multiply by the
        // shape unchanged.
        params.shapeValue = 1.0f;
        return;
    }

    const auto q = step->getScaleByGate().getStoredInt() != 0 ? params.timing.gateProgress : params.timing.stepProgress;
    // Half way through with a start phase of 270, p is 179.5 + 270 = 449.5 and wraps to 89.5. The
    // result then lies midway between points 89 and 90. One subtraction is enough while progress
    // stays within 0 to 1 and the phase below 360.
    auto p = q * 359.0f + params.shapePhase;
    if (p >= 360.0f)
        p -= 360.0f;

    const auto* curve = curveOf (*step, voices, lane);
    const auto i = static_cast<std::int32_t> (p);
    float c;
    // The last point has no right-hand neighbour, so it is returned as it is instead of reading
    // beyond the table.
    if (i >= ShapeTables::numPoints - 1)
        c = curve[ShapeTables::numPoints - 1];
    else if (i < 0)
        c = curve[0];
    else
        c = curve[i] + (curve[i + 1] - curve[i]) * (p - static_cast<float> (i));

    const auto offset = static_cast<float> (SequenceControl::modulated (step->getOffset(), voices, lane)) * 0.01f;
    const auto level = static_cast<float> (SequenceControl::modulated (step->getLevel(), voices, lane)) * 0.01f;
    params.shapeValue = (offset + c) * level;
}

void ShapeLane::gateEnded (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params) { params.shapeValue = 0.0f; }

void ShapeLane::startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // An empty list leaves both the shape value and the record untouched, so the sequence is not
    // marked as started.
    if (stepList.getNumChildren() == 0)
        return;
    if (auto* step = stepList.getStep (stepList.startVoiceSequence (voices, lane, params)))
        applyStartValue (*step, voices, lane, params);
}

void ShapeLane::writeToMessage (zpm::ShapeLane& message)
{
    writeSteps (*message.mutable_steps());
}

void ShapeLane::readFromMessage (const zpm::ShapeLane& message)
{
    readSteps (message.steps());
}

void ShapeLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_shape()); }

void ShapeLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // A slot holding another kind of lane is read as the default message, so this lane's previous
    // steps are not simply kept.
    readFromMessage (message.has_shape() ? message.shape() : zpm::ShapeLane::default_instance());
}
} // namespace Corvane
