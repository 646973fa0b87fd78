#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/PanelRow.h"
#include "product/Panels/SonavexLfoComponent.h"

namespace Corvane::Common
{
class ParameterModelSection;
}

namespace Corvane::Sonavex
{
/** The "LFOs" tab of one layer: the filter, amp, pitch and pan LFO panels side by side. */
class SonavexLfosComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The tab over a layer's patch section. */
    SonavexLfosComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                          Common::ParameterModelSection& patch);
    ~SonavexLfosComponent() override;

    void resized() override;

    /** The patch section the tab edits. */
    Common::ParameterModelSection& getPatchModel() const noexcept { return patch; }
    /** The panel of an index: filter, amp, pitch, pan. */
    SonavexLfoComponent& getPanel (int index) noexcept { return *panels[(size_t)index]; }

private:
    Common::ParameterModelSection& patch;
    std::array<std::unique_ptr<SonavexLfoComponent>, 4> panels;
    Common::PanelRow row { *this }; // last: its dividers go before the panels
};
} // namespace Corvane::Sonavex
