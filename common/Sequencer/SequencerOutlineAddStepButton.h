#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class SequencerStepListsComponent;

/** The "+" in the free step slot of a growable row; a click adds a step. */
class SequencerOutlineAddStepButton : public juce::Button
{
public:
    /** A button named "add step" drawn in container's value text colour, green while pointed at or pressed. */
    explicit SequencerOutlineAddStepButton (SequencerStepListsComponent& container);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    SequencerStepListsComponent& container;
};
} // namespace Corvane::Common
