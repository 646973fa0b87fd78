#include "product/Panels/SonavexBottomComponent.h"

#include "common/Panels/KeyTrackModProcessorComponent.h"
#include "common/Panels/KeyboardComponent.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "product/Panels/SonavexEffectsComponent.h"
#include "product/Panels/SonavexEnvelopesComponent.h"
#include "product/Panels/SonavexLfosComponent.h"

namespace Corvane::Sonavex
{
SonavexBottomComponent::SonavexBottomComponent (Common::DatabasePopupOwner& owner, juce::DragAndDropContainer* container,
                                                Common::ModulationManagerComponent& page, Common::GlobalParameterModel& globalModel,
                                                Common::PerformanceParameterModel& performanceModel)
    : BottomTabComponent (15, 190, 26, 5, 0, 33),
      popupOwner (owner),
      dragContainer (container),
      editor (page),
      global (globalModel),
      performance (performanceModel)
{
    setDragHover (true);
}

void SonavexBottomComponent::updateTabs (int layer)
{
    auto& layerModel = dynamic_cast<Common::LayerParameterModel&> (*performance.getLayer (layer));
    auto& program = dynamic_cast<Common::ProgramParameterModel&> (*layerModel.getProgramModel());
    auto& patch = *program.getPatchModel();
    const juce::Colour colour (0xff333333);

    addTab ("Keyboard & Setup", colour, new Common::KeyboardComponent (popupOwner, dragContainer, &editor, performance, global, layer), true);
    addTab ("LFOs", colour, new SonavexLfosComponent (dragContainer, &editor, patch), true);
    addTab ("Envelopes", colour, new SonavexEnvelopesComponent (dragContainer, &editor, performance, layer), true);
    addTab ("Key Track & Mod Process", colour, new Common::KeyTrackModProcessorComponent (dragContainer, &editor, patch), true);
    addTab ("Effects", colour,
            new SonavexEffectsComponent (popupOwner, &editor, program.getSubsection ("Pre FX"), program.getSubsection ("Mod FX"),
                                         program.getSubsection ("Delay"), performance.getSubsection ("Reverb"), performance.getSubsection ("EQ")),
            true);
}
} // namespace Corvane::Sonavex
