/*
 * Builds the arpeggiator controls from the section's connections and lays them out. The name
 * tables drive the construction loops, and their order fixes the index of each knob and switch, on
 * which getModulatableConnections relies. The layout puts the mode and the switches in a column on
 * the right, then the resolution and the knobs from the left, with sizes clipped to the space that
 * remains.
 */
#include "common/Panels/ArpeggiatorComponent.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), lightAccent (0xff2a7adb);
const std::array<const char*, 3> knobNames { "Swing", "Octave", "Gate" };
// These names look up the parameters, while switchTexts holds what the buttons show ("Sync Notes"
// appears as "Sync"), so both arrays must keep the same order.
const std::array<const char*, 3> switchNames { "Sync Notes", "Sort", "Latch" };
const std::array<const char*, 3> switchTexts { "Sync", "Sort", "Latch" };
} // namespace

ArpeggiatorComponent::ArpeggiatorComponent (ModulationManagerComponent* manager, ParameterModelSection& arpeggiator)
    : CopyableComponentBase<ComponentWithEnableButtonBase> (&arpeggiator, manager, "Arpeggiator", arpeggiator.getConnection ("Enable")),
      mode (manager, arpeggiator.getConnection ("Mode"), 11, juce::Justification::centredLeft),
      resolution (manager, arpeggiator.getConnection ("Resolution"), WidgetWithLabel<NoteResolutionSlider>::above, "Res")
{
    addAndMakeVisible (mode);

    if (auto* caption = resolution.getCaption())
        caption->setJustificationType (juce::Justification::centred);

    addAndMakeVisible (resolution);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = std::make_unique<KnobWithLabel> (manager, arpeggiator.getConnection (knobNames[i]), knobNames[i]);
        addAndMakeVisible (*knobs[i]);
    }

    for (size_t i = 0; i < switches.size(); ++i)
    {
        switches[i] = std::make_unique<SimpleParameterTextButton> (manager, arpeggiator.getConnection (switchNames[i]), offGrey,
                                                                   lightAccent, switchTexts[i], juce::String());
        addAndMakeVisible (*switches[i]);
    }

    // The flag true includes nested children, so mouse events on the knobs and switches reach the
    // panel's own handlers too.
    addMouseListener (this, true);
}

ArpeggiatorComponent::~ArpeggiatorComponent()
{
    removeMouseListener (this);
}

void ArpeggiatorComponent::resized()
{
    CopyableComponentBase<ComponentWithEnableButtonBase>::resized();

    const int w = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    // Clips a wanted height to what is left above the bottom margin; it gives 0 once y has reached
    // the margin, so a low panel gets empty controls rather than negative heights.
    const auto down = [&] (int y, int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };

    const int columnWidth = juce::jmin (65, w);
    const int columnX = 5 + w - columnWidth;
    mode.setBounds (columnX, 5, columnWidth, down (5, 18));
    // With enough height the mode row ends at y 23 and the body starts at 28, after the gap of 5.
    int y = 5 + down (5, 18);
    y += down (y, 5);
    const int bodyTop = y;

    for (auto& button : switches)
    {
        const int h = down (y, 18);
        button->setBounds (columnX, y, columnWidth, h);
        y += h;
        y += down (y, 5);
    }

    const int left = w - columnWidth;
    const int resolutionWidth = juce::jmin (38, left);
    const int resolutionY = bodyTop + down (bodyTop, 6);
    resolution.setBounds (5, resolutionY, resolutionWidth, down (resolutionY, 44));

    int x = 5 + resolutionWidth;
    const int gap = juce::jmin (1, left - resolutionWidth);
    x += gap;
    const int knobArea = left - resolutionWidth - gap;
    // In a panel 300 wide, w is 290 and left is 225; after the resolution (38) and the gap (1),
    // knobArea is 186 and each knob is 61 wide.
    const int knobWidth = (int) ((float) knobArea * 0.33f);
    const int knobRight = x + knobArea;
    const int knobHeight = down (bodyTop, 69);

    for (auto& knob : knobs)
    {
        const int kw = juce::jmin (knobWidth, juce::jmax (0, knobRight - x));
        knob->setBounds (x, bodyTop, kw, knobHeight);
        x += kw;
    }
}

void ArpeggiatorComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // The indices follow knobNames; index 1, Octave, is left out.
    connections.add (knobs[0]->getConnection());
    connections.add (knobs[2]->getConnection());
}
} // namespace Corvane::Common
