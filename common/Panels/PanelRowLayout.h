#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Corvane::Common
{
/** Lays four panels side by side in a page of width × height, a quarter of the inner width each
    (less 2 px), with a 2-px divider between neighbours. */
void layOutPanelRow (int width, int height, const std::array<juce::Component*, 4>& panels,
                     const std::array<juce::Component*, 3>& dividers);
} // namespace Corvane::Common
