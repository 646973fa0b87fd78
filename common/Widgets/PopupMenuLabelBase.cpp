/*
 * Shows the text of a parameter's current item and lets a click or the wheel choose another. An
 * item's id is its index + 1 throughout: getItemText and showMenu add the 1, menuItemChosen takes
 * it off. Callbacks from the connection refresh the text from the menu, so a changed target or
 * range has to update the menu first.
 */
#include "common/Widgets/PopupMenuLabelBase.h"

namespace Corvane::Common
{
namespace
{
/** Ticks the item with id in menu and its submenus, unticks the others. */
void tickOnly (juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        auto& item = items.getItem();
        // Id 0 belongs to index -1 and is also carried by separators and submenu headings, so it
        // must not match.
        item.isTicked = item.itemID == id && id != 0;

        if (item.subMenu != nullptr)
            tickOnly (*item.subMenu, id);
    }
}

/** The item with id in menu or its submenus, or null. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (item.itemID == id && id != 0)
            return &item;

        // Searches depth first, so the first item with the id wins when an id occurs twice.
        if (item.subMenu != nullptr)
            if (const auto* found = findItem (*item.subMenu, id))
                return found;
    }

    return nullptr;
}
} // namespace

PopupMenuLabelBase::PopupMenuLabelBase (const juce::Font& font, juce::Justification justification)
    : PopupMenuLabelBase (nullptr, nullptr, font, justification)
{
}

PopupMenuLabelBase::PopupMenuLabelBase (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                                        const juce::Font& font, juce::Justification justification)
    : TypedParameterWidget<CachedGlyphLabel> (manager, boundConnection, juce::String(), font, justification)
{
    setColour (juce::Label::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
}

PopupMenuLabelBase::~PopupMenuLabelBase()
{
    backgroundPainter = nullptr;
    menu.clear();
}

void PopupMenuLabelBase::menuItemChosen (int result)
{
    // Id 1 writes index 0; a dismissed menu returns 0 and would otherwise write -1.
    if (result != 0 && connection != nullptr)
        connection->beginGestureAndSetIndex (result - 1);
}

juce::PopupMenu::Options PopupMenuLabelBase::getMenuOptions()
{
    return juce::PopupMenu::Options().withTargetComponent (this);
}

juce::String PopupMenuLabelBase::getItemText (int index)
{
    const auto* item = findItem (menu, index + 1);
    return item != nullptr ? item->text : juce::String ("n/a");
}

void PopupMenuLabelBase::refreshText()
{
    // Without a connection the text is that of index 0.
    setText (getItemText (connection != nullptr ? connection->getIndex() : 0), juce::dontSendNotification);
}

void PopupMenuLabelBase::showMenu()
{
    // Must come before the ticking, since a label that fills its menu late has no items to tick
    // until then.
    prepareMenu();
    const int index = connection != nullptr ? connection->getIndex() : 0;
    tickOnly (menu, index + 1);
    // The menu returns at once and reports its result later, when the label may already be
    // deleted; the safe pointer is null then.
    juce::Component::SafePointer<PopupMenuLabelBase> safeThis (this);
    menu.showMenuAsync (getMenuOptions().withItemThatMustBeVisible (index + 1),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->menuItemChosen (result);
                        });
}

//==============================================================================
void PopupMenuLabelBase::connectionValueChanged (ParameterConnection&)
{
    refreshText();
    updateTooltip();
}

void PopupMenuLabelBase::connectionTargetChanged (ParameterConnection& changed)
{
    // With refreshing off, a new target leaves the menu, the text and the enablement as they are.
    if (! refreshOnTargetChange)
        return;

    // Goes first because the value callback below looks its text up in the menu.
    menuOutdated();
    connectionEnablementChanged (changed);
    connectionValueChanged (changed);
}

void PopupMenuLabelBase::connectionRangeChanged (ParameterConnection&)
{
    menuOutdated();
    refreshText();
    updateTooltip();
}

bool PopupMenuLabelBase::isUsable()
{
    return connection != nullptr && connection->isEnabled() && isEnabled();
}

void PopupMenuLabelBase::mouseDown (const juce::MouseEvent& event)
{
    TypedParameterWidget<CachedGlyphLabel>::mouseDown (event);

    if (event.mods.isLeftButtonDown() && ! event.mods.isShiftDown() && ! event.mods.isCtrlDown() && ! event.mods.isAltDown()
        && isUsable())
        showMenu();
}

void PopupMenuLabelBase::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Component's version passes the event up to the parent, whether or not the label goes on to
    // step its value.
    juce::Component::mouseWheelMove (event, wheel);

    if (! isUsable() || ! wheelChangesValue || ! acceptWheelEvent (event, wheel))
        return;

    // One notch down selects the next item.
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    // The axis with the larger movement decides, and only the sign counts. A deltaY of -0.2 gives
    // d = 0.2 and steps forward by one; a deltaX of 0.3 with a smaller deltaY gives -0.3, then d =
    // 0.3, also forward. Reversed scrolling flips the sign.
    const float d = wheel.isReversed ? delta : -delta;

    if (d != 0.0f)
        stepIndex (d > 0.0f ? 1 : -1);
}

void PopupMenuLabelBase::paint (juce::Graphics& g)
{
    if (backgroundPainter)
        backgroundPainter (g, getLocalBounds());

    // Chosen again at every paint, so no callback has to track the modulation. With highlighting
    // off the text colour is left alone.
    if (highlightsModulatedParameters())
        setColour (juce::ComboBox::textColourId,
                   juce::Colour (hasModulations() ? CommonLookAndFeel::modulationOrange : CommonLookAndFeel::textGrey));

    // The label's text is drawn by this look-and-feel only; under another one just the background
    // painter and the modulation highlight run.
    if (auto* lookAndFeel = dynamic_cast<CommonLookAndFeel*> (&getLookAndFeel()))
        lookAndFeel->drawPopupMenuLabel (g, *this, getText(), getJustificationType());

    paintModulationHighlight (g);
}
} // namespace Corvane::Common
