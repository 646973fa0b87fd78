#include "common/Modulation/ModulationManagerComponent.h"

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
bool ModulationManagerComponent::setSelectedModulationTarget (ParameterConnection* connection, juce::Component* component)
{
    if (connection == selectedConnection)
        return false;

    auto previous = selectedComponent;
    selectedConnection = connection;
    selectedComponent = component;

    if (component != nullptr)
        component->repaint();

    if (previous != nullptr && previous.getComponent() != component)
        previous->repaint();

    return true;
}

void ModulationManagerComponent::showSourceRefused (bool, int)
{
}

void ModulationManagerComponent::addModulationComponent (ComponentWithModulationsBase* component)
{
    for (const auto& entry : modulationComponents)
        if (dynamic_cast<ComponentWithModulationsBase*> (entry.getComponent()) == component)
            return;

    modulationComponents.add (component);
}

void ModulationManagerComponent::removeModulationComponent (ComponentWithModulationsBase* component)
{
    modulationComponents.removeIf ([component] (const auto& entry)
                                   { return entry.getComponent() == nullptr || entry.getComponent() == component; });
}

juce::Array<ComponentWithModulationsBase*> ModulationManagerComponent::getModulationComponents() const
{
    juce::Array<ComponentWithModulationsBase*> result;

    for (const auto& entry : modulationComponents)
        if (auto* component = dynamic_cast<ComponentWithModulationsBase*> (entry.getComponent()))
            result.add (component);

    return result;
}
const CommonProduct::CommonProductClient::SequencerLaneStatus& ModulationManagerComponent::getLaneStatus (int layerIndex) const
{
    return laneStatuses[(size_t) (layerIndex >= 0 && layerIndex < 4 ? layerIndex : 4)];
}

void ModulationManagerComponent::setLaneStatus (int layerIndex, const CommonProduct::CommonProductClient::SequencerLaneStatus& status)
{
    if (layerIndex >= 0 && layerIndex < 4)
        laneStatuses[(size_t) layerIndex] = status;
}
} // namespace Corvane::Common
