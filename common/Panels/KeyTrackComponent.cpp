/*
 * Builds and lays out the editor of one key-tracking curve: a title, the curve graphic, three key
 * edits and a row of knobs. The keys and slopes are looked up by name in the model, while the
 * intensity connection is handed in by the caller. The layout runs from top to bottom, so a panel
 * that is too low loses its lower rows first.
 */
#include "common/Panels/KeyTrackComponent.h"

#include "common/Parameter/Patch/KeyTrackParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
namespace
{
// These names are both lookup keys and captions, whereas the slopes have separate captions paired
// by index.
const std::array<const char*, 3> keyNames { "Low Key", "Mid Key", "High Key" };
const std::array<const char*, 4> slopeNames { "Low Slope", "Low-Mid Slope", "Mid-High Slope", "High Slope" };
const std::array<const char*, 4> slopeCaptions { "Low Slope", "Mid", "Mid-Hi", "High" };
} // namespace

KeyTrackComponent::KeyTrackComponent (const juce::String& titleText, juce::DragAndDropContainer* dragContainer,
                                      ModulationManagerComponent* manager, KeyTrackParameterModel& keyTrack,
                                      ParameterConnection* intensity)
    : CopyableComponentBase<ComponentWithModulationsBase> (&keyTrack, manager), model (keyTrack),
      title (titleText, dragContainer, keyTrack.getModulationSourceId()),
      intensityKnob (manager, intensity, "Intensity"), graphic (&keyTrack)
{
    title.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    addAndMakeVisible (title);
    addAndMakeVisible (intensityKnob);

    for (size_t i = 0; i < keyEdits.size(); ++i)
    {
        keyEdits[i] = std::make_unique<WidgetWithLabel<ValueEdit>> (manager, model.getConnection (keyNames[i]),
                                                                     WidgetWithLabel<ValueEdit>::above, keyNames[i]);
        // The caption is reached through a pointer that may be null, so it is styled only if there
        // is one.
        if (auto* caption = keyEdits[i]->getCaption())
            caption->setJustificationType (juce::Justification::centred);
        keyEdits[i]->getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
        addAndMakeVisible (*keyEdits[i]);
    }

    for (size_t i = 0; i < slopeKnobs.size(); ++i)
    {
        slopeKnobs[i] = std::make_unique<KnobWithLabel> (manager, model.getConnection (slopeNames[i]), slopeCaptions[i]);
        addAndMakeVisible (*slopeKnobs[i]);
    }

    addAndMakeVisible (graphic);
}

KeyTrackComponent::~KeyTrackComponent() = default;

void KeyTrackComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (CommonLookAndFeel::panelBackgroundColourId));
}

void KeyTrackComponent::resized()
{
    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    int y = 5;
    // Returns the height that still fits but does not move y; each caller adds it. At a height of
    // 150, the key row gets 5 of its 36 px and the knobs get 0.
    const auto take = [&] (int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };

    const int titleHeight = take (18);
    title.setBounds (5, y, juce::jmin (a, 110), titleHeight);
    y += titleHeight;
    y += take (2);

    // The graphic keeps its size; a narrow panel centres its slot and lets it run off the left.
    const int graphicRow = take (100);
    // With a at 201, x is 5 + (201 - 301) / 2 = -45; from 301 upwards it stays at 5. A row cut to
    // 60 px likewise lets the graphic overlap 20 px above and below.
    graphic.setBounds (5 + (juce::jmin (a, 301) - 301) / 2, y + (graphicRow - 100) / 2, 301, 100);
    y += graphicRow;
    y += take (15);

    const int keyRow = take (36);
    // The key row is indented by 30 px on both sides, so the three 66 px edits keep their full
    // width only from a = 258.
    const int keyRowRight = 35 + juce::jmax (0, a - 60);
    int x = 35;

    for (auto& edit : keyEdits)
    {
        const int w = juce::jmin (66, juce::jmax (0, keyRowRight - x));
        edit->setBounds (x, y, w, keyRow);
        x += w;
    }

    y += keyRow;
    y += take (2);

    const int knobRow = take (69);
    const int knobRowRight = 5 + a;
    // x is captured by reference, so each call measures from the current position. The reset to 5
    // must come before the first call, since x still holds the end of the key row.
    const auto widthLeft = [&] (int wanted) { return juce::jmin (wanted, juce::jmax (0, knobRowRight - x)); };
    x = 5;

    for (auto& knob : slopeKnobs)
    {
        const int w = widthLeft (66);
        knob->setBounds (x, y, w, knobRow);
        x += w;
    }

    // The intensity knob stands 6 px apart from the slopes and is the first to shrink: with a at
    // 301 it starts at 275 and gets 31 px.
    x += widthLeft (6);
    intensityKnob.setBounds (x, y, widthLeft (66), knobRow);
}
} // namespace Corvane::Common
