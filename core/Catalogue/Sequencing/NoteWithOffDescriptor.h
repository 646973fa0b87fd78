#pragma once

#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"

namespace Corvane
{
/** A MIDI key -1..127 where -1 means no key, shown as "Off". */
class NoteWithOffDescriptor : public MidiKeyParameterDescriptor
{
public:
    /** The catalogue's instance named "NoteWithOffDescriptor". */
    NoteWithOffDescriptor();
    /** Makes a key-or-off descriptor over -1..127, neither modulatable nor engine synchronised. */
    explicit NoteWithOffDescriptor (const char* name);

    /** "Off" for -1, else the note name of the key. */
    std::string convertValueToText (const Value& value) const override;
    /** -1 for "None" and "Off", else the key's text as any MIDI key. */
    Value convertTextToValue (const std::string& text) const override;
};
} // namespace Corvane
