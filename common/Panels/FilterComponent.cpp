/*
 * Builds the filter panel's controls from named connections of one parameter section, lays them
 * out and shows only those that apply to the current filter. The constructor registers the panel
 * as a listener on the filter type and the two modes. Their changes arrive as one deferred update,
 * which ends in updateVisibility. Layout and visibility are independent: resized places hidden
 * controls too, so showing one later needs no new layout.
 */
#include "common/Panels/FilterComponent.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), lightAccent (0xff2a7adb), green (0xff3c9a54);
// The order must match the Knobs enum in the header, because updateVisibility picks the crossfade
// knob by crossfadeKnob (4). The captions below are paired with these names by index.
const std::array<const char*, 5> knobNames { "Cutoff", "Resonance", "Input Trim", "Output Level", "Multi Filter Xfade" };
const std::array<const char*, 5> knobCaptions { "Cutoff", "Resonance", "Input Trim", "Output", "Crossfade" };
const std::array<const char*, 4> sliderNames { "LFO", "Envelope", "Vel->Env", "Key Track" };
const std::array<const char*, 4> sliderCaptions { "LFO", "Env", "Vel->Env", "Key Track" };
// Each entry is both the visible caption of a row and the last word of its parameter name, so
// rewording one also changes which connection is looked up.
const std::array<const char*, 4> manualRows { "LP", "HP", "BP", "Dry" };

// The last of the multi filter's modes, whose levels are set by hand.
constexpr int manualMode = 21;

juce::Font captionFont()
{
    return juce::Font (11.0f, juce::Font::plain);
}

// A control can hold a connection that currently points at no parameter object, so both are
// checked. The cast goes sideways from Component to ParameterWidget; a control that is not a
// widget counts as having no target.
bool hasTarget (const juce::Component& control)
{
    auto* widget = dynamic_cast<const ParameterWidget*> (&control);
    auto* connection = widget != nullptr ? widget->getConnection() : nullptr;
    return connection != nullptr && connection->getObject() != nullptr;
}
} // namespace

FilterComponent::FilterComponent (ModulationManagerComponent* manager, ParameterModelSection& filter)
    : CopyableComponentBase<ComponentWithEnableButtonBase> (&filter, manager, "Filter", nullptr),
      filterType (manager, filter.getConnection ("Filter Type"), 11, juce::Justification::centredLeft),
      resonanceType (manager, filter.getConnection ("Resonance Type"), offGrey, lightAccent, "Std Res", "High Res"),
      gain (manager, filter.getConnection ("Gain"), 11, juce::Justification::centredLeft),
      bass (manager, filter.getConnection ("Bass"), lightAccent, green, "Full Bass", "Tight Bass"),
      preset (manager, filter.getConnection ("Multi Filter Preset"), 11, juce::Justification::centredLeft),
      gainCaption ("Gain", captionFont(), juce::Justification::centredRight),
      presetCaption ("Preset", captionFont(), juce::Justification::centredRight),
      mode1 (manager, filter.getConnection ("Multi Filter Mode 1"), 11, juce::Justification::centredLeft),
      mode2 (manager, filter.getConnection ("Multi Filter Mode 2"), 11, juce::Justification::centredLeft)
{
    addAndMakeVisible (filterType);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = std::make_unique<KnobWithLabel> (manager, filter.getConnection (knobNames[i]), knobCaptions[i]);
        addAndMakeVisible (*knobs[i]);
    }

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        sliders[i] = std::make_unique<WidgetWithLabel<ValueSlider>> (manager, filter.getConnection (sliderNames[i]),
                                                                       WidgetWithLabel<ValueSlider>::left, sliderCaptions[i], 67, 48);
        addAndMakeVisible (*sliders[i]);
    }

    for (juce::Component* child : std::initializer_list<juce::Component*> { &resonanceType, &gain, &bass, &preset, &gainCaption,
                                                                            &presetCaption, &mode1, &mode2 })
        addAndMakeVisible (child);

    for (auto& column : manualCaptions)
        for (size_t row = 0; row < column.size(); ++row)
        {
            column[row] = std::make_unique<CachedGlyphLabel> (manualRows[row], captionFont(), juce::Justification::centredRight);
            column[row]->setBorderSize (juce::BorderSize<int> (0)); // 17 px hold the text only without the label's border
            addAndMakeVisible (*column[row]);
        }

    for (size_t column = 0; column < manualEdits.size(); ++column)
        for (size_t row = 0; row < manualEdits[column].size(); ++row)
        {
            // Columns count from 0 here but from 1 in the parameter names: column 0, row 2 looks
            // up "Manual 1 BP".
            const auto name = "Manual " + juce::String ((int) column + 1) + " " + manualRows[row];
            auto& edit = manualEdits[column][row];
            edit = std::make_unique<ValueEdit> (manager, filter.getConnection (name), 11, juce::Justification::centred, false);
            edit->setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
            addAndMakeVisible (*edit);
        }

    addAndMakeVisible (divider);
    addMouseListener (this, true);

    // The pointers are kept so that the destructor unregisters from exactly the connections
    // registered here. An entry may be null, hence the check in both loops.
    followed = { filterType.getConnection(), mode1.getConnection(), mode2.getConnection() };

    for (auto* connection : followed)
        if (connection != nullptr)
            connection->addListener (this);

    // Everything was made visible above; this first update hides what the filter lacks once the
    // message loop runs.
    triggerAsyncUpdate();
}

FilterComponent::~FilterComponent()
{
    // Listeners go first and the pending update is cancelled after them; the other way round, a
    // callback in between could post a new update to a panel being destroyed.
    for (auto* connection : followed)
        if (connection != nullptr)
            connection->removeListener (this);

    cancelPendingUpdate();
    removeMouseListener (this);
}

void FilterComponent::updateVisibility()
{
    bass.setVisible (hasTarget (bass));
    resonanceType.setVisible (hasTarget (resonanceType));
    // The caption has no connection of its own, so it follows the pop-up's result.
    const bool withGain = hasTarget (gain);
    gain.setVisible (withGain);
    gainCaption.setVisible (withGain);
    knobs[crossfadeKnob]->setVisible (hasTarget (*knobs[crossfadeKnob]));

    // The preset's target stands for the whole multi filter: its caption, the divider and both
    // mode pop-ups follow it without being tested themselves.
    const bool multi = hasTarget (preset);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &presetCaption, &preset, &divider, &mode1, &mode2 })
        child->setVisible (multi);

    // A manual column needs the multi filter as well as its own mode at 21, so a mode left at 21
    // shows nothing under another filter type. With modes 21 and 3, only column 0 appears.
    const std::array<bool, 2> manual { multi && mode1.getConnection() != nullptr && mode1.getConnection()->getIndex() == manualMode,
                                       multi && mode2.getConnection() != nullptr && mode2.getConnection()->getIndex() == manualMode };

    for (size_t column = 0; column < manual.size(); ++column)
        for (size_t row = 0; row < manualRows.size(); ++row)
        {
            manualCaptions[column][row]->setVisible (manual[column]);
            manualEdits[column][row]->setVisible (manual[column]);
        }
}

void FilterComponent::resized()
{
    CopyableComponentBase<ComponentWithEnableButtonBase>::resized();

    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    const int right = 5 + a;
    // Both helpers cut a wanted size to what is left before the 5 px margin and never go below 0.
    // At a height of 100, bottom is 95: the top row takes 18 and the gap 10, the knobs get 62 of
    // their 69, and every row below them gets 0.
    const auto down = [&] (int y, int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };
    const auto across = [&] (int x, int wanted) { return juce::jmin (wanted, juce::jmax (0, right - x)); };

    const int topRow = down (5, 18);
    const int typeX = 5 + juce::jmin (getTitleEnd(), a);
    filterType.setBounds (typeX, 5, across (typeX, 110), topRow);

    // The Gain and Preset pairs share one block, 10 px inside the right edge.
    const int blockX = getWidth() - 165;
    gainCaption.setBounds (blockX, 5, juce::jmax (0, juce::jmin (40, right - blockX)), topRow);
    // Both pairs get identical bounds, so the layout relies on the gain and the preset not having
    // a target at the same time.
    presetCaption.setBounds (gainCaption.getBounds());
    gain.setBounds (blockX + 42, 5, juce::jmax (0, juce::jmin (108, right - blockX - 42)), topRow);
    preset.setBounds (gain.getBounds());

    int y = 5 + topRow;
    y += down (y, 10);
    const int knobHeight = down (y, 69);
    int x = 5;

    for (auto& knob : knobs)
    {
        const int w = across (x, 67);
        knob->setBounds (x, y, w, knobHeight);
        x += w;
    }

    y += knobHeight;
    y += down (y, 10);
    const int controlRow = down (y, 18);
    const int column = juce::jmin (67, a);
    // The two buttons sit under the first two knobs, each 2 px in from its 67 px column on both
    // sides, which leaves 63 px.
    bass.setBounds (7, y, juce::jmax (0, column - 4), controlRow);
    const int secondColumn = across (5 + column, 67);
    resonanceType.setBounds (5 + column + 2, y, juce::jmax (0, secondColumn - 4), controlRow);

    const int modeX = 203;
    const int modeWidthLeft = juce::jmax (0, right - modeX);
    // The space right of modeX is split into two equal pop-ups with 2 px between them. At a panel
    // width of 400 there are 192 px: d is 95, mode 2 starts at 300 and ends at 395. An odd pixel
    // stays free at the right.
    const int d = juce::jmax (0, modeWidthLeft / 2 - 1);
    const int mode2X = modeX + d + 2;
    const int mode2Width = juce::jmax (0, juce::jmin (modeWidthLeft - d - 2, d));
    mode1.setBounds (modeX, y, d, controlRow);
    mode2.setBounds (mode2X, y, mode2Width, controlRow);

    y += controlRow;
    y += down (y, 10);
    // The sliders advance y, so the top is kept for the divider and the manual columns, which run
    // beside them. The divider's 72 px equal four rows of 18.
    const int rowsTop = y;

    for (auto& slider : sliders)
    {
        const int h = down (y, 18);
        slider->setBounds (5, y, juce::jmin (184, a), h);
        y += h;
    }

    divider.setBounds (191, rowsTop, across (191, 2), down (rowsTop, 72));

    // The columns take their position and width from the mode pop-ups, so those must have been
    // placed before this point.
    const std::array<juce::Rectangle<int>, 2> modes { mode1.getBounds(), mode2.getBounds() };

    for (size_t c = 0; c < modes.size(); ++c)
    {
        const int popupX = modes[c].getX();
        const int popupWidth = modes[c].getWidth();
        int rowY = rowsTop;

        for (size_t row = 0; row < manualRows.size(); ++row)
        {
            const int h = down (rowY, 18);
            manualCaptions[c][row]->setBounds (popupX, rowY, juce::jmin (17, popupWidth), h);
            // The edit starts 6 px after the 17 px caption and stops 4 px short of the pop-up's
            // right edge: a 95 px pop-up gives a 68 px edit. One pixel is left free above and
            // below, so neighbouring edits do not touch.
            manualEdits[c][row]->setBounds (popupX + 23, rowY + 1, juce::jmax (0, popupWidth - 27), juce::jmax (0, h - 2));
            rowY += h;
        }
    }
}

void FilterComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // The crossfade connection is included even while its knob is hidden.
    for (auto& knob : knobs)
        connections.add (knob->getConnection());
}
} // namespace Corvane::Common
