#include "common/Modulation/ModulationManagerComponent.h"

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
} // namespace Corvane::Common
