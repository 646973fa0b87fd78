/*
 * Orders a directed graph with a depth-first search that uses its own stack instead of recursion.
 * Vertices must be added before the edges that name them, because addEdge drops an edge whose ends
 * do not exist yet. After that, run groups the edges by source, walks them and leaves its results
 * for the getters, where they stay until the next run or clear.
 */
#include "Mixer/MixerRoutingGraph.h"

#include <algorithm>

namespace Corvane
{
void MixerRoutingGraph::clear() noexcept
{
    numVertices = 0;
    edges.clear();
    order.clear();
    loopSelectors.clear();
}

void MixerRoutingGraph::reserve (std::size_t vertices, std::size_t numEdges)
{
    edges.reserve (numEdges);
    sortedEdges.reserve (numEdges);
    firstEdge.reserve (vertices + 1);
    colour.reserve (vertices);
    path.reserve (vertices);
    finished.reserve (vertices);
    order.reserve (vertices);
    loopSelectors.reserve (numEdges);
}

std::int32_t MixerRoutingGraph::addVertex() { return numVertices++; }

void MixerRoutingGraph::addEdge (std::int32_t from, std::int32_t to, MixerSignalSelector* selector)
{
    if (from < 0 || to < 0 || from >= numVertices || to >= numVertices)
        return;
    edges.push_back ({ from, to, selector });
}

void MixerRoutingGraph::run()
{
    const auto vertices = static_cast<std::size_t> (numVertices);

    // Edges grouped by their source, keeping the order in which each vertex's edges were added.
    firstEdge.assign (vertices + 1, 0);
    // Counts are stored one place up so that the running sum below turns them into start
    // positions: edges 0-1, 0-2 and 1-2 give {0, 2, 1, 0}, then {0, 2, 3, 3}.
    for (const auto& edge : edges)
        ++firstEdge[static_cast<std::size_t> (edge.from) + 1];
    for (std::size_t v = 0; v < vertices; ++v)
        firstEdge[v + 1] += firstEdge[v];
    sortedEdges.resize (edges.size());
    {
        // `path` doubles as the fill cursor per vertex before the search uses it.
        path.assign (vertices, {});
        for (std::size_t v = 0; v < vertices; ++v)
            path[v].next = firstEdge[v];
        for (const auto& edge : edges)
            sortedEdges[static_cast<std::size_t> (path[static_cast<std::size_t> (edge.from)].next++)] = edge;
        path.clear();
    }

    colour.assign (vertices, 0);
    finished.clear();
    order.clear();
    loopSelectors.clear();

    // Each vertex is tried as a root, so one without any edges gets into the order as well.
    for (std::int32_t root = 0; root < numVertices; ++root)
    {
        if (colour[static_cast<std::size_t> (root)] != 0)
            continue;
        colour[static_cast<std::size_t> (root)] = 1;
        path.push_back ({ root, firstEdge[static_cast<std::size_t> (root)] });

        while (! path.empty())
        {
            auto& frame = path.back();
            if (frame.next < firstEdge[static_cast<std::size_t> (frame.vertex) + 1])
            {
                // The cursor advances before the push below, which may reallocate path and leave
                // frame dangling.
                const auto& edge = sortedEdges[static_cast<std::size_t> (frame.next++)];
                auto& seen = colour[static_cast<std::size_t> (edge.to)];
                if (seen == 0)
                {
                    seen = 1;
                    path.push_back ({ edge.to, firstEdge[static_cast<std::size_t> (edge.to)] });
                }
                else if (seen == 1 && std::find (loopSelectors.begin(), loopSelectors.end(), edge.selector) == loopSelectors.end())
                {
                    // An edge back to a vertex still on the path closes a loop.
                    loopSelectors.push_back (edge.selector);
                }
                continue;
            }
            colour[static_cast<std::size_t> (frame.vertex)] = 2;
            finished.push_back (frame.vertex);
            path.pop_back();
        }
    }

    // A vertex finishes after those it feeds, so the reverse puts sources first: the chain 0, 1, 2
    // finishes as 2, 1, 0.
    order.assign (finished.rbegin(), finished.rend());
}
} // namespace Corvane
