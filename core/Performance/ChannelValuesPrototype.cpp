/*
 * Builds the shared defaults from the controller table and publishes them through an atomic
 * pointer, which the destructor clears so that a later call builds them anew.
 */
#include "Performance/ChannelValuesPrototype.h"

#include "Modulation/ControlChangeDescriptorTable.h"

#include <atomic>
#include <mutex>

namespace Corvane
{
namespace
{
std::mutex creationMutex;
std::atomic<ChannelValuesPrototype*> instance { nullptr };
} // namespace

ChannelValuesPrototype::ChannelValuesPrototype()
{
    const auto& table = ControlChangeDescriptorTable::getInstance();
    for (std::int32_t controller = 0; controller < 128; ++controller)
        controllers[static_cast<std::size_t> (controller)] = { table.getEntry (controller).initialValue, 0 };

    const std::uint8_t laneControllers[] = { 1, 16, 17 };
    for (std::size_t lane = 0; lane < 3; ++lane)
    {
        const float value = controllers[laneControllers[lane]].value;
        smoothedControllers.targets[lane] = value;
        smoothedControllers.states[lane] = value;
    }

    // Comes last because the damper flags are derived from controller 64, set above.
    resetHoldState();
}

ChannelValuesPrototype::~ChannelValuesPrototype()
{
    auto* self = this;
    // Clears the pointer only while it still names this object, so another instance is left in
    // place.
    instance.compare_exchange_strong (self, nullptr);
}

ChannelValuesPrototype* ChannelValuesPrototype::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const std::lock_guard<std::mutex> lock (creationMutex);
    // A thread that waited for the lock may find the instance already built, so it is tested
    // again.
    if (instance.load() == nullptr)
        instance.store (new ChannelValuesPrototype());
    return instance.load();
}

} // namespace Corvane
