#pragma once

#include "common/Widgets/WidgetWithLabel.h"

namespace Corvane::Common
{
/** A knob with its value readout and no caption. */
class KnobWithValueEdit : public WidgetWithLabel<Knob>
{
public:
    /** A knob over connection. */
    KnobWithValueEdit (ModulationManagerComponent* manager, ParameterConnection* connection)
        : WidgetWithLabel<Knob> (manager, connection, none, juce::String())
    {
    }
};
} // namespace Corvane::Common
