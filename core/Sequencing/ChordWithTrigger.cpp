/*
 * Keeps a chord's notes, trigger key and advance group, and carries them to and from the stored
 * message. Inside the object -1 means no key, for a note as for the trigger; in the message the
 * trigger type says so instead, so writing and reading must translate it the same way.
 */
#include "Sequencing/ChordWithTrigger.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/NoteWithOffDescriptor.h"
#include "Catalogue/Sequencing/TriggerAdvanceGroupDescriptor.h"

#include <algorithm>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

ChordWithTrigger::ChordWithTrigger (const char* name) : StorableServerObject (name)
{
    addChild (&notes);
    addParameter (triggerNote, "Trigger Note", &GenericDescriptors::noteWithOff(), Value::makeInt (-1), 1);
    addParameter (triggerAdvanceGroup, "Trigger Advance Group", &GenericDescriptors::triggerAdvanceGroup(), Value::makeInt (0), 1);
}

void ChordWithTrigger::writeToMessage (zpm::ChordWithTrigger& message)
{
    for (std::int32_t i = 0; i < getNumNotes(); ++i)
        if (auto* note = getNote (i))
            note->writeToMessage (*message.add_notes());

    if (getTriggerNote() == -1)
    {
        message.set_trigger_type (zpm::ChordWithTrigger::TRIGGER_TYPE_OFF);
    }
    else
    {
        message.set_trigger_type (zpm::ChordWithTrigger::TRIGGER_TYPE_NOTE);
        triggerNote.writeToIntParameterMessage (*message.mutable_trigger_value());
    }

    triggerAdvanceGroup.writeToIntParameterMessage (*message.mutable_trigger_advance_group());
}

void ChordWithTrigger::readFromMessage (const zpm::ChordWithTrigger& message)
{
    // Resizing comes first, so that there are children to read into. The list holds at most eight,
    // hence the smaller of both counts below: from a message with ten notes the first eight are
    // read.
    notes.setNumChildren (message.notes_size());
    for (std::int32_t i = 0; i < std::min (getNumNotes(), message.notes_size()); ++i)
        if (auto* note = getNote (i))
            note->readFromMessage (message.notes (i));

    // The else branch sets -1 explicitly; otherwise a chord loaded over another would keep the
    // earlier trigger key.
    if (message.trigger_type() == zpm::ChordWithTrigger::TRIGGER_TYPE_NOTE)
        triggerNote.readFromIntParameterMessage (message.trigger_value());
    else
        triggerNote.setValue (Value::makeInt (-1), ChangeType::direct);

    triggerAdvanceGroup.readFromIntParameterMessage (message.trigger_advance_group());
}

bool ChordWithTrigger::hasNotes() const
{
    // A chord can have entries and still be empty: three notes all at -1 give false.
    for (std::int32_t i = 0; i < getNumNotes(); ++i)
        if (auto* note = getNote (i); note != nullptr && note->getNote() != -1)
            return true;
    return false;
}

NoteAndVelocity* ChordWithTrigger::getNote (std::int32_t index) const
{
    return static_cast<NoteAndVelocity*> (notes.getChild (index));
}
} // namespace Corvane
