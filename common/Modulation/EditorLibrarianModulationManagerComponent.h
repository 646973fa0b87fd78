#pragma once

#include "common/Modulation/ModulationManagerComponent.h"

namespace Corvane::Common
{
class ModulationListComponent;
class PerformanceParameterModel;

/** The modulation manager of the editor page: it knows the performance model, the main
    component and the modulation list that shows the selected target.
    Stand-in: the animation timer and the main component's visibility come with the modulation editors. */
class EditorLibrarianModulationManagerComponent : public ModulationManagerComponent
{
public:
    /** The manager of performance's controls inside mainComponent (may be null). */
    EditorLibrarianModulationManagerComponent (PerformanceParameterModel& performance, juce::Component* mainComponent);

    /** Whether a modulation list is registered. */
    bool hasModulationList() const override { return modulationList != nullptr; }
    /** Registers the list that shows the target (null: none). */
    void setModulationList (ModulationListComponent* list) noexcept { modulationList = list; }
    /** The registered list, or null. */
    ModulationListComponent* getModulationList() const noexcept { return modulationList; }
    /** The performance model. */
    PerformanceParameterModel& getPerformanceModel() const noexcept { return performanceModel; }

private:
    PerformanceParameterModel& performanceModel;
    juce::Component::SafePointer<juce::Component> mainComponent;
    ModulationListComponent* modulationList = nullptr;
};
} // namespace Corvane::Common
