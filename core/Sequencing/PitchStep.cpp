/*
 * Holds the settings of one pitch step and moves them to and from its message. Defaults come from
 * a defaults file if one loads, otherwise from fixed values. Transpose and tune are read from
 * every message, the other two fields only when present.
 */
#include "Sequencing/PitchStep.h"

#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/Voice/TuneParameterDescriptor.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"
#include "Storage/DefaultsManager.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

namespace
{
// Setting the value alone would leave the parameter's children, its modulation routings, in place,
// so they are deleted as well.
void reset (IntParameter& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}
} // namespace

PitchStep::PitchStep (const char* name) : StorableServerObject (name)
{
    addParameter (transpose, "Transpose", &W::pitchStepTranspose(), Value::makeInt (0), 1);
    addParameter (tune, "Tune", &W::pitchModTune(), Value::makeInt (0), 1);
    addParameter (transitionType, "Step Transition Type", &W::pitchStepTransitionTypes(), Value::makeInt (0), 1);
}

bool PitchStep::loadDefaultSettings()
{
    // A loaded file wins outright; the built-in values below are not applied on top of it.
    if (DefaultsManager::loadDefaultSettings (*this))
        return true;
    reset (transpose, 0);
    reset (tune, 0);
    // The transition type gets its value only; its children are not touched.
    transitionType.setValue (Value::makeInt (0), ChangeType::direct);
    reset (getProbabilityParameter(), 100);
    return true;
}

void PitchStep::writeToMessage (zpm::PitchStep& message)
{
    transpose.writeToIntParameterMessage (*message.mutable_transpose());
    tune.writeToFloatParameterMessage (*message.mutable_tune_cents());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
    transitionType.writeToIntParameterMessage (*message.mutable_step_transition_type());
}

void PitchStep::readFromMessage (const zpm::PitchStep& message)
{
    transpose.readFromIntParameterMessage (message.transpose());
    tune.readFromFloatParameterMessage (message.tune_cents());
    // The test is by address: it matches the shared instance that protobuf returns for an unset
    // field. Probability and transition type then keep their current values.
    if (&message == &zpm::PitchStep::default_instance())
        return;
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
    if (message.has_step_transition_type())
        transitionType.readFromIntParameterMessage (message.step_transition_type());
}
} // namespace Corvane
