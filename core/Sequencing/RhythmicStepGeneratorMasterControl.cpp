/*
 * Holds the master sequence and the length of its loop, and converts both to and from a protobuf
 * message. The length exists in two forms, a time and a note length with a multiplier. Both are
 * stored, while enableDurationsForMode decides which of them is enabled.
 */
#include "Sequencing/RhythmicStepGeneratorMasterControl.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include "Database/SoundDatabase.pb.h"

#include <cmath>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

// The sequence control uses record slot 6, apart from the value lanes' slots 0 to 5, so the master
// position never shares a record with a lane.
RhythmicStepGeneratorMasterControl::RhythmicStepGeneratorMasterControl (const char* name, bool loopOnly)
    : StorableServerObject (name), sequenceControl ("Sequence Control", RhythmicStepGeneratorSubRateParams::masterSlot, true, loopOnly)
{
    setDatabaseDataType (zpm::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL);
    addChild (&sequenceControl);
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (masterMode, "Master Mode", &W::masterModes(), Value::makeInt (0), 0);
    addParameter (durationTime, "Master Duration Time", &W::masterDuration(), Value::makeInt (5000), 1);
    addParameter (durationNote, "Master Duration Note", &W::noteLength(), Value::makeInt (9), 1);
    addParameter (durationNoteMultiplier, "Master Duration Note Multiplier", &W::masterBaseNoteMultiplier(), Value::makeInt (8), 1);
}

// Exactly one form of the length is enabled at a time; any mode other than 1 selects the time.
void RhythmicStepGeneratorMasterControl::enableDurationsForMode (std::int32_t mode)
{
    durationNote.setEnabled (mode == 1);
    durationNoteMultiplier.setEnabled (mode == 1);
    durationTime.setEnabled (mode != 1);
}

void RhythmicStepGeneratorMasterControl::writeToMessage (zpm::RhythmicStepGeneratorMasterControl& message)
{
    message.set_name (std::string (nameParameter.getValue().getTextView()));
    getUuidBytes (*message.mutable_copied_from_uuid());
    // This constant is written whatever masterMode holds, whereas readFromMessage takes the mode
    // from the message.
    message.mutable_master_mode()->set_value (zpm::GENERATOR_MODE_MASTER_LOOP_DURATION);
    // Both forms are written regardless of which is enabled, so the values of the disabled one are
    // kept too.
    durationTime.writeToFloatParameterMessage (*message.mutable_master_duration_seconds());
    durationNote.writeToIntParameterMessage (*message.mutable_master_duration_base_note());
    durationNoteMultiplier.writeToIntParameterMessage (*message.mutable_master_duration_multiplier());
    sequenceControl.writeToMessage (*message.mutable_master_sequence_control());
}

void RhythmicStepGeneratorMasterControl::readFromMessage (const zpm::RhythmicStepGeneratorMasterControl& message)
{
    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);
    setUuid (message.copied_from_uuid());
    masterMode.readFromIntParameterMessage (message.master_mode());

    // The message is const, so the correction is made on a copy. NaN needs its own test because it
    // compares unequal to everything, including 0. Other values, negative ones included, go on to
    // the parameter unchanged.
    auto seconds = message.master_duration_seconds();
    if (seconds.value() == 0.0f || std::isnan (seconds.value()))
        seconds.set_value (2.0f);
    durationTime.readFromFloatParameterMessage (seconds);

    durationNote.readFromIntParameterMessage (message.master_duration_base_note());
    durationNoteMultiplier.readFromIntParameterMessage (message.master_duration_multiplier());
    sequenceControl.readFromMessage (message.master_sequence_control());
}
} // namespace Corvane
