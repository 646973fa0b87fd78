/*
 * Reapplies default track names after each structural change of the list, once the base class has
 * handled that change.
 */
#include "Performance/TrackList.h"

#include "Catalogue/Performance/SynthLimits.h"

namespace Corvane
{
std::int32_t TrackList::getMaxNumChildren() const { return SynthLimits::getMaxNumPerformanceTracks(); }

void TrackList::childrenAdded (std::int32_t index, std::int32_t count)
{
    PerformanceSignalList::childrenAdded (index, count);
    applyDefaultNamesFrom (index);
}

void TrackList::childrenRemoved (std::int32_t index, std::int32_t count)
{
    PerformanceSignalList::childrenRemoved (index, count);
    applyDefaultNamesFrom (index);
}

void TrackList::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    PerformanceSignalList::childrenRearranged (newOrder);
    applyDefaultNamesFrom (0);
}

void TrackList::applyDefaultNamesFrom (std::int32_t index)
{
    // A negative index starts at 0, and an index at or past the end does nothing. With 5 tracks,
    // index 2 covers tracks 2, 3 and 4.
    for (auto i = std::max (index, 0); i < getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (getChild (i)))
            track->applyDefaultName();
}
} // namespace Corvane
