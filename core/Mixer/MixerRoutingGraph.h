#pragma once

#include <cstdint>
#include <vector>

namespace Corvane
{
class MixerSignalSelector;

/** The routing of one performance as a directed graph: sounds and buses are the vertices, the
    selections that feed one into another the edges, each remembering its selector. A depth-first
    search from the first vertex on gives an order in which every vertex follows what feeds it,
    and the edges that close a loop (left out of the order). The storage is kept between runs, so
    a graph of the same size or smaller builds and runs without allocating. */
class MixerRoutingGraph
{
public:
    /** Forgets every vertex and edge (keeping the storage). */
    void clear() noexcept;
    /** Reserves room for `vertices` vertices and `edges` edges. */
    void reserve (std::size_t vertices, std::size_t edges);
    /** Adds a vertex; its index. */
    std::int32_t addVertex();
    /** The number of vertices. */
    std::int32_t getNumVertices() const noexcept { return numVertices; }
    /** Adds an edge from `from` to `to` made by `selector`; an index out of range adds nothing. */
    void addEdge (std::int32_t from, std::int32_t to, MixerSignalSelector* selector);

    /** The search: fills the order and the loop selectors. */
    void run();

    /** The vertices in processing order: each follows every vertex that feeds it. */
    const std::vector<std::int32_t>& getOrder() const noexcept { return order; }
    /** The selectors of the edges that close a loop, each once, in the order the search met them. */
    const std::vector<MixerSignalSelector*>& getLoopSelectors() const noexcept { return loopSelectors; }

private:
    struct Edge
    {
        std::int32_t from, to;
        MixerSignalSelector* selector;
    };

    struct Frame
    {
        std::int32_t vertex;
        std::int32_t next; // index into sortedEdges
    };

    std::int32_t numVertices = 0;
    std::vector<Edge> edges;
    std::vector<Edge> sortedEdges;      // by source vertex, in insertion order within one
    std::vector<std::int32_t> firstEdge; // per vertex, plus the end
    std::vector<std::uint8_t> colour;    // 0 unseen, 1 on the path, 2 done
    std::vector<Frame> path;
    std::vector<std::int32_t> finished;
    std::vector<std::int32_t> order;
    std::vector<MixerSignalSelector*> loopSelectors;
};
} // namespace Corvane
