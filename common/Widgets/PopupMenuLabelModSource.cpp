#include "common/Widgets/PopupMenuLabelModSource.h"

#include "common/Modulation/ModulationSources.h"

namespace Corvane::Common
{
PopupMenuLabelModSource::PopupMenuLabelModSource (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                                                  int fontHeight, juce::Justification justification)
    : PopupMenuLabelBase (manager, boundConnection, juce::Font ((float) fontHeight), justification)
{
    setWheelChangesValue (false);
    buildMenu();
    refreshText();

    if (connection != nullptr)
        connectionValueChanged (*connection);
}

void PopupMenuLabelModSource::buildMenu()
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    menu.clear();
    menu.addItem (1, "Off", true, false);

    auto* context = connection->getContext();
    auto* sources = context != nullptr ? context->getModulationSources() : nullptr;

    if (sources == nullptr)
        return;

    using SourceList = CommonPanel::ModulationSources::SourceList;
    const std::pair<const char*, std::function<void (SourceList&)>> groups[] = {
        { "Controllers", [&] (SourceList& list) { sources->addControllerSources (list, true); } },
        { "Mod Knobs", [&] (SourceList& list) { sources->addKnobSources (list, true); } },
        { "Generators", [&] (SourceList& list) { sources->addGeneratorSources (list, true, true, true); } },
        { "FX", [&] (SourceList& list) { sources->addEffectEditSources (list, true); } },
        { "CC +", [&] (SourceList& list) { sources->addUnipolarCcSources (list, true); } },
        { "CC +/-", [&] (SourceList& list) { sources->addBipolarCcSources (list, true); } },
    };

    SourceList list;

    for (const auto& [title, fill] : groups)
    {
        fill (list);
        juce::PopupMenu submenu;

        for (const auto& [id, name] : list)
            if (id != 0 && connection->canModulateFrom (id)) // "Off" is the menu's own first item
                submenu.addItem (id + 1, name, true, false);

        if (submenu.containsAnyActiveItems())
            menu.addSubMenu (title, submenu);
    }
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

    if (connection != nullptr)
        connection->beginGestureAndSetIndex ((int) details.description);
}
} // namespace Corvane::Common
