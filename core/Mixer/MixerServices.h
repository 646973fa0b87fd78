#pragma once

#include "Engine/HvtStateMachine.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/SlotAllocator.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class EffectSlotManager;
class HvtManager;
class Mixer;
class MixerCore;
class SharedTimerThreadManager;
class SystemCost;
class SystemScaleSettings;

/** The engine's shares that sounding tracks and effect racks draw on: the cost ledger, the engine
    tick counter, the effect slot pool, the held performances that can give slots back, the meter
    timers and, for tracks, the mixer slots with their records, the sound transitions, the
    performance's routing-changed flag and the system's scale settings. The held performances are
    optional. */
struct MixerServices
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
    /** The mixer slots of both chains. */
    SlotAllocator<MixerSlotTable::maxChannels>* mixerSlots = nullptr;
    /** The mixer slots' records. */
    MixerSlotTable* mixerTable = nullptr;
    /** What the sounds' transition state machines share. */
    HvtStateMachine::Environment* transitions = nullptr;
    /** Set when a mixer slot is taken or given back: the performance rebuilds its mixer chain. */
    std::atomic<bool>* routingChanged = nullptr;
    /** The mixer that owns `mixerSlots`; when given, slots are taken and given back through it,
        so that the mixer block starts and stops their channels. May be null. */
    Mixer* mixer = nullptr;
    /** The mixer block, whose channel EQs the racks' meters read; may be null. */
    MixerCore* mixerCore = nullptr;
    /** What the system preferences publish for the voices' scale lookups; may be null. */
    const SystemScaleSettings* scaleSettings = nullptr;
};
} // namespace Corvane
