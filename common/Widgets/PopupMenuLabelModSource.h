#pragma once

#include "common/Widgets/PopupMenuLabelBase.h"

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

    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) override;
};
} // namespace Corvane::Common
