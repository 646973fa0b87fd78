#include "common/Panels/KeyTrackModProcessorComponent.h"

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
}

KeyTrackModProcessorComponent::~KeyTrackModProcessorComponent() = default;

void KeyTrackModProcessorComponent::resized()
{
    row.layOut (getWidth(), getHeight(), { &keyTracks[0], &keyTracks[1], processors[0].get(), processors[1].get() });
}
} // namespace Corvane::Common
