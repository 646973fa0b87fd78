/*
 * Holds the notes that one note-on is spread over and answers how many there are, which is the
 * k-th and which is the lowest. A note number of -1 marks an unused slot, which the three queries
 * skip by the same test. None of them looks at "Enable", so the caller has to check that switch
 * itself. Reading accepts two stored forms, while writing produces one.
 */
#include "Performance/ProgramChordProcessor.h"

#include "Bank/LegacyChordConversion.h"
#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{
ProgramChordProcessor::ProgramChordProcessor (const char* name) : StorableServerObject (name)
{
    addParameter (enable, "Enable", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (fixedVelocity, "Fixed Velocity", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addChild (&notes);
}

std::int32_t ProgramChordProcessor::countActiveNotes() const
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < notes.getNumChildren(); ++i)
        if (const auto* note = getNote (i); note != nullptr && note->getNote() != -1)
            ++count;
    return count;
}

NoteAndVelocity* ProgramChordProcessor::getActiveNote (std::int32_t k) const
{
    if (k < 0 || k >= notes.getNumChildren())
        return nullptr;

    // k counts down on used slots alone, because the && chain reaches k-- after the -1 test. With
    // notes 60, -1, 64 and k = 1, slot 0 lowers k to 0, slot 1 leaves it and slot 2 is returned; k
    // = 2 runs off the end and gives null.
    for (std::int32_t i = 0; i < notes.getNumChildren(); ++i)
        if (auto* note = getNote (i); note != nullptr && note->getNote() != -1 && k-- == 0)
            return note;

    return nullptr;
}

std::int32_t ProgramChordProcessor::getLowestNote() const
{
    // 128 lies one above the highest MIDI note, so the first used note replaces it.
    std::int32_t lowest = 128;
    for (std::int32_t i = 0; i < notes.getNumChildren(); ++i)
        if (const auto* note = getNote (i); note != nullptr && note->getNote() != -1)
            lowest = std::min (lowest, note->getNote());
    return lowest;
}

void ProgramChordProcessor::writeToMessage (ZubiProtocolMessage::ProgramChordProcessor& message)
{
    enable.writeToBoolParameterMessage (*message.mutable_enable());
    fixedVelocity.writeToBoolParameterMessage (*message.mutable_fixed_velocity());

    // Unused slots are written too, so the notes keep their positions in the list.
    for (std::int32_t i = 0; i < notes.getNumChildren(); ++i)
        if (auto* note = getNote (i))
            note->writeToMessage (*message.add_note_and_velocity());
}

void ProgramChordProcessor::readFromMessage (const ZubiProtocolMessage::ProgramChordProcessor& message)
{
    // The older form returns early, so the message's own switches and current-form entries are not
    // read.
    if (hasLegacyChordNotes (message))
    {
        enable.setValue (Value::makeInt (0), ChangeType::direct);
        fixedVelocity.setValue (Value::makeInt (0), ChangeType::direct);

        const auto legacy = convertLegacyChordNotes (message);
        notes.setNumChildren (static_cast<std::int32_t> (legacy.size()));
        for (std::int32_t i = 0; i < notes.getNumChildren(); ++i)
        {
            auto* note = getNote (i);
            note->getNoteParameter().setValue (Value::makeInt (legacy[static_cast<std::size_t> (i)].note), ChangeType::direct);
            note->getVelocityParameter().setValue (Value::makeInt (legacy[static_cast<std::size_t> (i)].velocity), ChangeType::direct);
        }
        return;
    }

    enable.readFromBoolParameterMessage (message.enable());
    fixedVelocity.readFromBoolParameterMessage (message.fixed_velocity());

    // The list holds at most 8 notes, so both sizes bound the loop: of 12 stored entries no more
    // than the first 8 are read.
    notes.setNumChildren (message.note_and_velocity_size());
    for (std::int32_t i = 0; i < std::min (notes.getNumChildren(), message.note_and_velocity_size()); ++i)
        if (auto* note = getNote (i))
            note->readFromMessage (message.note_and_velocity (i));
}

NoteAndVelocity* ProgramChordProcessor::getNote (std::int32_t index) const
{
    return static_cast<NoteAndVelocity*> (notes.getChild (index));
}
} // namespace Corvane
