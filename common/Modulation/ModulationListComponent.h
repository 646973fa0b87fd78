#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
/** The list of the modulations of the page's selected target.
    Stand-in: the rows, their editing and the source menu come with the modulation editors. */
class ModulationListComponent : public ComponentWithModulationsBase
{
public:
    /** The list of manager's target. */
    explicit ModulationListComponent (ModulationManagerComponent* manager);

    /** The panel background and the "Mod List" heading. */
    void paint (juce::Graphics& g) override;
};
} // namespace Corvane::Common
