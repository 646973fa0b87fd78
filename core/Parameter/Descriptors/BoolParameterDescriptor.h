#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A switch 0..1 shown as "Off" and "On". */
class BoolParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a switch of the given type (TOGGLE in the catalogue), not engine synchronised. */
    BoolParameterDescriptor (const char* name, ParameterType type, bool modulatable);

    /** "Off" for 0 or a non-int, "On" for 1, the empty text otherwise. */
    std::string convertValueToText (const Value& value) const override;
    /** 3. */
    std::int32_t getMaxTextLength() const override;
};

} // namespace Corvane
