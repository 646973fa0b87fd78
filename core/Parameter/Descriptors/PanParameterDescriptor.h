#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A pan position -100..100 shown as "L64", "C0" or "R25". */
class PanParameterDescriptor : private DecimalNumberParameterTextConverter, public BasicParameterDescriptor
{
public:
    /** Makes a pan descriptor (engine synchronised). */
    PanParameterDescriptor (const char* name, bool modulatable);

    /** "L" or "R" and the distance from the centre; "C0" for the centre or a non-int. */
    std::string convertValueToText (const Value& value) const override;
    /** "C0", "L" or "R" and a number, or a plain number; 0 when it does not read. Not clipped. */
    Value convertTextToValue (const std::string& text) const override;
    /** 4. */
    std::int32_t getMaxTextLength() const override;
    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
