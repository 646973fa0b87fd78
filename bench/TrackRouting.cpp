// Microseconds per engine tick of the track side of routing, against the 1,333.33 µs period at 48 kHz.
#include "Engine/SystemCost.h"
#include "Mixer/SoundingTrackData.h"
#include "Mixer/TrackKind.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
struct NoPeers : SystemCost::Peers
{
};

struct Transitions : HvtStateMachine::Environment
{
    std::int32_t getPeriodCount() const override { return 0; }
    std::int32_t getHoldTimeTicks() const override { return 0; }
    void registerMachine (HvtStateMachine&) override {}
    void unregisterMachine (HvtStateMachine&) override {}
};

// Writing the mixer slots of 18 sounding tracks, each with its output and four post- and
// pre-fader sends: the per-tick cost the tracks add to every block.
void writeMixerSlotsOf18Tracks (benchmark::State& state)
{
    constexpr int numTracks = 18;
    NoPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 0 };
    Transitions transitions;
    SlotAllocator<MixerSlotTable::maxChannels> slots { numTracks };
    MixerSlotTable table;
    std::atomic<bool> routingChanged { false };
    MixerServices services;
    services.ledger = &ledger;
    services.tickCounter = &ticks;
    services.mixerSlots = &slots;
    services.mixerTable = &table;
    services.transitions = &transitions;
    services.routingChanged = &routingChanged;

    std::vector<std::unique_ptr<TrackKind>> tracks;
    for (int i = 0; i < numTracks; ++i)
    {
        auto track = std::make_unique<TrackKind> (2);
        track->getOutput().getPan().setValue (Value::makeInt (30), 2);
        track->getSends().createChildren (0, Track::maxNumSends, 2);
        for (std::int32_t s = 0; s < Track::maxNumSends; ++s)
        {
            track->getSends().getSend (s)->getVolume().setValue (Value::makeInt (-60), 2);
            track->getSends().getSend (s)->getRouting().setValue (Value::makeInt (s % 2), 2);
        }
        auto sound = std::make_unique<SoundingTrackData> (*track, nullptr, services, 0, true);
        track->installSoundingData (sound, false);
        tracks.push_back (std::move (track));
    }

    for (auto _ : state)
    {
        for (auto& track : tracks)
            track->writeMixerSlots (nullptr, false);
        benchmark::DoNotOptimize (table.requests[numTracks - 1].sends[3].gains[3]);
    }

    for (auto& track : tracks)
    {
        Track::SoundingDataList released;
        track->releaseSoundingData (released);
    }
}
} // namespace

BENCHMARK (writeMixerSlotsOf18Tracks)->Unit (benchmark::kMicrosecond);
