#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{
/** The most notes voice assignment holds, where 0 ("Dynamic") means no fixed limit. The maximum
    is the synthesis limit for voice-assign notes, but never above 64. */
class MaxNumNotesDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes the descriptor over 0..64 with plain integer texts. */
    explicit MaxNumNotesDescriptor (const char* name);

    /** The smaller of 64 and the synthesis limit, read at each call. */
    std::int32_t getMaxInt() const override;
    /** "Dynamic" for 0, else the integer. */
    std::string convertValueToText (const Value& value) const override;
    /** 0 for exactly "Dynamic", else the integer of the text (clipped). */
    Value convertTextToValue (const std::string& text) const override;
};
} // namespace Corvane
