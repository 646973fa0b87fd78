// Selector maintenance of a full performance: 18 track slots (two of them aux tracks), four
// buses and 90 output selectors (an output path and four sends per track) following them,
// while a track is added, removed or the tracks are reordered.

#include "BenchProduct.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"
#include "Mixer/OutputBusSelector.h"
#include "Performance/Performance.h"

#include <benchmark/benchmark.h>

#include <numeric>

using namespace Corvane;

namespace
{
constexpr std::int32_t numTracks = 18;
constexpr std::int32_t selectorsPerTrack = 5;

class RoutingProduct : public BenchProduct, public MixerOwner
{
public:
    MixerSlotTable& getMixerSlotTable() override { return table; }
    MixerCore* getMixerCore() const override { return nullptr; }
    Mixer* getMixer() const override { return const_cast<Mixer*> (&mixer); }

    MixerSlotTable table;
    Mixer mixer { *this };
};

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

    RoutingProduct product;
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
