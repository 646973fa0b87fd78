#pragma once

#include "API/Client/CommonProductClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Corvane::Common
{
class ComponentWithModulationsBase;
class ParameterConnection;

/** The page component that knows which parameter is the current modulation target.
    Stand-in: the modulation editors complete it with registered panels, the animation refresh and
    the modulation list. */
class ModulationManagerComponent : public juce::Component
{
public:
    ModulationManagerComponent() = default;

    /** Makes connection (shown by component) the current target and repaints the new and the
        previous component; false when the connection already is the target. Nulls clear it. */
    bool setSelectedModulationTarget (ParameterConnection* connection, juce::Component* component);
    /** The current target, or null. */
    ParameterConnection* getSelectedConnection() const noexcept { return selectedConnection; }
    /** The component that shows the current target, or null. */
    juce::Component* getSelectedComponent() const noexcept { return selectedComponent.getComponent(); }

    /** Whether a modulation list shows the target; none in the stand-in. */
    virtual bool hasModulationList() const { return false; }
    /** Tells the modulation list whether sourceId cannot modulate the target. */
    virtual void showSourceRefused (bool refused, int sourceId);

    /** Registers a panel unless it is registered; the manager keeps only a weak reference. */
    void addModulationComponent (ComponentWithModulationsBase* component);
    /** Forgets a panel. */
    void removeModulationComponent (ComponentWithModulationsBase* component);
    /** The registered panels that still exist, in registration order. */
    juce::Array<ComponentWithModulationsBase*> getModulationComponents() const;

    /** The lane-status record of a layer (0..3) from the last poll; zeros before and for other
        layers. Stand-in: the animation poll of the modulation editors fills it. */
    const CommonProduct::CommonProductClient::SequencerLaneStatus& getLaneStatus (int layerIndex) const;
    /** Stores the lane-status record of a layer (0..3). */
    void setLaneStatus (int layerIndex, const CommonProduct::CommonProductClient::SequencerLaneStatus& status);

private:
    std::array<CommonProduct::CommonProductClient::SequencerLaneStatus, 5> laneStatuses {};
    juce::Array<juce::Component::SafePointer<juce::Component>> modulationComponents;
    ParameterConnection* selectedConnection = nullptr;
    juce::Component::SafePointer<juce::Component> selectedComponent;
};
} // namespace Corvane::Common
