/*
 * Answers what voice and channel data have in common: tempo, note and voice counts, and
 * performance-wide outputs, all but the aftertouch setting reached through getPerformance. The
 * tempo getters start from getTempoSource, which pairs the sync manager with a clock index. Where
 * the performance or manager is null, they fall back to fixed neutral values.
 */
#include "Modulation/ModulationSourceData.h"

#include "MIDI/MidiSyncManager.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "System/Context.h"

#include <utility>

namespace Corvane
{
std::pair<const MidiSyncManager*, std::int32_t> ModulationSourceData::getTempoSource() const
{
    // The source of the slot the performance sounds in (0 before it sounds).
    auto* performance = getPerformance();
    if (performance == nullptr)
        return { nullptr, 0 };
    // dynamic_cast yields null both for a null product and for one that is not a Context, so
    // either case ends as a null manager.
    auto* context = dynamic_cast<Context*> (performance->getProduct());
    const auto slot = performance->getLastActivatedSlot();
    return { context != nullptr ? &context->getMidiSyncManager() : nullptr, slot == 1 ? 1 : 0 };
}

double ModulationSourceData::getTempo() const
{
    const auto [manager, source] = getTempoSource();
    if (manager == nullptr)
        return 120.0;
    return isSecondary() ? manager->getSlotSnapshot (source).tempo : manager->getSlotTempo (source);
}

std::int64_t ModulationSourceData::getMidiClockIncrement() const
{
    const auto [manager, source] = getTempoSource();
    if (manager == nullptr)
        return 0;
    return isSecondary() ? manager->getSlotSnapshot (source).delta : manager->getSlotPosition (source).delta;
}

std::int32_t ModulationSourceData::getTempoClockIndex() const { return getTempoSource().second; }

std::uint64_t ModulationSourceData::getTempoClockAdvance (std::int32_t clockIndex) const
{
    const auto* manager = getTempoSource().first;
    if (manager == nullptr || clockIndex < 0 || clockIndex > 1)
        return 0;
    // Uses the current position even for latched data, and the clock asked for rather than the one
    // the performance follows.
    return static_cast<std::uint64_t> (manager->getSlotPosition (clockIndex).delta);
}

std::int32_t ModulationSourceData::getPerformanceVoiceCount() const
{
    const auto* performance = getPerformance();
    // This count has no latched variant, so isSecondary makes no difference here, unlike in
    // getPerformanceNoteCount.
    return performance != nullptr ? performance->getPublishedVoiceCount() : 0;
}

// The fallback tempo of 120 comes out as 12000.
float ModulationSourceData::getTempoHundredths() const { return static_cast<float> (getTempo() * 100.0); }

float ModulationSourceData::getSyncTempo() const
{
    const auto [manager, source] = getTempoSource();
    // On this log2 scale 0 means 120 BPM, so the fallback agrees with the one in getTempo; 240 BPM
    // would be 1.
    if (manager == nullptr)
        return 0.0f;
    return isSecondary() ? manager->getSlotSnapshot (source).log2Tempo : manager->getSlotPosition (source).log2Tempo;
}

std::int32_t ModulationSourceData::getPerformanceNoteCount() const
{
    const auto* performance = getPerformance();
    return performance != nullptr ? performance->getHeldNoteCount (isSecondary()) : 0;
}

std::int32_t ModulationSourceData::getAftertouchSource() const
{
    const auto* product = ProductBase::getInstance();
    return product != nullptr ? product->getAftertouchSource() : 1;
}

ModulationSourceData::FloatLanes ModulationSourceData::getVectorEGPoolOutput (std::int32_t output) const
{
    const auto* performance = getPerformance();
    return performance != nullptr ? performance->getVectorEnvelopeOutput (output) : FloatLanes {};
}

ModulationSourceData::FloatLanes ModulationSourceData::getPhysicsOutput (std::int32_t output) const
{
    const auto* performance = getPerformance();
    return performance != nullptr ? performance->getModulationOutput (output) : FloatLanes {};
}
} // namespace Corvane
