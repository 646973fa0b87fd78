/*
 * Seeds a new block's random states and copies single lanes between blocks, so that a voice can
 * take over another lane's activity, outputs and random sequence.
 */
#include "Modulation/ModulatorBaseSubRateParams.h"

#include <chrono>

namespace Corvane
{
namespace
{
// Adding the address keeps fields seeded within the same clock tick apart.
std::uint32_t counterPlusAddress (const void* field) noexcept
{
    const auto ticks = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t> (ticks) + static_cast<std::uint32_t> (reinterpret_cast<std::uintptr_t> (field) >> 3);
}
} // namespace

ModulatorBaseSubRateParams::ModulatorBaseSubRateParams() noexcept
{
    laneSeeds[0] = counterPlusAddress (&laneSeeds);
    for (std::size_t lane = 1; lane < 4; ++lane)
        laneSeeds[lane] = ~(5u * laneSeeds[lane - 1]);
    sharedSeed = counterPlusAddress (&sharedSeed);
}

void ModulatorBaseSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    // The mask keeps the index within the four lanes: 6 becomes 2.
    const auto to = static_cast<std::size_t> (destinationLane & 3);
    const auto from = static_cast<std::size_t> (sourceLane & 3);
    // Any non-zero flag becomes -1, keeping the mask all ones or zero.
    activeLanes[to] = source.activeLanes[from] != 0 ? -1 : 0;
    for (std::size_t output = 0; output < outputs.size(); ++output)
    {
        outputs[output].value[to] = source.outputs[output].value[from];
        outputs[output].companion[to] = source.outputs[output].companion[from];
    }
    laneSeeds[to] = source.laneSeeds[from];
}
} // namespace Corvane
