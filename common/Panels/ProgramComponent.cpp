/*
 * Lays out a program's voice settings: a selector beside the title, a row for the voice mode, and
 * below a divider a narrow column next to the unison knobs. The mode decides which controls of its
 * row are visible, and resized() reads it afresh from modeConnection each time, so a change of
 * mode shows only after a new layout. The hold switch is optional, and the constructor and
 * resized() test for it in the same way. The destructor uses modeConnection again, so the
 * connection must outlive this component.
 */
#include "common/Panels/ProgramComponent.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), lightAccent (0xff2a7adb), green (0xff3c9a54);
// Each name is paired by index with the caption below it, and the index is also the knob's place
// from left to right.
const std::array<const char*, 4> unisonNames { "Unison Voices", "Unison Detune", "Unison Thickness", "Unison Stereo Spread" };
const std::array<const char*, 4> unisonCaptions { "# Voices", "Detune", "Thick", "Stereo" };
} // namespace

ProgramComponent::ProgramComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, ParameterModelSection& program)
    : CopyableComponentBase<ComponentBase> (&program, manager, "Program"), model (program),
      programSelector (manager, popupOwner, program, juce::Font (11.0f, juce::Font::plain), true, {}),
      loadButton (&programSelector.getLoadButton()),
      mode (manager, program.getConnection ("Voice Assign Mode"), lightAccent, green, "Poly", "Mono"),
      singleTrigger (manager, program.getConnection ("Single Trigger"), offGrey, lightAccent, {}, {}),
      hold (manager, program.getConnection ("Hold"), offGrey, lightAccent, {}, {}),
      legato (manager, program.getConnection ("Mono Legato"), offGrey, lightAccent, "Legato", {}),
      priority (manager, program.getConnection ("Mono Priority"), WidgetWithLabel<PopupMenuLabel>::left, "Priority"),
      maxNotes (manager, program.getConnection ("Max Num Notes"), WidgetWithLabel<ValueEdit>::left, "Max# of Notes"),
      triggerOn (manager, program.getConnection ("Trigger"), WidgetWithLabel<SimpleParameterTextButton>::above, "Trigger On"),
      transpose (manager, program.getConnection ("Transpose"), WidgetWithLabel<ValueEdit>::aboveWithoutGap, {})
{
    addAndMakeVisible (programSelector);
    addAndMakeVisible (mode);
    addAndMakeVisible (singleTrigger);

    // Programs without a hold switch leave its row out.
    if (hold.getConnection() != nullptr)
        addAndMakeVisible (hold);

    addAndMakeVisible (legato);
    addAndMakeVisible (priority);
    maxNotes.getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
    addAndMakeVisible (maxNotes);

    for (size_t i = 0; i < unisonKnobs.size(); ++i)
    {
        unisonKnobs[i] = std::make_unique<KnobWithLabel> (manager, program.getConnection (unisonNames[i]), unisonCaptions[i]);
        addAndMakeVisible (*unisonKnobs[i]);
    }

    unisonLabel.setFont (juce::Font (11.0f));
    addAndMakeVisible (unisonLabel);
    addAndMakeVisible (horizontalDivider);
    addAndMakeVisible (verticalDivider);

    // Like the other wrapped controls, this button gets its texts and colours after construction,
    // through the widget inside the wrapper.
    auto& trigger = triggerOn.getWidget();
    trigger.setTexts ("Key-On", "Key-Off");
    trigger.getButtonLookAndFeel().setColour (juce::TextButton::buttonColourId, lightAccent);
    trigger.getButtonLookAndFeel().setColour (juce::TextButton::buttonOnColourId, green);
    trigger.getButtonLookAndFeel().setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    trigger.getButtonLookAndFeel().setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    addAndMakeVisible (triggerOn);

    transpose.getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
    addAndMakeVisible (transpose);

    // Right clicks on the controls open the section's menu too.
    addMouseListener (this, true);

    // The pointer is kept because both the layout and the destructor need the same connection; it
    // stays null if the program has no such parameter.
    if ((modeConnection = program.getConnection ("Voice Assign Mode")) != nullptr)
        modeConnection->addListener (this);
}

ProgramComponent::~ProgramComponent()
{
    if (modeConnection != nullptr)
        modeConnection->removeListener (this);

    removeMouseListener (this);
}

bool ProgramComponent::canShowMenu (const juce::MouseEvent& event)
{
    // Compares the component that received the click, so clicks on the selector's load button
    // alone are kept from opening the section's menu.
    return loadButton == nullptr || event.eventComponent != loadButton;
}

void ProgramComponent::resized()
{
    CopyableComponentBase<ComponentBase>::resized();

    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    const int right = 5 + a;
    // Both cut a wanted size down to what is left before the bottom or right border, giving 0 once
    // the space is used up.
    const auto down = [&] (int y, int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };
    const auto across = [&] (int x, int wanted) { return juce::jmin (wanted, juce::jmax (0, right - x)); };

    // The selector starts where the title ends, but not beyond the inner right edge if the title
    // is wider than the panel.
    const int selectorX = 5 + juce::jmin (getTitleEnd(), a);
    programSelector.setBounds (selectorX, 5, across (selectorX, 215), down (5, 18));

    // Any index other than 0 counts as mono; without a connection the panel shows the poly
    // controls.
    const bool mono = modeConnection != nullptr && modeConnection->getIndex() != 0;
    singleTrigger.setVisible (! mono);
    maxNotes.setVisible (! mono);
    legato.setVisible (mono);
    priority.setVisible (mono);

    int y = 5 + down (5, 18);
    y += down (y, 10);
    const int modeRow = down (y, 18);
    mode.setBounds (5, y, across (5, 50), modeRow);
    int x = 5 + across (5, 50);
    x += across (x, 10);
    const int secondWidth = across (x, 75);
    // Single Trigger and Legato share one slot, as do the note limit and the priority below. Both
    // of a pair get bounds, but only the one that suits the mode is visible. With enough width the
    // slots are 65 to 140 and 150 to 286.
    singleTrigger.setBounds (x, y, secondWidth, modeRow);
    legato.setBounds (x, y, secondWidth, modeRow);
    x += secondWidth;
    x += across (x, 10);
    const int thirdWidth = across (x, 136);
    maxNotes.setBounds (x, y, thirdWidth, modeRow);
    priority.setBounds (x, y, thirdWidth, modeRow);
    y += modeRow;

    y += down (y, 8);
    const int dividerHeight = down (y, 2);
    horizontalDivider.setBounds (5, y, a, dividerHeight);
    y += dividerHeight;
    y += down (y, 7);

    // Kept because the vertical divider and the unison block start at this height too, after y has
    // moved down the left column. With enough height it is 68.
    const int columnTop = y;
    const int column = juce::jmin (80, a);
    const int triggerHeight = down (y, 34);
    triggerOn.setBounds (5, y, column, triggerHeight);
    y += triggerHeight;
    y += down (y, 8);

    // With the switch, Hold takes 110 to 128 and Transpose starts at 134; without it Transpose
    // moves up to 110. A height of 175 shows the longer column in full.
    if (hold.getConnection() != nullptr)
    {
        const int holdHeight = down (y, 18);
        hold.setBounds (5, y, column, holdHeight);
        y += holdHeight;
        y += down (y, 6);
    }

    // Inset by 10 px on either side of the 80-px column, so it spans 15 to 75.
    transpose.setBounds (15, y, juce::jmax (0, column - 20), down (y, 36));

    x = 5 + column;
    x += across (x, 8);
    const int dividerWidth = across (x, 2);
    verticalDivider.setBounds (x, columnTop, dividerWidth, juce::jmax (0, bottom - columnTop));
    x += dividerWidth;
    x += across (x, 8);

    // 89 is the label (15), a gap (5) and the knobs (69). If only 30 px are left, the label and
    // gap keep their size and the knobs get 10.
    const int unison = down (columnTop, 89);
    const int labelHeight = juce::jmin (15, unison);
    unisonLabel.setBounds (x, columnTop, juce::jmax (0, right - x), labelHeight);
    const int knobTop = columnTop + labelHeight + juce::jmin (5, unison - labelHeight);
    const int knobHeight = juce::jmax (0, unison - 20);

    // On a wide panel the first knob starts at x = 103 and the fourth ends at 371, so a width of
    // 376 is needed to show them all in full.
    for (auto& knob : unisonKnobs)
    {
        const int w = across (x, 67);
        knob->setBounds (x, knobTop, w, knobHeight);
        x += w;
    }
}

void ProgramComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Only the unison knobs are reported; the other controls of the panel, such as Transpose, are
    // not.
    for (auto& knob : unisonKnobs)
        connections.add (knob->getConnection());
}
} // namespace Corvane::Common
