/*
 * Shows a row of pitch knobs above a row of portamento controls, part of which appears only while
 * portamento is on. The constructor registers the panel as listener of two connections, and every
 * change of either ends up in follow(). That function refreshes the time field when the type
 * changes and otherwise calls resized(), which sets both visibility and bounds. The destructor
 * undoes the registrations through the stored pointers, so those connections must outlive the
 * panel.
 */
#include "common/Panels/PitchComponent.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), lightAccent (0xff2a7adb), green (0xff3c9a54);
} // namespace

PitchComponent::PitchComponent (ModulationManagerComponent* manager, ParameterModelSection& pitch,
                                ParameterConnection* randomPitch, const juce::String& title)
    : CopyableComponentBase<ComponentBase> (&pitch, manager, title),
      portamento (manager, pitch.getConnection ("Portamento"), offGrey, lightAccent, {}, {}),
      fingered (manager, pitch.getConnection ("Portamento Fingered"), offGrey, lightAccent, "Fingered", {}),
      type (manager, pitch.getConnection ("Portamento Type"), lightAccent, green, "Rate", "Time"),
      time (manager, pitch.getConnection ("Portamento Time"), 11, juce::Justification::centredLeft, true)
{
    // The order is shared with the captions below, with getKnob() and with the indices in
    // getModulatableConnections(); change them together.
    const std::array<ParameterConnection*, 6> connections { pitch.getConnection ("Octave"), pitch.getConnection ("Transpose"),
                                                            pitch.getConnection ("Tune"), pitch.getConnection ("Tune LFO"),
                                                            pitch.getConnection ("Slope"), randomPitch };
    const std::array<const char*, 6> captions { "Octave", "Transp", "Tune", "LFO", "Slope", "Random" };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = std::make_unique<KnobWithLabel> (manager, connections[i], captions[i]);
        addAndMakeVisible (*knobs[i]);
    }

    for (juce::Component* child : std::initializer_list<juce::Component*> { &portamento, &fingered, &type, &time, &divider })
        addAndMakeVisible (child);

    // With true, events of nested children arrive as well; JUCE also requires it when a component
    // listens to itself.
    addMouseListener (this, true);

    if ((portamentoConnection = portamento.getConnection()) != nullptr)
        portamentoConnection->addListener (this);

    if ((typeConnection = type.getConnection()) != nullptr)
        typeConnection->addListener (this);
}

PitchComponent::~PitchComponent()
{
    if (portamentoConnection != nullptr)
        portamentoConnection->removeListener (this);

    if (typeConnection != nullptr)
        typeConnection->removeListener (this);

    removeMouseListener (this);
}

void PitchComponent::follow (ParameterConnection& changed)
{
    if (&changed == typeConnection)
    {
        // The time's value is unchanged, but its text depends on the type, so the field is told of
        // a change to make it rebuild the text.
        if (auto* timeConnection = time.getConnection())
            time.connectionValueChanged (*timeConnection);
    }
    else
    {
        resized();
    }
}

bool PitchComponent::canShowMenu (const juce::MouseEvent& event)
{
    // An event can come from a child and then carries the child's coordinates, so it is converted
    // to the panel's first.
    const auto position = event.getEventRelativeTo (this).getPosition();
    const int a = juce::jmax (0, getWidth() - 10);
    const int b = juce::jmax (0, getHeight() - 10);
    // 280 is the width of the five 56-px knobs in front of Random, which puts its left edge at x =
    // 285. When the inner width is 280 or less the range is empty and the menu is allowed
    // everywhere.
    const bool overRandom = position.x >= 5 + juce::jmin (280, a) && position.x < 5 + a && position.y >= 5
                            && position.y < 5 + juce::jmin (69, b);
    return ! overRandom;
}

void PitchComponent::resized()
{
    CopyableComponentBase<ComponentBase>::resized();

    const int a = juce::jmax (0, getWidth() - 10);
    const int b = juce::jmax (0, getHeight() - 10);
    const int bottom = 5 + b;
    const int right = 5 + a;
    // These two return as much of the wanted size as still fits below y or right of x, so nothing
    // passes the 5-px border and sizes never go negative.
    const auto down = [&] (int y, int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };
    const auto across = [&] (int x, int wanted) { return juce::jmin (wanted, juce::jmax (0, right - x)); };

    // At a height of 110 without a title, the knobs end at 74 and the portamento row gets its full
    // 20 px from y = 84. With a title the knobs end at 102, and the divider and that row get no
    // height.
    int y = getTitleLabel().getText().isEmpty() ? 5 : 5 + juce::jmin (28, b);
    const int knobHeight = down (y, 69);
    int x = 5;

    for (auto& knob : knobs)
    {
        const int w = across (x, 56);
        knob->setBounds (x, y, w, knobHeight);
        x += w;
    }

    y += knobHeight;
    y += down (y, 4);
    const int dividerHeight = down (y, 2);
    divider.setBounds (5, y, a, dividerHeight);
    y += dividerHeight;
    y += down (y, 4);

    const int row = down (y, 20);
    portamento.setBounds (5, y, across (5, 67), row);

    // A missing connection counts as portamento off.
    const bool on = portamentoConnection != nullptr && portamentoConnection->getIndex() != 0;
    fingered.setVisible (on);
    type.setVisible (on);
    time.setVisible (on);

    // Hidden controls keep the bounds they had.
    if (! on)
        return;

    // Repeats the widths and 4-px gaps from the left: on a wide panel Fingered starts at 76, the
    // type at 147 and the time at 218, which takes the rest.
    x = 5 + across (5, 67);
    x += across (x, 4);
    fingered.setBounds (x, y, across (x, 67), row);
    x += across (x, 67);
    x += across (x, 4);
    type.setBounds (x, y, across (x, 67), row);
    x += across (x, 67);
    x += across (x, 4);
    time.setBounds (x, y, juce::jmax (0, right - x), row);
}

void PitchComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Leaves out index 3, LFO, and index 5, Random.
    for (const size_t i : { 0u, 1u, 2u, 4u })
        connections.add (knobs[i]->getConnection());
}
} // namespace Corvane::Common
