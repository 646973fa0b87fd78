/*
 * Gives key -1 the text "Off" and passes the other keys and texts to the MIDI key descriptor.
 */
#include "Catalogue/Sequencing/NoteWithOffDescriptor.h"

namespace Corvane
{
NoteWithOffDescriptor::NoteWithOffDescriptor() : NoteWithOffDescriptor ("NoteWithOffDescriptor") {}

NoteWithOffDescriptor::NoteWithOffDescriptor (const char* descriptorName)
    : MidiKeyParameterDescriptor (descriptorName, -1, 127, false, false)
{
}

std::string NoteWithOffDescriptor::convertValueToText (const Value& value) const
{
    return clampedInt (value) == -1 ? "Off" : MidiKeyParameterDescriptor::convertValueToText (value);
}

Value NoteWithOffDescriptor::convertTextToValue (const std::string& text) const
{
    // The match is exact, case included, so "off" goes on to the key parser instead of giving -1.
    if (text == "None" || text == "Off")
        return Value::makeInt (-1);
    return MidiKeyParameterDescriptor::convertTextToValue (text);
}
} // namespace Corvane
