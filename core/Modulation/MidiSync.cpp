/*
 * Keeps the three tempo sync settings as modulatable parameters and moves them to and from their
 * protobuf message. The constructor registers them with their defaults, and writing and reading
 * then go field by field through the parameters' own message methods. Only the note length gets
 * special treatment on reading, when the message carries none.
 */
#include "Modulation/MidiSync.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "SubRate/Components/MidiSync/MidiSync.pb.h"

namespace Corvane
{
MidiSync::MidiSync (const char* name) : ServerObject (name)
{
    addParameter (tempoSync, "Tempo Sync", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (noteLength, "Note Length", &WaveSequencingDescriptors::noteLength(), Value::makeInt (quarterNote), 1);
    addParameter (multiplier, "Note Length Multiplier", &SystemDescriptors::midiSyncNoteLengthMultiplier(), Value::makeInt (1), 1);
}

MidiSync::~MidiSync() = default;

void MidiSync::writeToMessage (ZubiProtocolMessage::MidiSync& message) const
{
    tempoSync.writeToBoolParameterMessage (*message.mutable_midi_sync_on());
    noteLength.writeToIntParameterMessage (*message.mutable_duration());
    multiplier.writeToIntParameterMessage (*message.mutable_times());
}

void MidiSync::readFromMessage (const ZubiProtocolMessage::MidiSync& message)
{
    tempoSync.readFromBoolParameterMessage (message.midi_sync_on());
    // Protobuf returns the shared default instance for an unset submessage, so a message without
    // any MidiSync lands here too. An unset `duration` would otherwise be read as an empty
    // message, which doesn't hold the index 12.
    if (&message == &ZubiProtocolMessage::MidiSync::default_instance() || ! message.has_duration())
    {
        noteLength.setValue (Value::makeInt (quarterNote), ChangeType::direct);
        // Setting the value leaves the routings in place, so they're removed separately.
        if (const auto n = noteLength.getNumChildren(); n > 0)
            noteLength.deleteChildren (0, n, ChangeType::direct);
    }
    else
        noteLength.readFromIntParameterMessage (message.duration());
    multiplier.readFromIntParameterMessage (message.times());
}
} // namespace Corvane
