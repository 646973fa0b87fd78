#pragma once

#include "common/Widgets/ComponentWithTooltip.h"
#include "common/Widgets/TypedParameterWidget.h"
#include "product/Panels/WaveSequenceSampleStepComponent.h"

namespace Corvane::Sonavex
{
/** The multisample name drawn over a sample step, in up to two lines; a bank prefix ("Bank: ")
    is left out. */
class WaveSequenceSampleStepListComponent::SampleStepComponent::SampleSelector
    : public Common::TypedParameterWidget<Common::ComponentWithTooltip>
{
public:
    /** The display of connection for step, listening with manager. */
    SampleSelector (Common::ModulationManagerComponent* manager, Common::ParameterConnection* connection, SampleStepComponent& step);
    ~SampleSelector() override;

    void connectionValueChanged (Common::ParameterConnection& changed) override;
    void connectionTargetChanged (Common::ParameterConnection& changed) override;
    void paint (juce::Graphics& g) override;

    /** Takes the text from the connection again and repaints. */
    void refreshText();
    /** The text shown. */
    const juce::String& getDisplayText() const noexcept { return displayText; }

    /** The part of a value text shown: after the first ":" that is not the first character,
        trimmed; else the whole text. */
    static juce::String displayTextFor (const juce::String& valueText);
    /** The two lines text takes in font within maxWidth: a line too long breaks at the last
        space, '-', '/', ':', '.', ',' or ';' in its right half, else after the last character
        that fits; what does not fit on the second line is dropped. */
    static juce::StringArray breakIntoLines (const juce::String& text, const juce::Font& font, float maxWidth);

private:
    SampleStepComponent& step;
    juce::String displayText;
};
} // namespace Corvane::Sonavex
