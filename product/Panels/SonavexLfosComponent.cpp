/*
 * Builds four LFO panels from a table and lays them out in one row. Each panel joins two places in
 * the patch: the LFO's own section, and the connection in another section that sets how strongly
 * the LFO acts there.
 */
#include "product/Panels/SonavexLfosComponent.h"

#include "common/Parameter/Patch/LfoParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
struct LfoPanelRow
{
    const char* title;
    const char* lfoSection;
    const char* intensitySection;
    const char* intensity;
};

// The order is both the order in the row and the index for getPanel. Names must match the model
// exactly; Pan, for example, finds its intensity as "Pan LFO" in "Output", not in a section of its
// own.
const std::array<LfoPanelRow, 4> lfoPanels { { { "Filter", "Filter LFO", "Filter", "LFO" },
                                               { "Amp", "Amp LFO", "Amp", "LFO" },
                                               { "Pitch", "Pitch LFO", "Pitch", "Tune LFO" },
                                               { "Pan", "Pan LFO", "Output", "Pan LFO" } } };
} // namespace

SonavexLfosComponent::SonavexLfosComponent (juce::DragAndDropContainer* dragContainer,
                                            Common::ModulationManagerComponent* manager,
                                            Common::ParameterModelSection& patchModel)
    : ComponentWithModulationsBase (manager), patch (patchModel)
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto& entry = lfoPanels[i];
        // The LFO section is required: it is dereferenced unchecked, and a wrong type throws
        // std::bad_cast. The intensity section may be missing, which gives the panel a null
        // connection.
        auto& lfo = dynamic_cast<Common::LfoParameterModel&> (*patch.getSubsection (entry.lfoSection));
        auto* intensitySection = patch.getSubsection (entry.intensitySection);
        panels[i] = std::make_unique<SonavexLfoComponent> (
            entry.title, dragContainer, manager, lfo,
            intensitySection != nullptr ? intensitySection->getConnection (entry.intensity) : nullptr);
        addAndMakeVisible (*panels[i]);
    }
}

SonavexLfosComponent::~SonavexLfosComponent() = default;

void SonavexLfosComponent::resized()
{
    row.layOut (getWidth(), getHeight(), { panels[0].get(), panels[1].get(), panels[2].get(), panels[3].get() });
}
} // namespace Corvane::Sonavex
