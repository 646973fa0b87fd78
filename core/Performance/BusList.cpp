/*
 * Hands out the bus numbers 0 to 3 from a bitset under a mutex, with a count that moves together
 * with the bits.
 */
#include "Performance/BusList.h"

namespace Corvane
{
std::int32_t BusList::takeBusNumber()
{
    const std::lock_guard<std::mutex> lock (busNumberMutex);

    for (std::int32_t number = 0; number < maxNumBuses; ++number)
    {
        if (! busNumbersInUse.test (static_cast<std::size_t> (number)))
        {
            busNumbersInUse.set (static_cast<std::size_t> (number));
            ++numBusNumbersInUse;
            return number;
        }
    }

    return -1;
}

void BusList::giveBackBusNumber (std::int32_t number)
{
    const std::lock_guard<std::mutex> lock (busNumberMutex);

    // The range is tested first because `test` throws for a position outside the bitset. The bit
    // test keeps a repeated return from lowering the count twice.
    if (number < 0 || number >= maxNumBuses || ! busNumbersInUse.test (static_cast<std::size_t> (number)))
        return;

    busNumbersInUse.reset (static_cast<std::size_t> (number));
    --numBusNumbersInUse;
}

std::int32_t BusList::getNumBusNumbersInUse() const
{
    const std::lock_guard<std::mutex> lock (busNumberMutex);
    return numBusNumbersInUse;
}
} // namespace Corvane
