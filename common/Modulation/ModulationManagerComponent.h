#pragma once

#include "API/Client/CommonProductClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Corvane::Common
{
class ComponentWithModulationsBase;
class ParameterConnection;
class PerformanceParameterModel;

/** The page component that knows which parameter is selected for the modulation list and that
    animates the page: each tick it gathers the routed connections of the showing panels and asks
    updateAnimationValues for their modulated values; after a good answer the panels hear
    layoutChanged. */
class ModulationManagerComponent : public juce::Component, public juce::Timer, public juce::ComponentListener
{
public:
    /** Polls per second. */
    static constexpr int defaultRefreshRate = 30;

    /** A manager over model (gives the lock and the context; may be null) that starts its timer when
        it or watchedComponent (may be null) changes visibility. */
    explicit ModulationManagerComponent (PerformanceParameterModel* model = nullptr, juce::Component* watchedComponent = nullptr);
    /** Stops the timer and stops listening to the watched component. */
    ~ModulationManagerComponent() override;

    /** Makes connection (shown by widget) the selected parameter, repaints the new and the previous
        widget and shows the connection in the modulation list; false when it already is selected.
        Nulls clear the selection. */
    virtual bool setSelectedConnection (ParameterConnection* connection, juce::Component* widget);
    /** Hands the modulated values of connections (each routed, each once) to them; true when they
        were answered. Nothing is answered here. */
    virtual bool updateAnimationValues (const juce::Array<ParameterConnection*>& connections);

    /** The selected connection, or null. */
    ParameterConnection* getSelectedConnection() const noexcept { return selectedConnection; }
    /** The widget that shows the selected connection, or null. */
    juce::Component* getSelectedComponent() const noexcept { return selectedWidget.getComponent(); }

    /** Registers the modulation list panel (null: none); the manager keeps a weak reference. */
    void setModulationList (juce::Component* list) noexcept { modulationList = list; }
    /** The modulation list panel while it exists, or null. */
    juce::Component* getModulationList() const noexcept { return modulationList.getComponent(); }
    /** Whether a modulation list is registered and still exists. */
    bool hasModulationList() const noexcept { return modulationList != nullptr; }
    /** Tells the modulation list whether sourceId cannot modulate the selected parameter. */
    void showCannotModulateBy (bool show, int sourceId);

    /** Registers a panel unless it is registered; the manager keeps only a weak reference. */
    void addModulationComponent (ComponentWithModulationsBase* component);
    /** Forgets a panel. */
    void removeModulationComponent (ComponentWithModulationsBase* component);
    /** The registered panels that still exist, in registration order. */
    juce::Array<ComponentWithModulationsBase*> getModulationComponents() const;

    /** The performance model, or null. */
    PerformanceParameterModel* getModel() const noexcept { return model; }
    /** Sets the polls per second (0 or less: the timer stops at the next visibility change). */
    void setRefreshRate (int rate) noexcept { refreshRate = rate; }

    /** One poll: the routed connections of the showing panels to updateAnimationValues, then
        layoutChanged on the showing panels after a good answer. */
    void timerCallback() override;
    void visibilityChanged() override;
    void componentVisibilityChanged (juce::Component& component) override;

    /** The lane-status record of a layer (0..3) from the last poll; zeros before and for other
        layers. */
    const CommonProduct::CommonProductClient::SequencerLaneStatus& getLaneStatus (int layerIndex) const;
    /** Stores the lane-status record of a layer (0..3). */
    void setLaneStatus (int layerIndex, const CommonProduct::CommonProductClient::SequencerLaneStatus& status);

protected:
    /** Clears the modulated value of every connection that has one. */
    static void clearModulatedValues (const juce::Array<ParameterConnection*>& connections);

private:
    void startAnimation();
    juce::Array<ComponentWithModulationsBase*> getShowingPanels() const;

    std::array<CommonProduct::CommonProductClient::SequencerLaneStatus, 5> laneStatuses {};
    juce::Array<juce::Component::SafePointer<juce::Component>> panels;
    PerformanceParameterModel* model = nullptr;
    juce::Component::SafePointer<juce::Component> selectedWidget;
    ParameterConnection* selectedConnection = nullptr;
    juce::Component::SafePointer<juce::Component> watchedComponent;
    juce::Component::SafePointer<juce::Component> modulationList;
    int refreshRate = defaultRefreshRate;
};
} // namespace Corvane::Common
