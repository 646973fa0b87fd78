#pragma once

#include "Mixer/DynamicTrack.h"
#include "Performance/PerformanceSignalList.h"

namespace Corvane
{
/** A performance's "Tracks": at most the synth limit's performance tracks; tracks the user has
    not named carry the name of their type. */
class TrackList : public PerformanceSignalList<DynamicTrack>
{
public:
    using PerformanceSignalList<DynamicTrack>::PerformanceSignalList;

    /** The synth limit of performance tracks (nominal instrument plus aux tracks). */
    std::int32_t getMaxNumChildren() const override;
    /** "Track". */
    const char* getChildTypeName() const override { return "Track"; }

    /** As the signal list, then the default names from index. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** As the signal list, then the default names from index. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** As the signal list, then the default names of all tracks. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;

    /** Gives every track from index on that the user did not name the name of its type. */
    void applyDefaultNamesFrom (std::int32_t index);
};
} // namespace Corvane
