#pragma once

#include "Parameter/Descriptors/StringParameterDescriptor.h"

namespace Corvane
{

/** The text of an object's name, at most 256 bytes. */
class NameStringParameterDescriptor : public StringParameterDescriptor
{
public:
    /** Makes a name descriptor. */
    explicit NameStringParameterDescriptor (const char* name) : StringParameterDescriptor (name, 256) {}
};

} // namespace Corvane
