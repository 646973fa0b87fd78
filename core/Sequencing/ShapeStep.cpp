/*
 * Holds the settings of one shape step and moves them between parameters, defaults and stored
 * messages. Offset and level are whole hundredths, which the lane multiplies by 0.01 when it plays
 * the step. The probability belongs to the base class but is reset, written and read here along
 * with the step's own values.
 */
#include "Sequencing/ShapeStep.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/Sequencing/ShapeOffsetAndLevelParameterDescriptor.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Storage/DefaultsManager.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

namespace
{
// Setting the value alone would leave the parameter's modulation routings in place, so its
// children are deleted as well.
void reset (IntParameter& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}
} // namespace

ShapeStep::ShapeStep (const char* name) : StorableServerObject (name)
{
    // These starting values are repeated in loadDefaultSettings, so a change to one needs the same
    // change in the other.
    addParameter (shape, "Shape", &W::shape(), Value::makeInt (0), 1);
    addParameter (offset, "Offset", &W::shapeOffset(), Value::makeInt (0), 1);
    addParameter (level, "Level", &W::shapeLevel(), Value::makeInt (100), 1);
    addParameter (startPhase, "Start Phase", &W::shapePhase(), Value::makeInt (0), 1);
    addParameter (scaleByGate, "Scale by Gate", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
}

bool ShapeStep::loadDefaultSettings()
{
    // A defaults file that loads wins outright; the built-in values below are then not applied on
    // top of it.
    if (DefaultsManager::loadDefaultSettings (*this))
        return true;
    shape.setValue (Value::makeInt (0), ChangeType::direct);
    reset (offset, 0);
    reset (level, 100);
    reset (startPhase, 0);
    scaleByGate.setValue (Value::makeInt (1), ChangeType::direct);
    reset (getProbabilityParameter(), 100);
    return true;
}

void ShapeStep::writeToMessage (zpm::ShapeStep& message)
{
    shape.writeToIntParameterMessage (*message.mutable_shape());
    offset.writeToFloatParameterMessage (*message.mutable_offset());
    level.writeToFloatParameterMessage (*message.mutable_level());
    startPhase.writeToFloatParameterMessage (*message.mutable_start_phase_degrees());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
    scaleByGate.writeToBoolParameterMessage (*message.mutable_scale_by_gate());
}

void ShapeStep::readFromMessage (const zpm::ShapeStep& message)
{
    shape.readFromIntParameterMessage (message.shape());
    offset.readFromFloatParameterMessage (message.offset());
    level.readFromFloatParameterMessage (message.level());
    startPhase.readFromFloatParameterMessage (message.start_phase_degrees());
    // The test compares addresses, not contents: a separate message that happens to be empty goes
    // on to the presence checks below.
    if (&message == &zpm::ShapeStep::default_instance())
        return;
    // An absent field leaves the parameter as it was. A freshly made step, for example, keeps its
    // "Scale by Gate" of 1 when the message does not carry that field.
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
    if (message.has_scale_by_gate())
        scaleByGate.readFromBoolParameterMessage (message.scale_by_gate());
}
} // namespace Corvane
