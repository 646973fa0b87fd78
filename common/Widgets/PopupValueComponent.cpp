/*
 * Draws a parameter's current text in a floating box that is attached to a parent only while
 * needed. The text is not stored: sizing and painting both ask the connection for it, so a value
 * change needs just a repaint. The size is fixed in showIn and is not recomputed when the text
 * changes later. A bound connection must stay alive until it is replaced or this box is destroyed,
 * because both steps unregister from it.
 */
#include "common/Widgets/PopupValueComponent.h"

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
namespace
{
constexpr float textHeight = 15.0f;
const juce::Colour textColour (0xffb3b3b3);
} // namespace

PopupValueComponent::PopupValueComponent (ParameterConnection* c, bool withName) : connection (c), showName (withName)
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setVisible (false);

    if (connection != nullptr)
        connection->addListener (this);
}

PopupValueComponent::~PopupValueComponent()
{
    if (connection != nullptr)
        connection->removeListener (this);

    hide();
}

void PopupValueComponent::setConnection (ParameterConnection* newConnection)
{
    if (connection != nullptr)
        connection->removeListener (this);

    connection = newConnection;

    if (connection != nullptr)
        connection->addListener (this);

    if (shownIn != nullptr)
        repaint();
}

juce::String PopupValueComponent::getValueText() const
{
    if (connection == nullptr)
        return {};

    juce::String text;

    if (showName)
        text << connection->getName() << ": ";

    return text + connection->getText (true);
}

void PopupValueComponent::showIn (juce::Component& parent, juce::Rectangle<int> area)
{
    if (auto* previous = shownIn.getComponent())
        previous->removeChildComponent (this);

    // addChildComponent leaves the visible flag alone, so it has to be set here.
    setVisible (true);
    parent.addChildComponent (this);
    shownIn = &parent;

    const auto layout = layoutTooltipText (getValueText(), textColour, textHeight);
    // The box is at least 10 pixels larger than the text each way. With area x 5 and width 40 and
    // a text 80 wide, w is 90 and x is 5 - 25 = -20, which the clamp below moves to 0.
    const int w = juce::jmax (area.getWidth(), (int) layout.getWidth() + 10);
    const int h = juce::jmax (area.getHeight(), (int) layout.getHeight() + 10);
    int x = area.getX() + (area.getWidth() - w) / 2;
    int y = area.getY() + (area.getHeight() - h) / 2;

    // The left (top) clamp wins: a box wider than its parent starts at 0 when centring pushed it out.
    if (x < 0)
        x = 0;
    else if (x + w > parent.getWidth())
        x = parent.getWidth() - w;

    if (y < 0)
        y = 0;
    else if (y + h > parent.getHeight())
        y = parent.getHeight() - h;

    setBounds (x, y, w, h);
}

void PopupValueComponent::hide()
{
    setVisible (false);

    // The SafePointer reads null once the parent has been deleted, so hiding after that is
    // harmless.
    if (auto* parent = shownIn.getComponent())
        parent->removeChildComponent (this);

    shownIn = nullptr;
}

void PopupValueComponent::paint (juce::Graphics& g)
{
    // The component is declared opaque, so paint has to cover its whole area.
    g.fillAll (juce::Colour (0xff1c1c1c));
    g.setColour (juce::Colour (0xff333333));
    g.drawRect (getLocalBounds(), 3);
    layoutTooltipText (getValueText(), textColour, textHeight).draw (g, getLocalBounds().toFloat());
}

void PopupValueComponent::connectionValueChanged (ParameterConnection&)
{
    repaint();
}
} // namespace Corvane::Common
