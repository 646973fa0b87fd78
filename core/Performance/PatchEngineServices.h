#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class HvtManager;
class PatchSlotManager;
class SystemCost;
class SystemScaleSettings;
class VoicePool;

/** The engine's shares that the patches of a sounding program draw on: the cost ledger, the tick
    counter, the patch slots, the held performances that can give slots back, the engine's voice
    count, the voice pool, the system's scale settings, and where the program's track sits in the engine's
    tables. The held performances are optional. */
struct PatchEngineServices
{
    /** The fixed-cost ledger. */
    SystemCost* ledger = nullptr;
    /** The engine's tick counter (one count per 64-frame block). */
    const std::atomic<std::int32_t>* tickCounter = nullptr;
    /** The patch slots. */
    PatchSlotManager* patchSlots = nullptr;
    /** The sound-transition manager, asked to reclaim patch slots; may be null. */
    HvtManager* heldPerformances = nullptr;
    /** The engine's voice count; may be null. */
    std::atomic<std::int32_t>* voiceCount = nullptr;
    /** The engine's voice pool; may be null. */
    VoicePool* voicePool = nullptr;
    /** What the system preferences publish for the voices' scale lookups; may be null. */
    const SystemScaleSettings* scaleSettings = nullptr;
    /** The track's performance in the sound-transition manager. */
    std::uint8_t performanceIndex = 0;
    /** The track's entry in the engine's track table. */
    std::uint8_t trackEntry = 0;
    /** The track's position in its performance's track list. */
    std::uint8_t trackIndex = 0;
};
} // namespace Corvane
