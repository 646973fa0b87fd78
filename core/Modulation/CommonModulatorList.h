#pragma once

#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/DynamicModulatorListBase.h"

#include <atomic>

namespace Corvane
{
class SystemCost;

/** The modulator list of a performance, program, track or patch. Its owner's engine side
    activates it with the owner's channel data and drives its holders every sub-rate tick. */
class CommonModulatorList : public DynamicModulatorListBase
{
public:
    using DynamicModulatorListBase::DynamicModulatorListBase;
    /** Deactivates the holders. */
    ~CommonModulatorList() override;

    /** A common holder. */
    DynamicModulator* createHolder (std::int32_t index) override;

    /** Activates the holders in order with the owner's channel data, against the engine's cost
        ledger and sub-rate tick counter (the owner's engine side hands over the engine's own);
        false at the first holder refused. */
    bool activate (const ModulationSourceData& channelData, SystemCost& ledger, const std::atomic<std::int32_t>& tickCounter);
    /** Deactivates every holder and forgets the channel data. */
    void deactivate();
    /** One sub-rate tick of every holder in list order. */
    void updateSubRate();

    /** The channel data while active, else null. */
    const ModulationSourceData* getChannelData() const noexcept { return channelData.load (std::memory_order_acquire); }
    /** The cost ledger while active, else null. */
    SystemCost* getLedger() const noexcept { return ledger; }
    /** The engine's tick counter while active, else null. */
    const std::atomic<std::int32_t>* getTickCounter() const noexcept { return tickCounter; }

protected:
    /** Holders about to go stop on the engine side while the list is active. */
    void holdersAboutToBeRemoved (std::int32_t index, std::int32_t count) override;

private:
    std::atomic<const ModulationSourceData*> channelData { nullptr };
    SystemCost* ledger = nullptr;
    const std::atomic<std::int32_t>* tickCounter = nullptr;
};
} // namespace Corvane
