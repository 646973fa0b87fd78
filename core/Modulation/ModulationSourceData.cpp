#include "Modulation/TempoLookups.h"

#include "Modulation/ModulationSourceData.h"

#include "MIDI/MidiSyncManager.h"
#include "Performance/Performance.h"
#include "System/Context.h"

namespace Corvane
{
namespace
{
// The sync manager and the performance's tempo source (its sounding slot; 0 before it sounds).
std::pair<const MidiSyncManager*, std::int32_t> tempoSourceOf (const ModulationSourceData& data)
{
    auto* performance = data.getPerformance();
    if (performance == nullptr)
        return { nullptr, 0 };
    auto* context = dynamic_cast<Context*> (performance->getProduct());
    const auto slot = performance->getLastActivatedSlot();
    return { context != nullptr ? &context->getMidiSyncManager() : nullptr, slot == 1 ? 1 : 0 };
}
} // namespace

double getTempo (const ModulationSourceData& data)
{
    const auto [manager, source] = tempoSourceOf (data);
    if (manager == nullptr)
        return 120.0;
    return data.isSecondary() ? manager->getSlotSnapshot (source).tempo : manager->getSlotTempo (source);
}

std::int64_t getMidiClockIncrement (const ModulationSourceData& data)
{
    const auto [manager, source] = tempoSourceOf (data);
    if (manager == nullptr)
        return 0;
    return data.isSecondary() ? manager->getSlotSnapshot (source).delta : manager->getSlotPosition (source).delta;
}

float getTempoHundredths (const ModulationSourceData& data) { return static_cast<float> (getTempo (data) * 100.0); }
} // namespace Corvane
