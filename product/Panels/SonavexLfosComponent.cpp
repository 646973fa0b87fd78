#include "product/Panels/SonavexLfosComponent.h"

#include "common/Panels/PanelRowLayout.h"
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
        const auto& row = lfoPanels[i];
        auto& lfo = dynamic_cast<Common::LfoParameterModel&> (*patch.getSubsection (row.lfoSection));
        auto* intensitySection = patch.getSubsection (row.intensitySection);
        panels[i] = std::make_unique<SonavexLfoComponent> (
            row.title, dragContainer, manager, lfo,
            intensitySection != nullptr ? intensitySection->getConnection (row.intensity) : nullptr);
        addAndMakeVisible (*panels[i]);
    }

    for (auto& divider : dividers)
    {
        divider = std::make_unique<Common::DividerComponent> (juce::Colour (0xff1c1c1c));
        addAndMakeVisible (*divider);
    }
}

SonavexLfosComponent::~SonavexLfosComponent()
{
    for (auto& divider : dividers)
        divider.reset();

    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        it->reset();
}

void SonavexLfosComponent::resized()
{
    Common::layOutPanelRow (getWidth(), getHeight(),
                            { panels[0].get(), panels[1].get(), panels[2].get(), panels[3].get() },
                            { dividers[0].get(), dividers[1].get(), dividers[2].get() });
}
} // namespace Corvane::Sonavex
