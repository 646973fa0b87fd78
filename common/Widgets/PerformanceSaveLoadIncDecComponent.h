#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class DatabasePopupOwner;
class ParameterModelSection;

/** The header's performance selector. Stand-in: shows the word "Performance"; the selector with
    its load, save and step buttons on the performance section completes it. */
class PerformanceSaveLoadIncDecComponent : public juce::Component
{
public:
    /** A selector of the performance section's current performance. */
    PerformanceSaveLoadIncDecComponent (DatabasePopupOwner& popupOwner, ParameterModelSection* performanceSection,
                                        const juce::Font& font);
    ~PerformanceSaveLoadIncDecComponent() override;

    /** Fills with the text editor's background colour and draws the text. */
    void paint (juce::Graphics& g) override;

private:
    DatabasePopupOwner& popupOwner;
    ParameterModelSection* performanceSection;
    juce::Font font;
};
} // namespace Corvane::Common
