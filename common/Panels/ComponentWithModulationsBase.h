#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class ModulationManagerComponent;
class ParameterConnection;

/** The base of every editor panel: it registers the panel with the page's modulation manager,
    which asks it for the connections whose modulation it shows. The manager must outlive it. */
class ComponentWithModulationsBase : public juce::Component
{
public:
    /** A panel registered with manager (may be null). */
    explicit ComponentWithModulationsBase (ModulationManagerComponent* manager);
    /** Unregisters the panel from its manager. */
    ~ComponentWithModulationsBase() override;

    /** Moves the registration to manager (null: none); the same manager twice registers once. */
    virtual void setModulationManager (ModulationManagerComponent* manager);
    /** Appends the connections whose modulated values the panel shows; none in the base. */
    virtual void getModulatableConnections (juce::Array<ParameterConnection*>& connections);
    /** Called by the manager after a refresh that brought new modulation values; nothing in the base. */
    virtual void layoutChanged();

    /** The manager, or null. */
    ModulationManagerComponent* getModulationManager() const noexcept { return modulationManager; }

private:
    ModulationManagerComponent* modulationManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentWithModulationsBase)
};
} // namespace Corvane::Common
