#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** A connection to a parameter whose value is not an item index: it shows the target's own text. */
class NonNumericParameterConnection : public ParameterConnection
{
public:
    /** An unbound non-numeric connection. */
    NonNumericParameterConnection() : ParameterConnection (false, false) {}

    /** The target's value text with its unit, whatever withUnit says. */
    juce::String getText (bool) override { return getTargetValueText(); }
};
} // namespace Corvane::Common
