#pragma once

#include "common/Panels/BottomTabComponent.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
class GlobalParameterModel;
class ModulationManagerComponent;
class PerformanceParameterModel;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
class SonavexEditorComponent;

/** The product's bottom tabs: "Keyboard & Setup", "LFOs", "Envelopes", "Key Track & Mod Process"
    and "Effects" of the selected layer; a drag resting on a tab opens it. */
class SonavexBottomComponent : public Common::BottomTabComponent
{
public:
    /** The strip of the editor page over the performance and global sections. */
    SonavexBottomComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent& editor,
                            Common::GlobalParameterModel& global, Common::PerformanceParameterModel& performance);

    /** The five tabs of layer. */
    void updateTabs (int layer) override;

private:
    Common::DatabasePopupOwner& popupOwner;
    juce::DragAndDropContainer* dragContainer;
    Common::ModulationManagerComponent& editor;
    Common::GlobalParameterModel& global;
    Common::PerformanceParameterModel& performance;
};
} // namespace Corvane::Sonavex
