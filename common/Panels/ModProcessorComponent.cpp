/*
 * Builds and lays out a panel from a table with one row per control, which says what widget to
 * make, which parameter it is bound to and when it is visible. The constructor makes the widgets
 * in row order and then listens to the type and the two threshold modes; a change in one of them
 * runs updateVisibility, which asks isShown about each row. Controls are hidden rather than
 * destroyed, and resized places every one of them, visible or not. Controls of different types can
 * therefore share a place, and a change of type needs no new layout.
 */
#include "common/Panels/ModProcessorComponent.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
namespace
{
enum class Kind
{
    caption,
    source,
    knob,
    offButton, // grey when off, the accent when on
    modeButton // the accent when off, green when on
};

/** How a threshold side's mode decides: not at all, or shown only at that mode index. */
enum class Side
{
    none,
    below,
    above
};

// What makeControl needs to build one control and isShown needs to decide on it. A null connection
// marks a caption, and a null text on a knob gives it an empty label text.
struct ControlRow
{
    Kind kind;
    const char* text; // the caption; for the mode buttons the text while off
    const char* connection;
    unsigned types; // bit t: shown for type t
    // With below or above, the row also needs that side's mode to equal modeIndex; with none,
    // modeIndex is ignored.
    Side side = Side::none;
    int modeIndex = 0;
    const char* onText = nullptr;
};

constexpr unsigned typeBit (int t)
{
    return 1u << t;
}

// Bits 1 to 6, which is each panel type but 0, the gate.
constexpr unsigned notGate = 0x7eu;

// Row i describes the control with Control value i, so the order must match that enum exactly. Too
// few rows would still compile, leaving blank ones at the end, and a row out of place would give a
// control another one's widget and visibility.
const std::array<ControlRow, ModProcessorComponent::numControls> rows { {
    { Kind::caption, "Input", nullptr, notGate },
    { Kind::caption, "Control Source", nullptr, typeBit (0) },
    { Kind::caption, "Below", nullptr, typeBit (0) },
    { Kind::caption, "Above", nullptr, typeBit (0) },
    { Kind::caption, "Scale Source", nullptr, typeBit (3) },
    { Kind::caption, "Sum Source", nullptr, typeBit (6) },
    { Kind::source, nullptr, "Input", notGate },
    { Kind::knob, "Amount", "Input Amount", typeBit (3) | typeBit (6) },
    { Kind::source, nullptr, "Control Source", typeBit (0) },
    { Kind::source, nullptr, "Below Source", typeBit (0), Side::below, 0 },
    { Kind::modeButton, "Source Value", "Below Mode", typeBit (0), Side::none, 0, "Fixed Value" },
    { Kind::knob, "Fixed Value", "Below Fixed Value", typeBit (0), Side::below, 1 },
    { Kind::source, nullptr, "Above Source", typeBit (0), Side::above, 0 },
    { Kind::modeButton, "Source Value", "Above Mode", typeBit (0), Side::none, 0, "Fixed Value" },
    { Kind::knob, "Fixed Value", "Above Fixed Value", typeBit (0), Side::above, 1 },
    { Kind::knob, "Threshold", "Gate Threshold", typeBit (0) },
    { Kind::offButton, nullptr, "Note On Only", typeBit (0) },
    { Kind::knob, "Level", "Offset Level", typeBit (1) },
    { Kind::knob, "Value", "Offset Value", typeBit (1) },
    { Kind::source, nullptr, "Scale Source", typeBit (3) },
    { Kind::knob, "Amount", "Scale Src Amount", typeBit (3) },
    { Kind::modeButton, "Symmetric", "Mode", typeBit (4), Side::none, 0, "Asymmetric" },
    { Kind::knob, "Amount", "Curve Amount", typeBit (4) },
    { Kind::knob, nullptr, "Attack", typeBit (5) },
    { Kind::knob, nullptr, "Decay", typeBit (5) },
    { Kind::source, nullptr, "Sum Source", typeBit (6) },
    { Kind::knob, "Amount", "Sum Src Amount", typeBit (6) },
    { Kind::knob, "Steps", "Steps", typeBit (2) },
} };

const juce::Colour grey (0xff626262), accent (0xff2a7adb), green (0xff3c9a54);

// The caller owns the new widget. Captions ignore manager and connection; the other kinds hand
// both to the widget, and connection may be null when the model has none of that name.
std::unique_ptr<juce::Component> makeControl (const ControlRow& row, ModulationManagerComponent* manager,
                                              ParameterConnection* connection)
{
    switch (row.kind)
    {
        case Kind::caption:
            return std::make_unique<CachedGlyphLabel> (row.text, juce::Font (11.0f, juce::Font::plain),
                                                       juce::Justification::centredLeft);
        case Kind::source:
            return std::make_unique<PopupMenuLabelModSource> (manager, connection, 11,
                                                              juce::Justification::centredLeft);
        case Kind::knob:
            return std::make_unique<KnobWithLabel> (manager, connection,
                                                    row.text != nullptr ? row.text : juce::String());
        case Kind::offButton:
            return std::make_unique<SimpleParameterTextButton> (manager, connection, grey, accent, juce::String(),
                                                                juce::String());
        case Kind::modeButton:
            return std::make_unique<SimpleParameterTextButton> (manager, connection, accent, green, row.text,
                                                                row.onText);
    }

    // Reached only by a Kind without a case. The constructor dereferences the result, so a new
    // Kind needs its case here.
    return nullptr;
}
} // namespace

ModProcessorComponent::ModProcessorComponent (const juce::String& titleText, juce::DragAndDropContainer* dragContainer,
                                              ModulationManagerComponent* manager,
                                              ModProcessorParameterModel& processor)
    : CopyableComponentBase<ComponentWithModulationsBase> (&processor, manager), model (processor),
      title (titleText, dragContainer, processor.getModulationSourceId()),
      type (manager, processor.getConnection ("Type"), 11, juce::Justification::centredLeft)
{
    title.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    addAndMakeVisible (title);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Puts the type pop-up after the six captions and before the first source in the child
        // order, which JUCE also uses as the stacking order.
        if (i == (size_t)inputSource)
            addAndMakeVisible (type);

        const auto& row = rows[i];
        controls[i] =
            makeControl (row, manager, row.connection != nullptr ? model.getConnection (row.connection) : nullptr);
        addAndMakeVisible (*controls[i]);
    }

    // Listening starts only once the controls exist, because both callbacks run updateVisibility,
    // which dereferences each entry of controls. The pointers are kept so that the destructor
    // unregisters from the same connections.
    followed = { model.getConnection ("Type"), model.getConnection ("Below Mode"), model.getConnection ("Above Mode") };

    for (auto* c : followed)
        if (c != nullptr)
            c->addListener (this);

    updateVisibility();
}

// Runs before the members are destroyed, so no callback can reach a control that is already gone.
// The followed connections must still be alive at this point.
ModProcessorComponent::~ModProcessorComponent()
{
    for (auto* c : followed)
        if (c != nullptr)
            c->removeListener (this);
}

// A missing connection counts as index 0, which for the threshold modes means showing the source
// rather than the fixed value.
int ModProcessorComponent::indexOf (const char* name) const
{
    auto* c = model.getConnection (name);
    return c != nullptr ? c->getIndex() : 0;
}

// Tests the type first, then the threshold mode. For a gate with belowModeIndex 1, belowFixedValue
// passes and belowSource does not; with 0 it is the other way round.
bool ModProcessorComponent::isShown (Control control, int processorType, int belowModeIndex, int aboveModeIndex)
{
    const auto& row = rows[(size_t)control];

    // The range check has to come before typeBit: getPanelType can return -1, and shifting by a
    // negative count is undefined.
    if (processorType < 0 || processorType > 6 || (row.types & typeBit (processorType)) == 0)
        return false;

    switch (row.side)
    {
        case Side::below:
            return belowModeIndex == row.modeIndex;
        case Side::above:
            return aboveModeIndex == row.modeIndex;
        case Side::none:
            break;
    }

    return true;
}

int ModProcessorComponent::getPanelType()
{
    // This local hides the pop-up member of the same name.
    auto* type = model.getConnection ("Type");

    // Unbound, the panel shows the gate's controls; a type the panel has no controls for ("Off")
    // shows none.
    if (type == nullptr || type->getObject() == nullptr)
        return 0;

    return processorTypeValues.indexOf (type->getIndex());
}

void ModProcessorComponent::updateVisibility()
{
    // The three values are read once, so one pass judges all controls by the same state.
    const int t = getPanelType(), below = indexOf ("Below Mode"), above = indexOf ("Above Mode");

    for (int i = 0; i < numControls; ++i)
        controls[(size_t)i]->setVisible (isShown ((Control)i, t, below, above));
}

void ModProcessorComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (2));
}

// Works downwards from y inside a margin of 5 pixels. The full layout ends at y = 261 and so needs
// a height of 266; in a lower panel the bottom rows shrink, down to zero height, instead of
// running over the margin.
void ModProcessorComponent::resized()
{
    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    int y = 5;
    // Gives the wanted height or what is left above bottom, never less than 0. It does not move y,
    // so the caller adds the result when the next row should start below.
    const auto take = [&] (int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };
    const auto place = [this] (Control c, int x, int top, int w, int h)
    { getControl (c).setBounds (x, top, juce::jmax (0, w), h); };

    // Two columns of at most 110 pixels, with a gap of 10 for x2 and 5 for x3. A width of 240
    // gives a = 230, x2 = 125 and x3 = 120, both columns 110 wide; at width 130, w2 falls to 0 and
    // w3 to 5.
    const int cw = juce::jmin (a, 110);
    const int x2 = 5 + cw + juce::jmin (a - cw, 10);
    const int w2 = juce::jmax (0, juce::jmin (a - cw - 10, 110));
    const int x3 = 5 + cw + juce::jmin (a - cw, 5);
    const int w3 = juce::jmax (0, juce::jmin (a - cw - 5, 110));

    const int titleHeight = take (18);
    title.setBounds (5, y, cw, titleHeight);
    type.setBounds (x2, y, w2, titleHeight);
    y += titleHeight;
    y += take (10);

    // Source row: captions over their pop-ups.
    const int s = take (36);
    // The caption is served first: if only 25 pixels are left, it gets 18 and the pop-up 7.
    const int captionHeight = juce::jmin (s, 18);
    const int popupY = y + captionHeight, popupHeight = s - captionHeight;

    for (auto c : { inputCaption, controlSourceCaption })
        place (c, 5, y, cw, captionHeight);

    for (auto c : { inputSource, controlSource })
        place (c, 5, popupY, cw, popupHeight);

    place (noteOnOnly, x2, popupY, w2, popupHeight);

    for (auto c : { scaleSourceCaption, sumSourceCaption })
        place (c, x3, y, w3, captionHeight);

    for (auto c : { scaleSource, sumSource })
        place (c, x3, popupY, w3, popupHeight);

    y += s;
    y += take (5);

    // Main row.
    const int r = take (69);

    // These four can share one place because no two of them have a type in common in rows.
    for (auto c : { threshold, inputAmount, shapeAmount, steps })
        place (c, 5, y, cw, r);

    for (auto c : { scaleSourceAmount, sumSourceAmount })
        place (c, x3, y, w3, r);

    const int half = juce::jmin (a, 67);

    for (auto c : { attack, level })
        place (c, 5, y, half, r);

    // In a panel narrower than 77 pixels a - 67 is negative, and place turns that into width 0.
    for (auto c : { decay, value })
        place (c, 5 + half, y, juce::jmin (a - 67, 67), r);

    y += r;
    // y then moves on by 10 only, although the button is 18 high. The captions below may overlap
    // it because they belong to type 0 and the button to type 4.
    place (shapeMode, 5, y, cw, take (18));
    y += take (10);

    // The threshold sides: caption, mode button, then the source or, in its place, the fixed value.
    const int sideCaptionHeight = take (18);
    place (belowCaption, 5, y, cw, sideCaptionHeight);
    place (aboveCaption, x2, y, w2, sideCaptionHeight);
    y += sideCaptionHeight;
    const int modeHeight = take (18);
    place (belowMode, 5, y, cw, modeHeight);
    place (aboveMode, x2, y, w2, modeHeight);
    y += modeHeight;
    y += take (3);
    // y stays put for these four, so a side's source and fixed value start at the same spot; their
    // modeIndex values, 0 and 1, keep them from showing together.
    place (belowSource, 5, y, cw, take (18));
    place (aboveSource, x2, y, w2, take (18));
    place (belowFixedValue, 5, y, cw, take (69));
    place (aboveFixedValue, x2, y, w2, take (69));
}
} // namespace Corvane::Common
