#pragma once

#include "common/Panels/LfoComponent.h"

namespace Corvane::Sonavex
{
/** The product's LFO panel: the common panel's controls in a denser layout, without the delay,
    trigger and mode controls, and with a "Random" start-phase button. */
class SonavexLfoComponent : public Common::LfoComponent
{
public:
    /** As the common panel. */
    SonavexLfoComponent (const juce::String& title, juce::DragAndDropContainer* dragContainer,
                         Common::ModulationManagerComponent* manager, Common::LfoParameterModel& model,
                         Common::ParameterConnection* intensity);

    void resized() override;
};
} // namespace Corvane::Sonavex
