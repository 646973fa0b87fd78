#pragma once

#include "Mixer/Bus.h"
#include "Performance/PerformanceSignalList.h"

#include <bitset>
#include <mutex>

namespace Corvane
{
/** A performance's "Buses": at most four, each holding a bus number of its own for as long as
    it lives. Bus numbers are not positions: a bus keeps its number when buses before it go or
    the list is rearranged, and a new bus takes the lowest free number. */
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

    /** The bus at an index, or null. */
    Bus* getBus (std::int32_t index) const { return dynamic_cast<Bus*> (getChild (index)); }

    /** Takes the lowest free bus number; -1 and no change when all four are in use. */
    std::int32_t takeBusNumber();
    /** Gives a number in use back; -1 or a free number changes nothing. */
    void giveBackBusNumber (std::int32_t number);
    /** The numbers in use. */
    std::int32_t getNumBusNumbersInUse() const;

private:
    mutable std::mutex busNumberMutex;
    std::bitset<maxNumBuses> busNumbersInUse;
    std::int32_t numBusNumbersInUse = 0;
};
} // namespace Corvane
