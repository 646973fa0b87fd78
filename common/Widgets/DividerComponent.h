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

    /** A divider; a given colour replaces the enabled line colour. */
    explicit DividerComponent (std::optional<juce::Colour> colour = std::nullopt);

    void paint (juce::Graphics& g) override;
    void enablementChanged() override { repaint(); }
};
} // namespace Corvane::Common
