// A sounding performance's runtime work: `rebuildRouting` of 18 tracks (two of them aux tracks
// fed by the others' sends) and 4 buses (target 100 µs), and `receiveMidi` of a note-on/off pair
// reaching 18 tracks while 128 notes are held (target 2 µs).

#include "BenchMixerProduct.h"
#include "NoCostPeers.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/Performance.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Corvane;

namespace
{
constexpr std::int32_t numTracks = 18;

// Stands in for the state machines' surroundings at no cost: counts and times are zero and
// registrations are ignored, so none of this adds to the measured work.
struct Transitions : HvtStateMachine::Environment
{
    std::int32_t getPeriodCount() const override { return 0; }
    std::int32_t getHoldTimeTicks() const override { return 0; }
    void registerMachine (HvtStateMachine&) override {}
    void unregisterMachine (HvtStateMachine&) override {}
};

/** A sounding performance of 18 active tracks, each with a sound, and four buses: the first 16
    instrument tracks send into the buses and the two aux tracks; the aux tracks go to "Main Out". */
struct SoundingPerformance
{
    SoundingPerformance()
    {
        // The limits are static configuration and are set before the performance is built. Their
        // sum, 16 + 2, equals numTracks, and the destructor puts a default configuration back.
        SynthLimits::Configuration limits;
        limits.nominalMaxInstrumentTracks = 16;
        limits.nominalMaxAuxTracks = 2;
        SynthLimits::setConfiguration (limits);

        // The services hold addresses of this object's own members, so the sounding data made from
        // them must be released before those members go.
        services.ledger = &ledger;
        services.tickCounter = &ticks;
        services.mixerSlots = &slots;
        services.mixerTable = &product.table;
        services.transitions = &transitions;
        services.routingChanged = &routingChanged;

        performance = std::make_unique<Performance> ("Performance", product);
        performance->getBuses().createChildren (0, 4, ChangeType::direct);
        auto& list = performance->getTracks();
        list.createChildren (0, numTracks, ChangeType::direct);
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            auto& slot = *static_cast<DynamicTrack*> (list.getChild (i));
            // Slots 0 to 15 become instrument tracks, and 16 and 17 aux tracks.
            slot.getTypeParameter().setValue (Value::makeInt (i >= numTracks - 2 ? DynamicTrack::aux : DynamicTrack::instrument), ChangeType::direct);
        }
        // A second pass, because the first track's sends select aux tracks: slots 16 and 17 must
        // have their type by then.
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            auto& slot = *static_cast<DynamicTrack*> (list.getChild (i));
            auto& track = *slot.getTypedObject();
            track.getOutput().getBus().selectDefaultOutput();
            if (i < numTracks - 2)
            {
                track.getSends().createChildren (0, Track::maxNumSends, ChangeType::direct);
                for (std::int32_t s = 0; s < Track::maxNumSends; ++s)
                {
                    auto& bus = track.getSends().getSend (s)->getBus();
                    // Sends 0 and 1 take the two aux tracks. A later send searches the selector's
                    // values for the one that decodes to group 2 and item (i + s) % 4, which
                    // spreads the sends over the four buses: track 3's send 2 gives 5 % 4, so item
                    // 1.
                    if (s < 2)
                        bus.selectAuxTrackAt (s);
                    else
                        for (std::int32_t value = 0; value < bus.getTotal(); ++value)
                            if (const auto selection = bus.decode (value); selection.group == 2 && selection.item == (i + s) % 4)
                                bus.setValue (Value::makeInt (value), ChangeType::direct);
                }
            }
            // Each track gets its sounding data before its slot starts activation, and all slots
            // have started before the performance itself is prepared and activated below.
            auto sound = track.createSoundingData (services, 0, true);
            track.installSoundingData (sound, false);
            slot.startActivation (false);
        }
        performance->prepareActivation (0);
        performance->activateInSlot (0, 0, subRate, output);
    }

    // Takes things down from the inside out: the tracks' sounding data, then the engine side, then
    // the performance, all while the members that the services point to still exist. The call
    // queue is shut down after the performance is gone but before the product is destroyed.
    ~SoundingPerformance()
    {
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            auto& slot = *static_cast<DynamicTrack*> (performance->getTracks().getChild (i));
            // Declared inside the loop, so the list is dropped only after the slot's activation
            // has been reset.
            Track::SoundingDataList released;
            slot.getTypedObject()->releaseSoundingData (released);
            slot.resetActivation();
        }
        std::vector<HeldNoteList::HeldNote> storage;
        performance->deactivateOnEngine (storage);
        performance.reset();
        product.getSynchronousCallQueue().shutdown();
        SynthLimits::setConfiguration ({});
    }

    // Declaration order matters here: the ledger is built from the peers and so follows them, and
    // the services follow what they point to.
    BenchMixerProduct product;
    CorvaneTest::NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 0 };
    Transitions transitions;
    SlotAllocator<MixerSlotTable::maxChannels> slots { numTracks };
    std::atomic<bool> routingChanged { false };
    MixerServices services;
    std::unique_ptr<Performance> performance;
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};

MidiMessage note (std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    const std::uint8_t bytes[] = { status, key, velocity };
    return MidiMessage (bytes, 3);
}
} // namespace

static void rebuildRoutingOf18TracksAnd4Buses (benchmark::State& state)
{
    SoundingPerformance sounding;
    for (auto _ : state)
    {
        // Nothing changes between passes, so each one rebuilds the same graph from scratch or
        // however the performance does it; reading the order keeps the result in use.
        sounding.performance->rebuildRouting();
        benchmark::DoNotOptimize (sounding.performance->getRoutingGraph().getOrder().data());
    }
    state.counters["vertices"] = static_cast<double> (sounding.performance->getRoutingGraph().getNumVertices());
}
BENCHMARK (rebuildRoutingOf18TracksAnd4Buses)->Unit (benchmark::kMicrosecond);

static void receiveMidiNotePairOver18TracksWith128HeldNotes (benchmark::State& state)
{
    SoundingPerformance sounding;
    auto& performance = *sounding.performance;
    MidiMessageContext origin;
    origin.sourceId = 7;
    // 128 held entries: seven keys on all 18 tracks, and two on the first track alone (a sender
    // of kind 1 on its own channel 5).
    for (std::uint8_t key = 20; key < 27; ++key)
        performance.receiveMidi (origin, note (0x90, key, 100), 0);
    // Seven keys on 18 tracks make 126 entries. To add just two more, the first track leaves the
    // global channel and listens on 5, the low half of status 0x95.
    auto& first = *performance.getTrackAt (0);
    first.getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    first.getMidiInputChannel().setValue (Value::makeInt (5), ChangeType::direct);
    MidiMessageContext ownChannel;
    ownChannel.sourceId = 8;
    ownChannel.kind = 1;
    for (std::uint8_t key = 30; key < 32; ++key)
        performance.receiveMidi (ownChannel, note (0x95, key, 100), 0);
    // Back on the global channel, so that the timed pair on channel 0 reaches this track too; the
    // two notes stay held.
    first.getUseGlobalMidiChannel().setValue (Value::makeInt (1), ChangeType::direct);
    // A reference, so each later size() reads the current count, while heldBefore keeps the count
    // from before the pair.
    const auto& held = performance.getMidiInput().getHeldNotes();
    const auto heldBefore = held.size();
    state.counters["held"] = static_cast<double> (heldBefore);

    // Key 60 is outside the held keys 20 to 26 and 30 to 31, so its note-off can match only what
    // its own note-on added.
    const auto on = note (0x90, 60, 100);
    const auto off = note (0x80, 60, 0);
    // The pair must reach every track and leave nothing behind, or the figure is of less work.
    performance.receiveMidi (origin, on, 0);
    // Read between the two messages: 146 held entries less the 128 from before gives the 18
    // expected.
    const auto reached = held.size() - heldBefore;
    performance.receiveMidi (origin, off, 0);
    state.counters["tracks_reached"] = static_cast<double> (reached);
    // Three conditions: the starting load is 128, the note-on added one entry per track, and the
    // note-off took them all away. If one fails, the run is reported as an error and not timed.
    if (heldBefore != 128 || reached != static_cast<std::size_t> (numTracks) || held.size() != heldBefore)
    {
        state.SkipWithError ("the note pair did not reach 18 tracks over 128 held notes");
        return;
    }

    for (auto _ : state)
    {
        // On and off belong in the same pass: the list returns to 128 entries, so the load stays
        // the same however many passes are run.
        performance.receiveMidi (origin, on, 0);
        performance.receiveMidi (origin, off, 0);
    }
    // Checked again after the loop, since notes left over would have made later passes search a
    // longer list.
    if (held.size() != heldBefore)
        state.SkipWithError ("the note-offs left notes held");
}
BENCHMARK (receiveMidiNotePairOver18TracksWith128HeldNotes)->Unit (benchmark::kMicrosecond);
