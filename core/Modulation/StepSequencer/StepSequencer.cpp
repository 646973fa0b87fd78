/*
 * Sets up a step generator with one step lane and converts it to and from its saved message. The
 * modulator-level read and write pass the holder's step_sequencer part to the message-level pair,
 * so a newly saved field needs adding just there.
 */
#include "Modulation/StepSequencer/StepSequencer.h"

#include "Catalogue/GenericDescriptors.h"
#include "Database/SoundDatabase.pb.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

namespace Corvane
{
StepSequencer::StepSequencer (ModulationContext* context, std::int32_t tickCount, const char* objectName, bool withTriggerAtNoteOn)
    : StorableServerObject (objectName, tickCount, context, false, withTriggerAtNoteOn)
{
    namespace T = RhythmicStepGeneratorLaneType;
    auto& lanes = getValueLanes();
    // The limits are set before the first lane is added: up to 16 lanes may be off, but one at
    // most of each other type listed here.
    lanes.setMaxLanesOfType (T::off, 16);
    for (auto type : { T::stepSeq, T::gate, T::shape })
        lanes.setMaxLanesOfType (type, 1);
    addLaneOfType (T::stepSeq);
    addParameter (name, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
}

const char* StepSequencer::getModulatorTypeName() const { return "Step Sequencer"; }
std::int32_t StepSequencer::getKind() const { return 2; }
std::string StepSequencer::getOutputName (std::int32_t) const { return " Output"; }
std::int32_t StepSequencer::getDatabaseDataType() const { return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_STEP_SEQUENCER; }
std::int32_t StepSequencer::getGeneratorKind() const { return 2; }

void StepSequencer::writeToMessage (ZubiProtocolMessage::StepSequencer& message)
{
    message.set_name (name.getStoredValue());
    // Qualified, because this class's own writeToMessage() hides the generator's.
    RhythmicStepGenerator::writeToMessage (*message.mutable_rhythmic_step_generator());
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void StepSequencer::readFromMessage (const ZubiProtocolMessage::StepSequencer& message)
{
    name.setValue (Value::makeText (message.name()), ChangeType::direct);
    RhythmicStepGenerator::readFromMessage (message.rhythmic_step_generator());
    setUuid (message.copied_from_uuid());
}

// Taking the mutable part also selects that case in the holder.
void StepSequencer::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_step_sequencer()); }

// With another case set, protobuf returns default fields here, so the sequencer is overwritten
// with them.
void StepSequencer::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.step_sequencer()); }
} // namespace Corvane
