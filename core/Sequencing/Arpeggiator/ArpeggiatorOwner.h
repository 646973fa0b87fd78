#pragma once

#include <cstdint>

namespace Corvane
{
/** What an arpeggiator engine needs of the object that embeds it: where its notes go, the sync
    offset it writes, the sub-rate tick counter and the tempo-locked phase of the performance. */
class ArpeggiatorOwner
{
public:
    virtual ~ArpeggiatorOwner() = default;

    /** A generated note starts. */
    virtual void noteOn (std::int32_t key, std::int32_t velocity) = 0;
    /** A generated note ends. */
    virtual void noteOff (std::int32_t key, std::int32_t velocity) = 0;
    /** The offset, in MIDI clocks, that the last synchronising note-on wrote. */
    virtual double getSyncOffset() const = 0;
    /** The product's current sub-rate tick. */
    virtual std::int32_t getSubRateTick() const = 0;
    /** The MIDI clocks until the next boundary of `periodClocks` of a running tempo-locked
        sequence of the performance slot; false when none runs. */
    virtual bool findSyncPhase (std::int32_t performanceSlot, std::int32_t periodClocks, double& clocksToBoundary) const = 0;
};
} // namespace Corvane
