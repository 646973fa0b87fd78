#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
/** A small square or round check box, 14 × 14, without text. */
class SimpleToggleButton : public juce::ToggleButton
{
public:
    /** Draws the box: the frame, and the inner mark in the on colour while on. */
    class ToggleButtonLookAndFeel : public CommonLookAndFeel
    {
    public:
        /** Circles when round, else squares. */
        ToggleButtonLookAndFeel (bool isRound, juce::Colour onColour, juce::Colour frameColour);

        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;

        bool isRound;
        juce::Colour onColour;
        juce::Colour frameColour;
    };

    /** A box with its own look. */
    SimpleToggleButton (bool isRound, juce::Colour onColour, juce::Colour frameColour);
    /** Detaches and deletes its look-and-feel. */
    ~SimpleToggleButton() override;

    /** The box's look. */
    ToggleButtonLookAndFeel& getToggleLookAndFeel() noexcept { return *lookAndFeel; }

private:
    std::unique_ptr<ToggleButtonLookAndFeel> lookAndFeel;
};
} // namespace Corvane::Common
