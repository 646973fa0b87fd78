// Track routing: the per-tick cost of writing the tracks' mixer slots, against the 1,333.33 µs
// period at 48 kHz, and the selector maintenance of a full performance: 18 track slots (two of them
// aux tracks), four buses and 90 output selectors (an output path and four sends per track)
// following them while a track is added, removed, retyped or the tracks are reordered.

#include "BenchMixerProduct.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/SystemCost.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/SoundingTrackData.h"
#include "Mixer/AudioTrack.h"
#include "Performance/Performance.h"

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

    std::vector<std::unique_ptr<AudioTrack>> tracks;
    for (int i = 0; i < numTracks; ++i)
    {
        auto track = std::make_unique<AudioTrack> (nullptr, nullptr);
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

namespace
{
constexpr std::int32_t numTracks = 18;
constexpr std::int32_t selectorsPerTrack = 5;

/** A performance of `tracks` slots (the last two aux tracks) and four buses, with five selectors
    per slot spread over "Main Out", the buses and the aux tracks. */
struct RoutedPerformance
{
    explicit RoutedPerformance (std::int32_t tracks)
    {
        SynthLimits::Configuration limits;
        limits.nominalMaxInstrumentTracks = 16;
        limits.nominalMaxAuxTracks = 2;
        SynthLimits::setConfiguration (limits);

        performance = std::make_unique<Performance> ("Performance", product);
        performance->getBuses().createChildren (0, 4, 2);
        auto& list = performance->getTracks();
        list.createChildren (0, tracks, 2);

        for (std::int32_t i = 0; i < tracks; ++i)
            static_cast<DynamicTrack*> (list.getChild (i))->getTypeParameter().setValue (Value::makeInt (i >= tracks - 2 ? DynamicTrack::aux : DynamicTrack::instrument), 2);

        for (std::int32_t i = 0; i < numTracks * selectorsPerTrack; ++i)
        {
            auto selector = std::make_unique<OutputBusSelector> ("Bus", &product, performance.get(), 1, nullptr);
            selector->setValue (Value::makeInt (1 + i % (selector->getTotal() - 1)), ChangeType::direct);
            selectors.push_back (std::move (selector));
        }
    }

    ~RoutedPerformance()
    {
        selectors.clear();
        performance.reset();
        product.getSynchronousCallQueue().shutdown();
        SynthLimits::setConfiguration ({});
    }

    TrackList& tracks() { return performance->getTracks(); }

    BenchMixerProduct product;
    std::unique_ptr<Performance> performance;
    std::vector<std::unique_ptr<OutputBusSelector>> selectors;
};
} // namespace

static void addTrackInFront (benchmark::State& state)
{
    RoutedPerformance routed (numTracks - 1);

    for (auto _ : state)
    {
        routed.tracks().createChildren (0, 1, ChangeType::direct);
        state.PauseTiming();
        routed.tracks().deleteChildren (0, 1, ChangeType::direct);
        state.ResumeTiming();
    }
}
BENCHMARK (addTrackInFront)->Unit (benchmark::kMicrosecond);

static void removeTrackInFront (benchmark::State& state)
{
    RoutedPerformance routed (numTracks - 1);

    for (auto _ : state)
    {
        state.PauseTiming();
        routed.tracks().createChildren (0, 1, ChangeType::direct);
        state.ResumeTiming();
        routed.tracks().deleteChildren (0, 1, ChangeType::direct);
    }
}
BENCHMARK (removeTrackInFront)->Unit (benchmark::kMicrosecond);

static void rotateTracks (benchmark::State& state)
{
    RoutedPerformance routed (numTracks);
    std::vector<std::int32_t> order (numTracks);

    // Every slot moves one place on, the last to the front.
    for (std::int32_t i = 0; i < numTracks; ++i)
        order[static_cast<std::size_t> (i)] = (i + 1) % numTracks;

    for (auto _ : state)
        routed.tracks().rearrangeChildren (order);
}
BENCHMARK (rotateTracks)->Unit (benchmark::kMicrosecond);

static void retypeAuxTrack (benchmark::State& state)
{
    RoutedPerformance routed (numTracks);
    auto& type = static_cast<DynamicTrack*> (routed.tracks().getChild (numTracks - 1))->getTypeParameter();
    std::int32_t next = DynamicTrack::instrument;

    for (auto _ : state)
    {
        type.setValue (Value::makeInt (next), ChangeType::direct);
        next = next == DynamicTrack::aux ? DynamicTrack::instrument : DynamicTrack::aux;
    }
}
BENCHMARK (retypeAuxTrack)->Unit (benchmark::kMicrosecond);
