#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The mod-knobs panel beside the editor page: the performance's or the selected layer's knobs.
    Stand-in: it follows the selected layer; the knobs come with the mod-knobs panel. */
class SonavexModKnobsComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The panel over model's knobs, starting on layer. */
    SonavexModKnobsComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager, SonavexParameterModel& model,
                              int layer);

    /** Shows the knobs of a layer. */
    void setLayer (int newLayer);
    /** The layer shown. */
    int getLayer() const noexcept { return layer; }

private:
    SonavexParameterModel& model;
    int layer;
};
} // namespace Corvane::Sonavex
