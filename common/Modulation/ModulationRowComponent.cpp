/*
 * Builds a row of the modulation list around an intensity knob and lays it out from the right edge
 * inwards. The base constructor supplies the label and lock of a fixed source; for a routed
 * modulation, makeRoutingWidgets() adds the selectors and the remove button afterwards. Both
 * constructors make the knob, since resized() relies on it.
 */
#include "common/Modulation/ModulationRowComponent.h"

#include "common/Parameter/ModulationParameters.h"
#include "common/Widgets/KnobWithValueEdit.h"

namespace Corvane::Common
{
ModulationRowComponent::ModulationRowComponent (ModulationManagerComponent* manager, ParameterConnection* root, int index, bool sourceEditable)
    : ModulationRowComponentBase (root, index, -1, {})
{
    auto* routing = root != nullptr ? root->getModulationParameters (index) : nullptr;
    makeIntensityKnob (manager, routing != nullptr ? &routing->getIntensity() : nullptr);

    makeRoutingWidgets (manager, routing, sourceEditable);
}

ModulationRowComponent::ModulationRowComponent (ModulationManagerComponent* manager, ParameterConnection* root, int index,
                                                ParameterConnection* intensity, int sourceId, const juce::String& name)
    : ModulationRowComponentBase (root, index, sourceId, name)
{
    makeIntensityKnob (manager, intensity);
}

ModulationRowComponent::~ModulationRowComponent()
{
    intensityKnob.reset();
}

void ModulationRowComponent::makeIntensityKnob (ModulationManagerComponent* manager, ParameterConnection* intensity)
{
    // For a fixed source the base constructor has already made the look-and-feel, so this call
    // updates it; otherwise the font is kept until one is needed.
    setBuiltInFont (juce::Font (11.0f));
    intensityKnob = std::make_unique<KnobWithValueEdit> (manager, intensity);
    intensityKnob->setModulationTargetEnabled (false);
    intensityKnob->getWidget().setWheelStepsValue (false);

    if (auto* valueEdit = intensityKnob->getValueEdit())
        valueEdit->setWheelStepsValue (false);

    addAndMakeVisible (*intensityKnob);
}

void ModulationRowComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff505050));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void ModulationRowComponent::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (2);
    area.removeFromRight (getLookAndFeel().getDefaultScrollbarWidth() + 4);

    const auto iconColumn = area.removeFromRight (20);
    const int d = builtInSource == -1 ? 20 : 13;

    if (iconOrButton != nullptr)
        iconOrButton->setBounds (iconColumn.getX() + (20 - d) / 2, area.getY() + (area.getHeight() - d) / 2, d, d);

    area.removeFromRight (3);
    intensityKnob->setBounds (area.removeFromRight (56));
    area.removeFromRight (3);

    // The sources get the width that the knob and icon leave: a row 200 wide with a scrollbar 8
    // wide gives 200 - 12 - 20 - 3 - 56 - 3 = 106.
    const int columnWidth = juce::jmax (0, area.getRight());
    const int sourceHeight = juce::jmin (20, area.getHeight());

    if (sourceWidget != nullptr)
        sourceWidget->setBounds (0, 2, columnWidth, sourceHeight);

    if (intensitySourceWidget != nullptr)
    {
        // In a row 40 high the first selector covers 2 to 22, and this one starts at 23 with the
        // remaining 17.
        const int top = 2 + sourceHeight + 1;
        intensitySourceWidget->setBounds (0, top, columnWidth, juce::jmax (0, juce::jmin (20, area.getBottom() - top)));
    }
}
} // namespace Corvane::Common
