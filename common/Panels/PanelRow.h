#pragma once

#include "common/Widgets/DividerComponent.h"

#include <array>

namespace Corvane::Common
{
/** The dividers of a page of four panels side by side, and the page's layout: a quarter of the
    inner width each (less 2 px), with a 2-px divider between neighbours. */
class PanelRow
{
public:
    /** Three dark dividers, added to page. */
    explicit PanelRow (juce::Component& page);

    /** Lays the panels and the dividers out in a page of width × height. */
    void layOut (int width, int height, const std::array<juce::Component*, 4>& panels);

    /** A divider, 0 to 2 from the left. */
    DividerComponent& getDivider (int index) noexcept { return dividers[(size_t)index]; }

private:
    std::array<DividerComponent, 3> dividers;
};
} // namespace Corvane::Common
