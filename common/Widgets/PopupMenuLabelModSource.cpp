/*
 * Lets the user choose the source of one modulation routing from a menu or by dropping a source on
 * the label. The connection's index is the source id, with 0 for off. The menu and the label text
 * both walk the groups of the context's source table and filter with canModulateFrom, so they
 * agree on what is offered. The table is looked up through the connection on each call, not kept
 * here.
 */
#include "common/Widgets/PopupMenuLabelModSource.h"

#include "common/Modulation/ModulationSources.h"

namespace Corvane::Common
{
PopupMenuLabelModSource::PopupMenuLabelModSource (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                                                  int fontHeight, juce::Justification justification)
    : PopupMenuLabelBase (manager, boundConnection, juce::Font ((float) fontHeight), justification)
{
    // A modulation list holds many of these labels and few menus are ever opened: the menu is
    // filled when shown.
    setWheelChangesValue (false);
    // Called in the constructor body because a virtual call made during base construction would
    // not reach this class's overrides.
    refreshText();

    if (connection != nullptr)
        connectionValueChanged (*connection);
}

CommonPanel::ModulationSources* PopupMenuLabelModSource::getSources()
{
    auto* context = connection != nullptr ? connection->getContext() : nullptr;
    return context != nullptr ? context->getModulationSources() : nullptr;
}

void PopupMenuLabelModSource::buildMenu()
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    // Without clearing, each showing would append the items again. When there is no source table,
    // "Off" stays the only item.
    menu.clear();
    menu.addItem (1, "Off", true, false);

    auto* sources = getSources();

    if (sources == nullptr)
        return;

    for (const auto& group : sources->getMenuGroups())
    {
        juce::PopupMenu submenu;

        // Item ids are the index plus one, because PopupMenu reports 0 for a dismissed menu:
        // source 5 becomes item 6.
        for (const auto& [id, name] : group.sources)
            if (id != 0 && connection->canModulateFrom (id)) // "Off" is the menu's own first item
                submenu.addItem (id + 1, name, true, false);

        if (submenu.containsAnyActiveItems())
            menu.addSubMenu (group.title, submenu);
    }
}

void PopupMenuLabelModSource::prepareMenu()
{
    buildMenu();
}

juce::String PopupMenuLabelModSource::getItemText (int index)
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return PopupMenuLabelBase::getItemText (index);

    if (index == 0)
        return "Off";

    // A source the parameter does not accept reads "n/a" even if the table has a name for it.
    if (auto* sources = getSources(); sources != nullptr && connection->canModulateFrom (index))
        for (const auto& group : sources->getMenuGroups())
            for (const auto& [id, name] : group.sources)
                if (id == index)
                    return name;

    return "n/a";
}

bool PopupMenuLabelModSource::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    const int sourceId = (int) details.description;
    return connection != nullptr && connection->getObject() != nullptr && isEnabled() && connection->isEnabled()
           && connection->canModulateFrom (sourceId);
}

void PopupMenuLabelModSource::itemDropped (const juce::DragAndDropTarget::SourceDetails& details)
{
    setModulationDragOver (false);

    // The dropped id replaces the routing's source, whereas TypedParameterWidget's version adds a
    // modulation to the parameter.
    if (connection != nullptr)
        connection->beginGestureAndSetIndex ((int) details.description);
}
} // namespace Corvane::Common
