/*
 * Keeps a panel registered with at most one modulation manager at a time. A change of manager
 * removes the panel from the old one before adding it to the new one, and the destructor removes
 * it from the last.
 */
#include "common/Panels/ComponentWithModulationsBase.h"

#include "common/Modulation/ModulationManagerComponent.h"

namespace Corvane::Common
{
ComponentWithModulationsBase::ComponentWithModulationsBase (ModulationManagerComponent* manager)
{
    // The qualified name shows that no derived override runs here: the derived part does not exist
    // yet.
    ComponentWithModulationsBase::setModulationManager (manager);
}

ComponentWithModulationsBase::~ComponentWithModulationsBase()
{
    if (modulationManager != nullptr)
        modulationManager->removeModulationComponent (this);

    modulationManager = nullptr;
}

void ComponentWithModulationsBase::setModulationManager (ModulationManagerComponent* manager)
{
    if (manager == modulationManager)
        return;

    if (modulationManager != nullptr)
        modulationManager->removeModulationComponent (this);

    if (manager != nullptr)
        manager->addModulationComponent (this);

    // Set after the add call, so getModulationManager still gives the old manager while that call
    // runs.
    modulationManager = manager;
}

void ComponentWithModulationsBase::getModulatableConnections (juce::Array<ParameterConnection*>&)
{
}

void ComponentWithModulationsBase::layoutChanged()
{
}
} // namespace Corvane::Common
