#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/EnvelopeComponent.h"
#include "common/Panels/PanelRow.h"

namespace Corvane::Common
{
class PerformanceParameterModel;
}

namespace Corvane::Sonavex
{
/** The "Envelopes" tab of one layer: the filter, amp and pitch envelope panels, and the
    performance's vector envelope in the fourth place. */
class SonavexEnvelopesComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The tab of layer over the performance. */
    SonavexEnvelopesComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                               Common::PerformanceParameterModel& performance, int layer);
    ~SonavexEnvelopesComponent() override;

    void resized() override;

    /** The layer the tab shows. */
    int getLayer() const noexcept { return layer; }
    /** The envelope panel of an index: filter, amp, pitch. */
    Common::EnvelopeComponent& getPanel (int index) noexcept { return *panels[(size_t)index]; }
    /** The fourth place. */
    juce::Component& getVectorEnvelopePanel() noexcept { return vectorEnvelope; }

private:
    Common::PerformanceParameterModel& performance;
    int layer;
    std::array<std::unique_ptr<Common::EnvelopeComponent>, 3> panels;
    juce::Component vectorEnvelope; // stand-in: empty until the vector envelope panel exists
    Common::PanelRow row { *this }; // last: its dividers go before the panels
};
} // namespace Corvane::Sonavex
