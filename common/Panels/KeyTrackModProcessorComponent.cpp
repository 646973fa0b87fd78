#include "common/Panels/KeyTrackModProcessorComponent.h"

#include "common/Panels/PanelRowLayout.h"
#include "common/Parameter/PatchParameterModel.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"

namespace Corvane::Common
{
KeyTrackModProcessorComponent::KeyTrackModProcessorComponent (juce::DragAndDropContainer* dragContainer,
                                                              ModulationManagerComponent* manager,
                                                              ParameterModelSection& patchModel)
    : ComponentWithModulationsBase (manager), patch (patchModel)
{
    for (auto& keyTrack : keyTracks)
        addAndMakeVisible (keyTrack);

    auto& patchSections = dynamic_cast<PatchParameterModel&> (patch);
    const char* titles[] = { "Mod Processor 1", "Mod Processor 2" };

    for (size_t i = 0; i < processors.size(); ++i)
    {
        auto& model = dynamic_cast<ModProcessorParameterModel&> (*patchSections.getModProcessorModel ((int)i));
        processors[i] = std::make_unique<ModProcessorComponent> (titles[i], dragContainer, manager, model);
        addAndMakeVisible (*processors[i]);
    }

    for (auto& divider : dividers)
    {
        divider = std::make_unique<DividerComponent> (juce::Colour (0xff1c1c1c));
        addAndMakeVisible (*divider);
    }
}

KeyTrackModProcessorComponent::~KeyTrackModProcessorComponent()
{
    for (auto& divider : dividers)
        divider.reset();

    for (auto it = processors.rbegin(); it != processors.rend(); ++it)
        it->reset();
}

void KeyTrackModProcessorComponent::resized()
{
    layOutPanelRow (getWidth(), getHeight(), { &keyTracks[0], &keyTracks[1], processors[0].get(), processors[1].get() },
                    { dividers[0].get(), dividers[1].get(), dividers[2].get() });
}
} // namespace Corvane::Common
