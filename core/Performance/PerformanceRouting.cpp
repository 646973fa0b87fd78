/*
 * Turns the sounds held by the tracks, together with the buses, into a graph of signal flow, and
 * the order of that graph into the mixer chain of one slot. The sounds are listed in one engine
 * call and the chain is filled in a second one, with the graph built from that list in between.
 * Sounds may end between the two calls, so the second compares pointers with the tracks' present
 * sounds before it uses them. The scratch arrays are filled anew by each rebuild, keyed by track
 * index or by the sound's vertex number.
 */
#include "Performance/PerformanceRouting.h"

#include "Mixer/DynamicTrack.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerSignalSelector.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/BusList.h"
#include "Performance/Performance.h"
#include "Performance/TrackList.h"

namespace Corvane
{
PerformanceRouting::PerformanceRouting (TrackList& trackList, BusList& busList, ProductContext& context) noexcept
    : tracks (trackList), buses (busList), product (context)
{
}

void PerformanceRouting::rebuild (std::int32_t slot, Mixer* mixer)
{
    const auto numTracks = tracks.getNumChildren();
    const auto numBuses = buses.getNumChildren();
    // The upper bound is one current sound plus the held ones per track. Reserving it here keeps
    // the list from growing its storage while it is filled on the engine.
    const auto maxSounds = static_cast<std::size_t> (numTracks) * (1 + Track::maxHeldSounds);
    scratch.kinds.assign (static_cast<std::size_t> (numTracks), nullptr);
    scratch.firstSound.assign (static_cast<std::size_t> (numTracks) + 1, 0);
    scratch.sounds.clear();
    scratch.sounds.reserve (maxSounds);
    for (std::int32_t i = 0; i < numTracks; ++i)
        if (auto* dynamicTrack = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            scratch.kinds[static_cast<std::size_t> (i)] = dynamicTrack->getTypedObject();

    // The sounds, per track the current one first, are taken on the engine, where they change.
    Performance::runOnEngineOf (product, [&] {
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            // A track's sounds run from its entry up to the next one. With 2, 0 and 1 sounds on
            // three tracks the entries become 0, 2, 2, 3, so equal neighbours mean a track without
            // sounds. The entry is written before the null check, so that a child of another type
            // gets an empty range too.
            scratch.firstSound[static_cast<std::size_t> (i)] = static_cast<std::int32_t> (scratch.sounds.size());
            auto* track = scratch.kinds[static_cast<std::size_t> (i)];
            if (track == nullptr)
                continue;
            if (auto* current = track->getCurrentSoundingData())
                scratch.sounds.push_back (current);
            for (const auto& held : track->getHeldSoundingData())
                if (scratch.sounds.size() < scratch.sounds.capacity())
                    scratch.sounds.push_back (held.get());
        }
        scratch.firstSound.back() = static_cast<std::int32_t> (scratch.sounds.size());
    });

    // Vertices: the sounds in track order, then the buses. A track's first sound stands for it.
    const auto numSounds = static_cast<std::int32_t> (scratch.sounds.size());
    auto& graph = scratch.graph;
    graph.clear();
    // Per sound there is room for one input edge, one output edge and the sends.
    graph.reserve (static_cast<std::size_t> (numSounds + numBuses), static_cast<std::size_t> (numSounds) * (2 + Track::maxNumSends));
    for (std::int32_t v = 0; v < numSounds + numBuses; ++v)
        graph.addVertex();
    scratch.trackOfSound.assign (static_cast<std::size_t> (numSounds), 0);

    // Gives -1 for an index outside the list and for a track that has no sound at present.
    const auto primaryOf = [&] (std::int32_t trackIndex) {
        if (trackIndex < 0 || trackIndex >= numTracks)
            return -1;
        const auto first = scratch.firstSound[static_cast<std::size_t> (trackIndex)];
        return first < scratch.firstSound[static_cast<std::size_t> (trackIndex) + 1] ? first : -1;
    };
    // Maps a selection to its vertex, or to -1 when it leads to none. With 5 sounds and 3 buses,
    // item 1 of group 2 is vertex 6, while item 3 is past the last bus and gives -1.
    const auto targetOf = [&] (MixerSignalSelector& selector) {
        const auto selection = selector.decode (selector.getStoredInt());
        if (selection.group == 2)
            return selection.item < numBuses ? numSounds + selection.item : -1;
        if (dynamic_cast<OutputBusSelector*> (&selector) != nullptr && selection.group == OutputBusSelector::auxGroupIndex)
            return primaryOf (selector.getSelectedTrackIndex (selection));
        return -1;
    };
    for (std::int32_t t = 0; t < numTracks; ++t)
    {
        // Null for a child that is no DynamicTrack, but its range is then empty and the loop below
        // does not run.
        auto* track = scratch.kinds[static_cast<std::size_t> (t)];
        for (auto v = scratch.firstSound[static_cast<std::size_t> (t)]; v < scratch.firstSound[static_cast<std::size_t> (t) + 1]; ++v)
        {
            scratch.trackOfSound[static_cast<std::size_t> (v)] = t;
            // The input edge points from the bus to the sound, against the direction of the
            // outputs and sends. The comparison with numSounds drops -1.
            if (auto* input = track->getInputSelector())
                if (const auto bus = targetOf (*input); bus >= numSounds)
                    graph.addEdge (bus, v, input);
            auto& outputBus = track->getOutput().getBus();
            graph.addEdge (v, targetOf (outputBus), &outputBus);
            for (std::int32_t s = 0; s < track->getSends().getNumChildren(); ++s)
                if (auto* send = track->getSends().getSend (s))
                    graph.addEdge (v, targetOf (send->getBus()), &send->getBus());
        }
    }

    graph.run();

    if (slot >= 0 && mixer != nullptr)
    {
        Performance::runOnEngineOf (product, [&] {
            mixer->clearMixerChain (slot);
            for (const auto v : graph.getOrder())
            {
                // Buses shape the order but get no entry in the chain.
                if (v >= numSounds)
                    continue;
                // A sound released meanwhile is no longer its track's: it is never touched.
                auto* sound = scratch.sounds[static_cast<std::size_t> (v)];
                auto& track = *scratch.kinds[static_cast<std::size_t> (scratch.trackOfSound[static_cast<std::size_t> (v)])];
                bool present = track.getCurrentSoundingData() == sound;
                for (const auto& held : track.getHeldSoundingData())
                    present = present || held.get() == sound;
                if (present && sound->isActiveOrDeactivating() && sound->getMixerSlot() >= 0)
                    mixer->appendToMixerChain (slot, static_cast<std::int16_t> (sound->getMixerSlot()));
            }
        });
    }
}
} // namespace Corvane
