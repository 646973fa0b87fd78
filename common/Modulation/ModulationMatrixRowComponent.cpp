/*
 * Builds one row of the modulation table and places its widgets in fixed-width columns. The
 * constructor for a routed modulation finds the routing's intensity, delegates to the other
 * constructor with source id -1, then has the base class add the source selectors and the remove
 * button. A built-in modulation gets its fixed source from the base constructor instead. resized()
 * hands out spans from left to right, so the order of its calls is the column order.
 */
#include "common/Modulation/ModulationMatrixRowComponent.h"

#include "common/Parameter/ModulationParameters.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/PopupMenuLabelBase.h"
#include "common/Widgets/ValueEdit.h"
#include "common/Widgets/ValueSlider.h"

namespace Corvane::Common
{
namespace
{
constexpr int columnWidth = 160;
constexpr int columnGap = 25;
} // namespace

ModulationMatrixRowComponent::ModulationMatrixRowComponent (const juce::String& name, ParameterConnection& destination, int index,
                                                            ParameterConnection* intensity, int sourceId, const juce::String& sourceName)
    : ModulationRowComponentBase (&destination, index, sourceId, sourceName)
{
    nameLabel = std::make_unique<CachedGlyphLabel> (name, juce::Font (11.0f), juce::Justification::centredLeft);

    auto makeSlider = [] (ParameterConnection* connection)
    {
        auto slider = std::make_unique<ValueSlider> (nullptr, connection, juce::Slider::LinearHorizontal);
        slider->setModulationTargetEnabled (false);
        slider->setShowsModulationHighlight (false);
        return slider;
    };
    auto makeEdit = [] (ParameterConnection* connection)
    {
        auto edit = std::make_unique<ValueEdit> (nullptr, connection, 11, juce::Justification::centred, true);
        edit->setModulationTargetEnabled (false);
        edit->setColoursByModulation (false);
        return edit;
    };

    valueSlider = makeSlider (&destination);
    valueEdit = makeEdit (&destination);
    intensityEdit = makeEdit (intensity);
    intensitySlider = makeSlider (intensity);

    for (auto* child : std::initializer_list<juce::Component*> { nameLabel.get(), valueEdit.get(), valueSlider.get(), intensityEdit.get(), intensitySlider.get() })
        addAndMakeVisible (child);
}

namespace
{
// Refreshes a stale modulation list before reading it. This runs while the delegating
// constructor's arguments are evaluated, so that constructor's body can read the same index
// directly. A null result leaves the intensity widgets without a connection.
ModulationParameters* routingOf (ParameterConnection& destination, int index)
{
    if (! destination.isModulationListValid())
        destination.refreshModulations();

    return destination.getModulationParameters (index);
}
} // namespace

ModulationMatrixRowComponent::ModulationMatrixRowComponent (const juce::String& name, ParameterConnection& destination, int index, bool sourceEditable)
    : ModulationMatrixRowComponent (name, destination, index,
                                    routingOf (destination, index) != nullptr ? &routingOf (destination, index)->getIntensity() : nullptr, -1, {})
{
    makeRoutingWidgets (nullptr, destination.getModulationParameters (index), sourceEditable);
}

// Has to be defined here, where the widget types that the header only forward-declares are
// complete. The widgets go in reverse order of creation.
ModulationMatrixRowComponent::~ModulationMatrixRowComponent()
{
    intensitySlider.reset();
    intensityEdit.reset();
    valueEdit.reset();
    valueSlider.reset();
    nameLabel.reset();
}

// Advances x by the width it grants. With a width of 200 and x at 190, a wanted 160 yields { 190,
// 10 }, and the next call yields { 200, 0 }.
std::pair<int, int> ModulationMatrixRowComponent::ClippedSpans::take (int wanted)
{
    const int given = juce::jlimit (0, juce::jmax (0, width - x), wanted);
    const int start = x;
    x += given;
    return { start, given };
}

juce::String ModulationMatrixRowComponent::getName() const
{
    return nameLabel->getText();
}

void ModulationMatrixRowComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void ModulationMatrixRowComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    if (width == 0)
        return;

    // Unclipped, the columns start at 5, 190, 375, 560 and 745 and the button at 947, so a full
    // row needs 967 pixels.
    ModulationMatrixRowComponent::ClippedSpans spans { width };
    int& x = spans.x;
    auto take = [&spans] (int wanted) { return spans.take (wanted); };

    take (5);
    const auto [nameX, nameWidth] = take (columnWidth);
    nameLabel->setBounds (nameX, 0, nameWidth, height);
    take (columnGap);

    // A height of 40 gives a band of 12: the edit starts at -1 and the slider covers 14 to 38.
    const int band = juce::jmin (height - 4, 12);
    auto placeValueColumn = [&] (ValueEdit& edit, ValueSlider& slider)
    {
        const auto [columnX, given] = take (columnWidth);
        edit.setBounds (columnX + (given - 80) / 2, band / 2 - 7, 80, 18);
        slider.setBounds (columnX, band + 2, given, juce::jmax (0, (height - 4) - band));
        take (columnGap);
    };
    auto placeSource = [&] (juce::Component* widget)
    {
        // The span is taken even without a widget, which keeps later columns in place. A widget
        // keeps its full width, centred on the granted span: with 100 granted it moves 30 to the
        // left.
        const auto [columnX, given] = take (columnWidth);
        if (widget != nullptr)
            widget->setBounds (columnX - (columnWidth - given) / 2, (height - 18) / 2, columnWidth, 18);
    };

    placeValueColumn (*valueEdit, *valueSlider);
    placeSource (sourceWidget.get());
    take (columnGap);
    placeValueColumn (*intensityEdit, *intensitySlider);
    placeSource (builtInSource == -1 ? intensitySourceWidget.get() : nullptr);

    if (iconOrButton != nullptr)
    {
        take (42);
        // x refers to spans.x and so includes the 42 just taken. With 10 pixels left, the button
        // moves 5 to the left.
        const int rest = juce::jmax (0, width - x);
        iconOrButton->setBounds (x - juce::jmax (0, 20 - rest) / 2, (height - 20) / 2, 20, 20);
    }
}
} // namespace Corvane::Common
