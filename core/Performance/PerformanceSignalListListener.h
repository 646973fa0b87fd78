#pragma once

#include <cstdint>
#include <vector>

namespace Corvane
{
/** Hears of the members of a performance's "Tracks" or "Buses" being added, removed or moved, so
    that the selectors of those signals can follow. Every notification does nothing by default. */
class PerformanceSignalListListener
{
public:
    virtual ~PerformanceSignalListListener() = default;

    /** count signals were inserted at index. */
    virtual void signalsAdded (std::int32_t index, std::int32_t count) { (void) index; (void) count; }
    /** count signals at index are about to go. */
    virtual void signalsAboutToBeRemoved (std::int32_t index, std::int32_t count) { (void) index; (void) count; }
    /** count signals at index are gone. */
    virtual void signalsRemoved (std::int32_t index, std::int32_t count) { (void) index; (void) count; }
    /** The signals were reordered: entry i is the new index of the signal that was at i. */
    virtual void signalsRearranged (const std::vector<std::int32_t>& newOrder) { (void) newOrder; }
};
} // namespace Corvane
