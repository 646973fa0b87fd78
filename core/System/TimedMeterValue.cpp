#include "System/TimedMeterValue.h"

#include "Engine/SharedTimerThreadManager.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/ParameterDescriptor.h"

#include <chrono>
#include <mutex>

namespace Corvane
{
TimedMeterValue::TimedMeterValue (const char* name, ParameterDescriptor& descriptor, std::int32_t interval)
    : intervalMs (interval), pending (descriptor.getMinInt())
{
    initialise (name, &descriptor, Value::makeInt (descriptor.getMinInt()), 1);
}

TimedMeterValue::~TimedMeterValue()
{
    stopTimerAndWait();
}

void TimedMeterValue::stopTimerAndWait()
{
    started.store (false);
    if (auto* manager = timers.exchange (nullptr))
        manager->stopTimer (*this, true);
}

void TimedMeterValue::start (SharedTimerThreadManager& manager, bool throughEngine)
{
    if (started.exchange (true))
        return;

    timers.store (&manager);
    resetPending();

    auto* product = throughEngine ? getProduct() : nullptr;
    if (product == nullptr)
    {
        manager.startTimer (*this, intervalMs);
        return;
    }

    product->getEditTransactionFifo().push (this, [this, &manager] { manager.startTimer (*this, intervalMs); });
}

void TimedMeterValue::stop()
{
    started.store (false);
}

void TimedMeterValue::raisePending (std::int32_t value) noexcept
{
    auto current = pending.load (std::memory_order_relaxed);
    while (current < value && ! pending.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

std::int32_t TimedMeterValue::resetPending() noexcept
{
    return pending.exchange (getParameterDescriptor()->getMinInt(), std::memory_order_relaxed);
}

void TimedMeterValue::timerCallback()
{
    auto* manager = timers.load();
    if (manager != nullptr && ! started.load())
    {
        manager->stopTimer (*this, false);
        resetPending();
        publish (getParameterDescriptor()->getMinInt());
        return;
    }

    prepareTick();
    publish (computeReadout (resetPending()));
}

void TimedMeterValue::publish (std::int32_t value)
{
    auto* product = getProduct();
    if (product == nullptr)
    {
        setValue (Value::makeInt (value), ChangeType::direct);
        return;
    }
    // Whoever deletes the meter may hold the tree lock while it waits for this tick: the tick
    // gives up once the meter is going.
    auto& treeLock = product->getObjectTreeLock();
    while (! treeLock.tryLockFor (std::chrono::milliseconds (10)))
        if (timers.load() == nullptr)
            return;
    const std::lock_guard<RecursiveSharedMutex> held (treeLock, std::adopt_lock);
    setValue (Value::makeInt (value), ChangeType::direct);
}
} // namespace Corvane
