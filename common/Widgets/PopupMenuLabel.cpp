#include "common/Widgets/PopupMenuLabel.h"

namespace Corvane::Common
{
PopupMenuLabel::PopupMenuLabel (ModulationManagerComponent* manager, ParameterConnection* boundConnection, int fontHeight,
                                juce::Justification justification)
    : PopupMenuLabelBase (manager, boundConnection, juce::Font ((float) fontHeight), justification)
{
    if (refreshOnTargetChange && connection != nullptr)
    {
        buildMenu();
        connectionEnablementChanged (*connection);
        connectionValueChanged (*connection);
    }
}

void PopupMenuLabel::buildMenu()
{
    if (hasCustomItems)
        return;

    menu.clear();
    std::vector<Value> values;

    if (connection == nullptr || ! connection->getAllowedValues (values))
        return;

    for (const auto& value : values)
    {
        const int v = value.isInt() ? value.getInt() : 0;

        if (value.isInt() && v == -1)
            continue;

        const auto prefix = showValueNumbers ? juce::String (v) + ": " : juce::String();
        menu.addItem (v + 1, prefix + connection->getItemText (v, false), true, false);
    }
}
} // namespace Corvane::Common
