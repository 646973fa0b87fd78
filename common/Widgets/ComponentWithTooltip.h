#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** A plain component with a tooltip: the component of the composite parameter widgets. */
class ComponentWithTooltip : public juce::Component, public juce::SettableTooltipClient
{
};
} // namespace Corvane::Common
