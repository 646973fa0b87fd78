#include "System/TimedMeterValue.h"

#include "Engine/SharedTimerThreadManager.h"
#include "Object/EditTransactionFifo.h"
#include "Object/EngineBase.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/ParameterDescriptor.h"
#include "System/Context.h"
#include "Thread/Thread.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace Corvane
{
namespace
{
bool isTimerThreadOf (ProductContext& product)
{
    auto* root = dynamic_cast<Context*> (&product);
    return root != nullptr
        && static_cast<std::uint64_t> (root->getSharedTimerThreadManager().getThreadId()) == static_cast<std::uint64_t> (Thread::getCurrentThreadId());
}
} // namespace

TimedMeterValue::TimedMeterValue (const char* name, ParameterDescriptor& descriptor, std::int32_t interval)
    : intervalMs (interval), pending (descriptor.getMinInt())
{
    initialise (name, &descriptor, Value::makeInt (descriptor.getMinInt()), 1);
    // A reading a little late shows nothing different, and meters due close together then share
    // one wake-up of the timer thread, and often one of the edit-transaction thread.
    allowLateBy (interval / 4);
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

void TimedMeterValue::start (SharedTimerThreadManager& manager, bool throughEngine, ProductContext* owner)
{
    if (started.exchange (true))
        return;

    auto* context = owner != nullptr ? owner : getProduct();
    product.store (context);
    timers.store (&manager);
    resetPending();

    if (! throughEngine || context == nullptr)
    {
        manager.startTimer (*this, intervalMs);
        return;
    }

    context->getEditTransactionFifo().push (this, [this, &manager] { manager.startTimer (*this, intervalMs); });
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
    const auto readout = computeReadout (resetPending());
    publish (readout);
    // While the source is quiet nothing moves: the timer need not wake to publish the same again.
    if (quietSource && readout == lastReadout && quietSource() && manager != nullptr)
        manager->restTimer (*this);
    lastReadout = readout;
}

void TimedMeterValue::publish (std::int32_t value)
{
    auto* context = product.load();
    if (context == nullptr)
    {
        queuedValue.store (noValue);
        setValue (Value::makeInt (value), ChangeType::direct);
        return;
    }
    // While an engine exists, a tick on the timer thread never waits for the tree lock: whoever
    // holds it may be deleting this meter (an effect goes with its track's type change), and the
    // deletion waits for this tick to end. The engine's edit queue sets the value under the lock,
    // and drops the change once the meter is gone.
    if (context->getEngine() != nullptr && isTimerThreadOf (*context))
    {
        // The value the queue holds already would change nothing: an idle meter wakes nobody.
        if (queuedValue.load() == value)
            return;
        if (context->getEditTransactionFifo().push (this, [this, value] { setValue (Value::makeInt (value), ChangeType::direct); }))
            queuedValue.store (value);
        return;
    }
    // Otherwise whoever deletes the meter may hold the tree lock while it waits for this tick: the
    // tick gives up once the meter is going.
    auto& treeLock = context->getObjectTreeLock();
    while (! treeLock.tryLockFor (std::chrono::milliseconds (10)))
        if (timers.load() == nullptr)
            return;
    const std::lock_guard<RecursiveSharedMutex> held (treeLock, std::adopt_lock);
    queuedValue.store (noValue);
    setValue (Value::makeInt (value), ChangeType::direct);
}
} // namespace Corvane
