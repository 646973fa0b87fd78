/*
 * Sets up one step with three parameters of its own, restores its defaults and carries it to and
 * from its protobuf message. The probability parameter is reached through an accessor of the base
 * class, so the reset, write and read paths each handle it beside the step's own three.
 */
#include "Sequencing/StepSeqStep.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Storage/DefaultsManager.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

StepSeqStep::StepSeqStep (const char* name) : StorableServerObject (name)
{
    addParameter (valueMode, "Value Mode", &W::valueMode(), Value::makeInt (0), 1);
    addParameter (stepValue, "Step Value", &GenericDescriptors::percentSignedModulatable(), Value::makeInt (100), 1);
    addParameter (transitionType, "Step Transition Type", &W::stepSeqStepTransitionTypes(), Value::makeInt (0), 1);
}

bool StepSeqStep::loadDefaultSettings()
{
    if (DefaultsManager::loadDefaultSettings (*this))
        return true;
    stepValue.setValue (Value::makeInt (100), ChangeType::direct);
    // Routings hang below a parameter as children, so the reset removes them as well as setting
    // the number; the same goes for probability below.
    stepValue.deleteChildren (0, stepValue.getNumChildren(), ChangeType::direct);
    valueMode.setValue (Value::makeInt (0), ChangeType::direct);
    transitionType.setValue (Value::makeInt (0), ChangeType::direct);
    auto& probability = getProbabilityParameter();
    probability.setValue (Value::makeInt (100), ChangeType::direct);
    probability.deleteChildren (0, probability.getNumChildren(), ChangeType::direct);
    return true;
}

void StepSeqStep::writeToMessage (zpm::StepSeqStep& message)
{
    stepValue.writeToFloatParameterMessage (*message.mutable_value_signed_percent());
    // Goes out as a bare enum number without routings, while the other three fields are written as
    // parameter messages.
    message.set_value_mode (static_cast<zpm::StepSeqStep::ValueMode> (valueMode.getStoredInt()));
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
    transitionType.writeToIntParameterMessage (*message.mutable_step_transition_type());
}

void StepSeqStep::readFromMessage (const zpm::StepSeqStep& message)
{
    valueMode.setValue (Value::makeInt (static_cast<std::int32_t> (message.value_mode())), ChangeType::direct);
    stepValue.readFromFloatParameterMessage (message.value_signed_percent());
    // Compares addresses, not contents: only the shared default object stops here, and probability
    // and transition then keep the values they had.
    if (&message == &zpm::StepSeqStep::default_instance())
        return;
    // An absent field leaves the current value alone, so a step that is read into again can keep
    // its earlier probability.
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
    if (message.has_step_transition_type())
        transitionType.readFromIntParameterMessage (message.step_transition_type());
}
} // namespace Corvane
