/*
 * Turns a layer index into the five tabs of the bottom strip. The constructor just stores the
 * references the pages will need; updateTabs walks from performance to layer, program and patch,
 * then registers each tab as a title, a colour and a function that creates its page. Those
 * functions keep using the models found during the walk, so the models must outlive them.
 */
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
    // A pointer cast gives null both for a missing layer and for one of another type, so the
    // single test below covers every failed step of the walk. In that case the method returns
    // before it adds a tab.
    auto* layerModel = dynamic_cast<Common::LayerParameterModel*> (performance.getLayer (layer));
    auto* programModel = layerModel != nullptr ? dynamic_cast<Common::ProgramParameterModel*> (layerModel->getProgramModel()) : nullptr;

    if (programModel == nullptr || programModel->getPatchModel() == nullptr)
        return;

    auto& program = *programModel;
    auto& patch = *program.getPatchModel();
    const juce::Colour colour (0xff333333);

    // The first three sections belong to the layer's program, while reverb and EQ come from the
    // performance and are the same whichever layer is shown. The effects page dereferences all
    // five when it is created.
    auto* preFx = program.getSubsection ("Pre FX");
    auto* modFx = program.getSubsection ("Mod FX");
    auto* delay = program.getSubsection ("Delay");
    auto* reverb = performance.getSubsection ("Reverb");
    auto* eq = performance.getSubsection ("EQ");

    // The layer index is captured by value, because the parameter is gone by the time a page may
    // be created.
    addPageTab ("Keyboard & Setup", colour,
                [this, layer] { return new Common::KeyboardComponent (popupOwner, dragContainer, &editor, performance, global, layer); });
    addPageTab ("LFOs", colour, [this, &patch] { return new SonavexLfosComponent (dragContainer, &editor, patch); });
    addPageTab ("Envelopes", colour, [this, layer] { return new SonavexEnvelopesComponent (dragContainer, &editor, performance, layer); });
    addPageTab ("Key Track & Mod Process", colour,
                [this, &patch] { return new Common::KeyTrackModProcessorComponent (dragContainer, &editor, patch); });
    addPageTab ("Effects", colour,
                [=, this] { return new SonavexEffectsComponent (popupOwner, &editor, preFx, modFx, delay, reverb, eq); });
}
} // namespace Corvane::Sonavex
