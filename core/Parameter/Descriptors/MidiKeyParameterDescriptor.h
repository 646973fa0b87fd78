#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A MIDI note number shown as a note name with its octave ("C4" is 60). */
class MidiKeyParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a key descriptor over `minimum`..`maximum`. */
    MidiKeyParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable, bool engineSynchronised);

    /** The note name and octave. */
    std::string convertValueToText (const Value& value) const override;
    /** A note name with octave, or a plain number; 60 when neither reads. Not clipped. */
    Value convertTextToValue (const std::string& text) const override;
    /** 4. */
    std::int32_t getMaxTextLength() const override;
};

} // namespace Corvane
