#pragma once

#include "common/Widgets/PopupMenuLabelBase.h"

namespace Corvane::CommonPanel
{
class ModulationSources;
}

namespace Corvane::Common
{
/** The source of a modulation routing as a pop-up menu label: its menu offers the sources the
    modulated parameter accepts, grouped as the context's source table groups them; a dropped
    source selects it; the wheel does not change it. */
class PopupMenuLabelModSource : public PopupMenuLabelBase
{
public:
    /** A label over the routing's source connection in a plain font of fontHeight; manager may be null. */
    PopupMenuLabelModSource (ModulationManagerComponent* manager, ParameterConnection* connection, int fontHeight,
                             juce::Justification justification);

    /** "Off", then one submenu per group of the source table that holds an accepted source. */
    void buildMenu() override;
    /** "Off" for 0, the name of an offered source, else "n/a"; read from the source table, so
        the menu is filled only when it is wanted. */
    juce::String getItemText (int index) override;

    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) override;

protected:
    /** Fills the menu. */
    void prepareMenu() override;

private:
    /** The context's source table, or null when unbound or the context has none. */
    CommonPanel::ModulationSources* getSources();
};
} // namespace Corvane::Common
