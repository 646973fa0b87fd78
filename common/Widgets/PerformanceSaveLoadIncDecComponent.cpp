#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"

namespace Corvane::Common
{
PerformanceSaveLoadIncDecComponent::PerformanceSaveLoadIncDecComponent (DatabasePopupOwner& owner,
                                                                        ParameterModelSection* section,
                                                                        const juce::Font& textFont)
    : popupOwner (owner), performanceSection (section), font (textFont)
{
    setName ("Performance Selector");
}

PerformanceSaveLoadIncDecComponent::~PerformanceSaveLoadIncDecComponent() = default;

void PerformanceSaveLoadIncDecComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText ("Performance", getLocalBounds().reduced (8, 0), juce::Justification::centredLeft);
}
} // namespace Corvane::Common
