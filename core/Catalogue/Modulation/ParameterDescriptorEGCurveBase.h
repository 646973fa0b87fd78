#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** The curve of an envelope stage in 1/Scale steps from 0 (linear) to 10 (most bent); with
    `Labelled` the ends of the range say so in their text. */
template <int Scale, int Labelled>
class ParameterDescriptorEGCurveBase : public ScaledValueParameterDescriptor<Scale>
{
public:
    /** Makes a curve over `minimum`..`maximum` (shown units). */
    ParameterDescriptorEGCurveBase (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<Scale> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** The number, then " (linear)" at 0 and below and " (exp/log)" from 10 up when labelled. */
    std::string convertValueToText (const Value& value) const override
    {
        auto text = ScaledValueParameterDescriptor<Scale>::convertValueToText (value);
        if constexpr (Labelled != 0)
        {
            if (! value.isInt() || value.getInt() <= 0)
                text += " (linear)";
            else if (value.getInt() >= 10 * Scale)
                text += " (exp/log)";
        }
        return text;
    }
};

} // namespace Corvane
