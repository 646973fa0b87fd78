#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
class PerformanceParameterModel;
}

namespace Corvane::Sonavex
{
/** The "Envelopes" tab of one layer.
    Stand-in: empty until the envelope panels and the vector envelope panel exist. */
class SonavexEnvelopesComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The tab of layer over the performance. */
    SonavexEnvelopesComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                               Common::PerformanceParameterModel& performance, int layer);

    /** The layer the tab shows. */
    int getLayer() const noexcept { return layer; }

private:
    Common::PerformanceParameterModel& performance;
    int layer;
};
} // namespace Corvane::Sonavex
