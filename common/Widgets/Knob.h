#pragma once

#include "common/Widgets/ValueSlider.h"

namespace Corvane::Common
{
/** The rotary value slider: vertical drags, from 1.2π to 2.8π, stopping at the ends. */
class Knob : public ValueSlider
{
public:
    /** A knob bound to connection; manager may be null. */
    Knob (ModulationManagerComponent* manager, ParameterConnection* connection);
};
} // namespace Corvane::Common
