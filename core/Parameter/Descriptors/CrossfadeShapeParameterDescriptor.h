#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** The curve of a crossfade, -100 ("Log") through 0 ("Linear") to 100 ("Exp"). */
class CrossfadeShapeParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a crossfade-shape descriptor (engine synchronised). */
    explicit CrossfadeShapeParameterDescriptor (const char* name, bool modulatable = false);

    /** "Log", "Linear", "Exp" at the ends and centre, else the signed number. */
    std::string convertValueToText (const Value& value) const override;
    /** A text containing "Log", "Linear" or "Exp", else the rounded number; 0 when it does not read. Not clipped. */
    Value convertTextToValue (const std::string& text) const override;
};

} // namespace Corvane
