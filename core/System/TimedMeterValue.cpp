#include "System/TimedMeterValue.h"

#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/ParameterDescriptor.h"

namespace Corvane
{
TimedMeterValue::TimedMeterValue (const char* name, ParameterDescriptor& descriptor, std::int32_t interval)
    : intervalMs (interval), pending (descriptor.getMinInt())
{
    initialise (name, &descriptor, Value::makeInt (descriptor.getMinInt()), 1);
}

TimedMeterValue::~TimedMeterValue() { stop(); }

void TimedMeterValue::start (SharedTimerThreadManager& manager)
{
    timers.store (&manager);
    manager.startTimer (*this, intervalMs);
}

void TimedMeterValue::stop()
{
    if (auto* manager = timers.exchange (nullptr))
        manager->stopTimer (*this, true);
}

void TimedMeterValue::raisePending (std::int32_t value) noexcept
{
    auto current = pending.load (std::memory_order_relaxed);
    while (current < value && ! pending.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

void TimedMeterValue::timerCallback()
{
    prepareTick();
    const auto readout = computeReadout (pending.exchange (getParameterDescriptor()->getMinInt(), std::memory_order_relaxed));

    auto* product = getProduct();
    if (product == nullptr)
    {
        setValue (Value::makeInt (readout), ChangeType::direct);
        return;
    }
    RecursiveSharedMutex::ScopedWriteLock lock (product->getObjectTreeLock());
    setValue (Value::makeInt (readout), ChangeType::direct);
}
} // namespace Corvane
