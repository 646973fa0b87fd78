/*
 * Lays out and titles the concrete modulation list, while ModulationListComponentBase does the
 * binding, listening and rebuilding. The base calls createRow and createBuiltInRow from
 * rebuildRows and then sizes the content, after which ListComponent::resized places the new rows
 * and, below them, the add button. The base also calls connectionChanged when it rebinds, which
 * updates the title. The fixed heights here and getRowHeight must agree, as the base works out the
 * content height from getRowHeight and the number of rows.
 */
#include "common/Modulation/ModulationListComponent.h"

#include "common/Modulation/ModulationRowComponent.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
ModulationListComponent::ListComponent::ListComponent()
{
    // The click reads connection and sourceFilter when it happens, so one button serves each
    // parameter that rebuildRows binds later. With no filter it passes 0 as the source.
    auto button = ModulationRowComponentBase::makeImageButton ("Add", createPlusButtonImage (juce::Colour (0xff888888), juce::Colours::black),
                                                               createPlusButtonImage (juce::Colour (0xff1ed760), juce::Colours::black), [this]
                                                               {
                                                                   if (connection != nullptr)
                                                                       connection->addModulation (sourceFilter);
                                                               });
    addAndMakeVisible (*button);
    addButton = std::move (button);

    headerDivider = std::make_unique<DividerComponent>();
    addAndMakeVisible (*headerDivider);

    for (auto* header : { &sourceHeader, &intensityHeader })
    {
        header->setFont (juce::Font (11.0f));
        header->setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::lightGrey));
        header->setBorderSize (juce::BorderSize<int> (0));
        addAndMakeVisible (*header);
    }

    intensityHeader.setJustificationType (juce::Justification::centred);
}

ModulationListComponent::ListComponent::~ListComponent()
{
    rows.clear();
}

void ModulationListComponent::ListComponent::resized()
{
    // The header takes 15 + 1 + 1 + 1 = 18 pixels. With three rows the last ends at 18 + 3 * 46 =
    // 156 and the add slot at 202, which fits the 46 * 5 = 230 pixels the base reserves.
    auto area = getLocalBounds();
    auto strip = area.removeFromTop (15);
    sourceHeader.setBounds (strip.removeFromLeft (155));
    strip.removeFromLeft (3);
    intensityHeader.setBounds (strip.removeFromLeft (56));
    area.removeFromTop (1);
    headerDivider->setBounds (area.removeFromTop (1));
    area.removeFromTop (1);

    for (auto* row : rows)
        row->setBounds (area.removeFromTop (46));

    const auto slot = area.removeFromTop (46);
    const int w = getWidth();
    addButton->setBounds ((w - 30) / 2, slot.getY() + (slot.getHeight() - 30) / 2, 30, 30);
    // Shares the top edge of the add button, because showCannotModulateBy swaps the two in this
    // slot.
    cannotModulateByLabel->setBounds (0, addButton->getY(), w, 20);
}

ModulationRowComponentBase* ModulationListComponent::ListComponent::createRow (ParameterConnection& root, int index, bool sourceEditable)
{
    // The raw pointer goes into rows, an OwnedArray, in rebuildRows, and is deleted with the next
    // rebuild or clearRows.
    return new ModulationRowComponent (modulationManager, &root, index, sourceEditable);
}

ModulationRowComponentBase* ModulationListComponent::ListComponent::createBuiltInRow (ParameterConnection& root, int index,
                                                                                    ParameterConnection* intensity, int sourceId,
                                                                                    const juce::String& name)
{
    return new ModulationRowComponent (modulationManager, &root, index, intensity, sourceId, name);
}

//==============================================================================
ModulationListComponent::ModulationListComponent (ModulationManagerComponent* manager) : ModulationListComponentBase (manager)
{
    titleLabel.setFont (juce::Font (15.0f));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::lightGrey));
    titleLabel.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (titleLabel);

    divider = std::make_unique<DividerComponent>();
    divider->setColour (DividerComponent::lineColourId, CommonLookAndFeel::scaled (juce::Colour (CommonLookAndFeel::modulationOrange), 0.8333333f));
    addAndMakeVisible (*divider);

    setList (std::make_unique<ListComponent>());
}

ModulationListComponent::~ModulationListComponent()
{
    divider.reset();
}

void ModulationListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void ModulationListComponent::resized()
{
    // The base stretches the message label over the whole panel, so it has to run before the
    // narrower bounds are set below.
    ModulationListComponentBase::resized();

    // A panel of 300 by 200 gives an inner area of 290 by 190. Title, gaps and divider take 23 of
    // it, which leaves the viewport at y 28 with height 167. jmax keeps the size from going
    // negative in a tiny panel.
    auto area = juce::Rectangle<int> (5, 5, juce::jmax (0, getWidth() - 10), juce::jmax (0, getHeight() - 10));
    titleLabel.setBounds (area.removeFromTop (18));
    area.removeFromTop (2);
    divider->setBounds (area.removeFromTop (1));
    area.removeFromTop (2);
    getCannotModulateLabel().setBounds (5, area.getY(), area.getWidth(), 20);
    getViewport().setBounds (area);
}

void ModulationListComponent::connectionChanged (ParameterConnection* root)
{
    titleLabel.setText (root != nullptr ? "Mods: " + root->getName() : juce::String ("Modulations"), juce::dontSendNotification);
}
} // namespace Corvane::Common
