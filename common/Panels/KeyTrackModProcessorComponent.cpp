/*
 * Builds the four panels of the tab from one patch section and lays them out in a row. Key tracks
 * and processors take their models by index from the patch. The tab and its key-track panels keep
 * references, so the patch and its models must outlive them.
 */
#include "common/Panels/KeyTrackModProcessorComponent.h"

#include "common/Parameter/PatchParameterModel.h"
#include "common/Parameter/Patch/KeyTrackParameterModel.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"

namespace Corvane::Common
{
KeyTrackModProcessorComponent::KeyTrackModProcessorComponent (juce::DragAndDropContainer* dragContainer,
                                                              ModulationManagerComponent* manager,
                                                              ParameterModelSection& patchModel)
    : ComponentWithModulationsBase (manager), patch (patchModel)
{
    // A reference cast throws std::bad_cast when the section is of another type, so a wrong
    // section ends construction here.
    auto& patchSections = dynamic_cast<PatchParameterModel&> (patch);
    const char* keyTrackTitles[] = { "Filter Key Track", "Amp Key Track" };
    const char* destinations[] = { "Filter", "Amp" };

    for (size_t i = 0; i < keyTracks.size(); ++i)
    {
        auto& model = dynamic_cast<KeyTrackParameterModel&> (*patchSections.getKeyTrackModel ((int)i));
        // Title, destination and model share the index i, so the arrays must stay in the same
        // order. Index 0 looks up "Filter", "Key Track" for the Intensity knob.
        keyTracks[i] = std::make_unique<KeyTrackComponent> (
            keyTrackTitles[i], dragContainer, manager, model,
            patch.getConnectionByPath (juce::StringArray (destinations[i], "Key Track")));
        addAndMakeVisible (*keyTracks[i]);
    }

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
    row.layOut (getWidth(), getHeight(), { keyTracks[0].get(), keyTracks[1].get(), processors[0].get(), processors[1].get() });
}
} // namespace Corvane::Common
