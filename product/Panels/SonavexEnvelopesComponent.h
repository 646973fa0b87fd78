#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/EnvelopeComponent.h"
#include "common/Panels/PanelRow.h"
#include "product/Panels/VectorEnvelopeComponent.h"

namespace Corvane::Common
{
class PerformanceParameterModel;
}

namespace Corvane::Sonavex
{
/** The "Envelopes" tab of one layer: the filter, amp and pitch envelope panels, and the
    performance's vector envelope panel. */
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
    /** The vector envelope panel. */
    VectorEnvelopeComponent& getVectorEnvelopePanel() noexcept { return *vectorEnvelope; }

private:
    Common::PerformanceParameterModel& performance;
    int layer;
    std::array<std::unique_ptr<Common::EnvelopeComponent>, 3> panels;
    std::unique_ptr<VectorEnvelopeComponent> vectorEnvelope;
    Common::PanelRow row { *this }; // last: its dividers go before the panels
};
} // namespace Corvane::Sonavex
