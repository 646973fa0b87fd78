#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Corvane::Common
{
/** A thin line between the parts of a panel, in colour 30 while enabled and 31 while not. */
class DividerComponent : public juce::Component
{
public:
    /** Look-and-feel colours of the line. */
    static constexpr int lineColourId = 30, disabledLineColourId = 31;

    /** A divider; a given colour becomes the enabled colour, 5/7 of it (each of red, green and
        blue, fractions dropped, alpha kept) the disabled one, and an opaque one makes the divider
        opaque. Without a colour the look-and-feel's colours apply. */
    explicit DividerComponent (std::optional<juce::Colour> colour = std::nullopt);

    /** Fills the area with colour 31 while it or a parent is disabled, else with colour 30. */
    void paint (juce::Graphics& g) override;
    /** Repaints. */
    void enablementChanged() override { repaint(); }
    /** Repaints. */
    void colourChanged() override { repaint(); }
};
} // namespace Corvane::Common
