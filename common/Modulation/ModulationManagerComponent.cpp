/*
 * Tracks the selected parameter and drives the page's animation from a timer. Selection changes go
 * through setSelectedConnection to the registered modulation list. Visibility changes start the
 * timer; each tick then collects connections from the showing panels, passes the routed ones to
 * updateAnimationValues and refreshes the panels if that returns true. Panels, widgets and the
 * list are held as weak references that turn null when the component is deleted, so lookups check
 * for null first.
 */
#include "common/Modulation/ModulationManagerComponent.h"

#include "common/Modulation/ModulationListComponentBase.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/PerformanceParameterModel.h"

#include <mutex>
#include <optional>

namespace Corvane::Common
{
ModulationManagerComponent::ModulationManagerComponent (PerformanceParameterModel* performanceModel, juce::Component* watched)
    : model (performanceModel), watchedComponent (watched)
{
    if (watched != nullptr)
        watched->addComponentListener (this);
}

ModulationManagerComponent::~ModulationManagerComponent()
{
    stopTimer();

    if (auto* watched = watchedComponent.getComponent())
        watched->removeComponentListener (this);
}

bool ModulationManagerComponent::setSelectedConnection (ParameterConnection* connection, juce::Component* widget)
{
    // Compared by connection alone: a second widget for the same connection does not take over the
    // selection.
    if (connection == selectedConnection)
        return false;

    selectedConnection = connection;
    // The copy is itself a weak reference, so a previous widget that has been deleted reads as
    // null below.
    auto previous = selectedWidget;
    selectedWidget = widget;

    if (widget != nullptr)
        widget->repaint();

    if (auto* previousWidget = previous.getComponent(); previousWidget != nullptr && previousWidget != widget)
        previousWidget->repaint();

    if (auto* list = dynamic_cast<ModulationListComponentBase*> (modulationList.getComponent()))
        list->setConnection (connection);

    return true;
}

bool ModulationManagerComponent::updateAnimationValues (const juce::Array<ParameterConnection*>&)
{
    // Returning false keeps timerCallback from calling layoutChanged.
    return false;
}

void ModulationManagerComponent::showCannotModulateBy (bool show, int sourceId)
{
    if (auto* list = dynamic_cast<ModulationListComponentBase*> (modulationList.getComponent()))
        list->showCannotModulateBy (show, sourceId);
}

void ModulationManagerComponent::addModulationComponent (ComponentWithModulationsBase* component)
{
    for (const auto& entry : panels)
        if (entry.getComponent() == component)
            return;

    panels.add (component);
}

void ModulationManagerComponent::removeModulationComponent (ComponentWithModulationsBase* component)
{
    // Also sweeps out entries whose component is gone.
    panels.removeIf ([component] (const auto& entry) { return entry.getComponent() == nullptr || entry.getComponent() == component; });
}

juce::Array<ComponentWithModulationsBase*> ModulationManagerComponent::getModulationComponents() const
{
    juce::Array<ComponentWithModulationsBase*> result;

    for (const auto& entry : panels)
        if (auto* component = dynamic_cast<ComponentWithModulationsBase*> (entry.getComponent()))
            result.add (component);

    return result;
}

juce::Array<ComponentWithModulationsBase*> ModulationManagerComponent::getShowingPanels() const
{
    auto result = getModulationComponents();
    // isShowing looks at the whole parent chain, so a visible panel inside a hidden parent is
    // dropped.
    result.removeIf ([] (ComponentWithModulationsBase* panel) { return ! panel->isShowing(); });
    return result;
}

void ModulationManagerComponent::timerCallback()
{
    // Rebinding waits for the whole poll, so no connection changes its target half-way.
    std::optional<std::unique_lock<std::recursive_mutex>> lock;

    // Without a model there is nothing to lock. The lock lasts to the end of the tick,
    // layoutChanged included; as the mutex is recursive, code called from here can take it again
    // on this thread.
    if (model != nullptr)
        lock.emplace (model->getBindingMutex());

    juce::Array<ParameterConnection*> shown;

    for (auto* panel : getShowingPanels())
        panel->getModulatableConnections (shown);

    juce::Array<ParameterConnection*> routed;

    for (auto* connection : shown)
    {
        if (connection == nullptr)
            continue;

        const auto target = connection->getObject();
        // Built-in and routed modulations count alike: no routed one and a single built-in one
        // give 1, which is enough.
        const bool hasRouting = connection->getNumModulations() + (int) connection->getIntensityConnections().size() > 0;

        if (target != nullptr && hasRouting)
            routed.addIfNotAlreadyThere (connection);
        else
            connection->clearModulatedPosition();
    }

    // Called with an empty array too when nothing is routed. The panels are gathered again
    // afterwards, so one hidden during the update is skipped.
    if (updateAnimationValues (routed))
        for (auto* panel : getShowingPanels())
            panel->layoutChanged();
}

void ModulationManagerComponent::visibilityChanged()
{
    startAnimation();
}

void ModulationManagerComponent::componentVisibilityChanged (juce::Component&)
{
    startAnimation();
}

void ModulationManagerComponent::startAnimation()
{
    if (isTimerRunning())
        return;

    // The interval is an integer division: the default rate of 30 gives 1000 / 30 = 33 ms.
    if (refreshRate <= 0)
        stopTimer();
    else
        startTimer (1000 / refreshRate);
}

void ModulationManagerComponent::clearModulatedValues (const juce::Array<ParameterConnection*>& connections)
{
    for (auto* connection : connections)
        connection->clearModulatedPosition();
}

const CommonProduct::CommonProductClient::SequencerLaneStatus& ModulationManagerComponent::getLaneStatus (int layerIndex) const
{
    // Record 4 is the spare for other indices: -1 and 7 both read it. setLaneStatus ignores those
    // indices, so it keeps its initial zeros.
    return laneStatuses[(size_t) (layerIndex >= 0 && layerIndex < 4 ? layerIndex : 4)];
}

void ModulationManagerComponent::setLaneStatus (int layerIndex, const CommonProduct::CommonProductClient::SequencerLaneStatus& status)
{
    if (layerIndex >= 0 && layerIndex < 4)
        laneStatuses[(size_t) layerIndex] = status;
}
} // namespace Corvane::Common
