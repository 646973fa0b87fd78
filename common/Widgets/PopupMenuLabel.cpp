/*
 * Lists a parameter's allowed values in a menu that is filled on demand. menuFilled tells whether
 * menu is current: buildMenu sets it, menuOutdated clears it, and getItemText asks the connection
 * directly while it is false.
 */
#include "common/Widgets/PopupMenuLabel.h"

namespace Corvane::Common
{
PopupMenuLabel::PopupMenuLabel (ModulationManagerComponent* manager, ParameterConnection* boundConnection, int fontHeight,
                                juce::Justification justification)
    : PopupMenuLabelBase (manager, boundConnection, juce::Font ((float) fontHeight), justification)
{
    // Done here because the base constructor would reach the base getItemText, which finds nothing
    // in the empty menu.
    if (refreshOnTargetChange && connection != nullptr)
    {
        connectionEnablementChanged (*connection);
        connectionValueChanged (*connection);
    }
}

void PopupMenuLabel::buildMenu()
{
    if (hasCustomItems)
        return;

    menu.clear();
    // Set before the values are fetched, so a parameter without any counts as filled until
    // menuOutdated.
    menuFilled = true;
    std::vector<Value> values;

    if (connection == nullptr || ! connection->getAllowedValues (values))
        return;

    for (const auto& value : values)
    {
        const int v = value.isInt() ? value.getInt() : 0;

        // The value -1 would get id 0, which stands for a dismissed menu. Value 3 gets id 4, and
        // menuItemChosen turns it back into 3.
        if (value.isInt() && v == -1)
            continue;

        menu.addItem (v + 1, textOfItem (v), true, false);
    }
}

juce::String PopupMenuLabel::getItemText (int index)
{
    if (hasCustomItems || menuFilled)
        return PopupMenuLabelBase::getItemText (index);

    // Only the current value's text is known here; every other one is a call to the instrument,
    // and a page builds many labels whose menus are never opened.
    std::vector<Value> values;

    if (index != -1 && connection != nullptr && connection->getAllowedValues (values))
        for (const auto& value : values)
            if ((value.isInt() ? value.getInt() : 0) == index)
                return textOfItem (index);

    return "n/a";
}

void PopupMenuLabel::prepareMenu()
{
    if (! menuFilled)
        buildMenu();
}

void PopupMenuLabel::menuOutdated()
{
    if (hasCustomItems)
        return;

    menu.clear();
    menuFilled = false;
}

juce::String PopupMenuLabel::textOfItem (int value)
{
    const auto prefix = showValueNumbers ? juce::String (value) + ": " : juce::String();
    // Needs a connection; both callers check for one first.
    return prefix + connection->getItemText (value, false);
}
} // namespace Corvane::Common
