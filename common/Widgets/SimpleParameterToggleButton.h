#pragma once

#include "common/Widgets/ParameterButton.h"
#include "common/Widgets/SimpleToggleButton.h"

namespace Corvane::Common
{
/** A check box bound to a parameter: ticked for any index but 0, writing 1 and 0; its frame turns
    orange while the parameter is modulated. */
class SimpleParameterToggleButton : public ParameterButton<SimpleToggleButton>
{
public:
    /** A square box with a green mark and a dark grey frame over connection. */
    SimpleParameterToggleButton (ModulationManagerComponent* manager, ParameterConnection* connection);

    bool isOnIndex (int index) const override { return index != 0; }
    void paint (juce::Graphics& g) override;
};
} // namespace Corvane::Common
