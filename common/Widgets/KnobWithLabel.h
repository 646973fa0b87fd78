#pragma once

#include "common/Widgets/WidgetWithLabel.h"

namespace Corvane::Common
{
/** A knob with its caption below. */
class KnobWithLabel : public WidgetWithLabel<Knob>
{
public:
    /** A knob over connection captioned captionText (empty: the connection's name). */
    KnobWithLabel (ModulationManagerComponent* manager, ParameterConnection* connection, const juce::String& captionText)
        : WidgetWithLabel<Knob> (manager, connection, below, captionText)
    {
    }
};
} // namespace Corvane::Common
