#pragma once

#include "Mixer/MixerRoutingGraph.h"
#include "Object/Object.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvane
{
class BusList;
class Mixer;
class ProductContext;
class SoundingTrackData;
class Track;
class TrackList;

/** The signal routing of one performance's tracks and buses: the mark that it changed, which the
    lists, the output-path selectors and the sounds set, and the graph rebuilt from the tracks'
    sounds and the buses, whose order the sounding slot's mixer chain takes. */
class PerformanceRouting
{
public:
    /** The routing of `tracks` and `buses`, whose engine is that of `product`; marked as changed. */
    PerformanceRouting (TrackList& tracks, BusList& buses, ProductContext& product) noexcept;

    /** Takes the mark (true when the routing changed since the last call). */
    bool takeChanged() noexcept { return changed.exchange (false); }
    /** Marks the routing as changed. */
    void markChanged() noexcept { changed.store (true); }
    /** True when the routing changed since the mark was last taken; leaves the mark. */
    bool isChanged() const noexcept { return changed.load(); }
    /** The mark itself, for the sounds that reach it through the engine's shares. */
    std::atomic<bool>& getChangedMark() noexcept { return changed; }
    /** The listener that the output-path selectors add to themselves: any change of their value
        marks the routing as changed. */
    Object::Listener& getListener() noexcept { return listener; }

    /** Rebuilds the graph: the sounds of the tracks and the buses are the vertices, the tracks'
        input, output and send selections the edges, and a depth-first search gives the order
        (edges that close a loop are left out). With a `mixer` and a `slot` of 0 or above, the
        slot's mixer chain takes that order on the engine thread. Called under the tree lock. */
    void rebuild (std::int32_t slot, Mixer* mixer);
    /** The graph of the last rebuild. */
    const MixerRoutingGraph& getGraph() const noexcept { return scratch.graph; }

private:
    class Listener : public Object::Listener
    {
    public:
        explicit Listener (PerformanceRouting& owner) : routing (owner) {}
        void objectValueChanged (Object*, std::int32_t) override { routing.markChanged(); }

    private:
        PerformanceRouting& routing;
    };

    TrackList& tracks;
    BusList& buses;
    ProductContext& product;
    std::atomic<bool> changed { true };
    // Kept between rebuilds, so that their storage is reused.
    struct Scratch
    {
        std::vector<Track*> kinds;
        std::vector<std::int32_t> firstSound; // per track, plus the end
        std::vector<SoundingTrackData*> sounds;
        std::vector<std::int32_t> trackOfSound;
        MixerRoutingGraph graph;
    } scratch;
    Listener listener { *this };
};
} // namespace Corvane
