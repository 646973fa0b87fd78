#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class EffectSlotManager;
class HvtManager;
class SharedTimerThreadManager;
class SystemCost;

/** The engine's shares that a sounding effect rack draws on: the cost ledger, the engine tick
    counter, the effect slot pool, the held performances that can give slots back and the meter
    timers. Every field is required except the held performances. */
struct EffectRackServices
{
    /** The fixed-cost ledger. */
    SystemCost* ledger = nullptr;
    /** The engine's tick counter (one count per 64-frame block). */
    const std::atomic<std::int32_t>* tickCounter = nullptr;
    /** The effect slot pool. */
    EffectSlotManager* effectSlots = nullptr;
    /** The sound-transition manager, asked to reclaim slots from held performances; may be null. */
    HvtManager* heldPerformances = nullptr;
    /** The timers of the EQ's meters. */
    SharedTimerThreadManager* timers = nullptr;
};
} // namespace Corvane
