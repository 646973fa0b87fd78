#pragma once

#include "Mixer/Bus.h"
#include "Performance/PerformanceSignalList.h"

namespace Corvane
{
/** A performance's "Buses": at most four. */
class BusList : public PerformanceSignalList<Bus>
{
public:
    /** The largest number of buses. */
    static constexpr std::int32_t maxNumBuses = 4;

    using PerformanceSignalList<Bus>::PerformanceSignalList;

    /** Four. */
    std::int32_t getMaxNumChildren() const override { return maxNumBuses; }
    /** A bus of this list, named after the index. */
    ServerObject* createChild (std::int32_t index) override { return new Bus (getChildNameForIndex (index), this); }
    /** "Bus". */
    const char* getChildTypeName() const override { return "Bus"; }
};
} // namespace Corvane
