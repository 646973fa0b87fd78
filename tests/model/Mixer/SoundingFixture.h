#pragma once

// What the track and effect tests share: a track that records why it was disabled, and the
// engine shares of sounding tracks (cost ledger, tick counter, mixer slots and their records,
// sound transitions) without an engine.

#include "Engine/SystemCost.h"
#include "Mixer/MixerServices.h"
#include "Mixer/Track.h"

#include <atomic>
#include <string>
#include <vector>

namespace CorvaneTest
{
using namespace Corvane;

/** A track that can always sound and writes down each refused cost. */
struct RecordingTrack : Track
{
    bool canSound() const override { return true; }
    bool isEnabled() const override { return enabled; }
    void disableForInsufficientCost (const char* reason) override
    {
        enabled = false;
        reasons.push_back (reason);
    }
    bool enabled = true;
    std::vector<std::string> reasons;
};

/** The engine shares of sounding tracks, wired together, at tick 100. */
struct SoundingShares
{
    struct NoPeers : SystemCost::Peers
    {
    };

    struct Transitions : HvtStateMachine::Environment
    {
        explicit Transitions (const std::atomic<std::int32_t>& counter) : ticks (counter) {}
        std::int32_t getPeriodCount() const override { return ticks.load(); }
        std::int32_t getHoldTimeTicks() const override { return 10; }
        void registerMachine (HvtStateMachine&) override {}
        void unregisterMachine (HvtStateMachine&) override {}
        const std::atomic<std::int32_t>& ticks;
    };

    /** Mixer slots for two performances of `tracksPerPerformance`. */
    explicit SoundingShares (std::int32_t tracksPerPerformance = 1) : slots (tracksPerPerformance)
    {
        services.ledger = &ledger;
        services.tickCounter = &ticks;
        services.mixerSlots = &slots;
        services.mixerTable = &table;
        services.transitions = &transitions;
        services.routingChanged = &routingChanged;
    }

    /** The fixed mixer limit of the ledger's processor type 2. */
    static constexpr std::int32_t mixerLimit = 3280000;

    NoPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    Transitions transitions { ticks };
    SlotAllocator<MixerSlotTable::maxChannels> slots;
    MixerSlotTable table;
    std::atomic<bool> routingChanged { false };
    MixerServices services;
};
} // namespace CorvaneTest
