/*
 * Moves integer values of server objects step by step towards their targets and applies queued
 * automation values. startSmoothing gives an object a slot or retargets the one it has, and
 * process first empties the automation ring, then advances the active slots until each rounded
 * value equals its target and endSlot frees the slot. The ring works through atomics and object
 * mutexes that are only tried, never waited for. The slot lists have no lock here, so
 * startSmoothing, process and finishSmoothing must not overlap. Notifications for smoothed values
 * go through the context's edit transaction FIFO.
 */
#include "Object/ParameterSmoother.h"

#include "Object/EngineBase.h"
#include "Object/ProductContext.h"
#include "Object/CurrentObjectMap.h"
#include "Object/ServerObject.h"

#include <cmath>
#include <mutex>

namespace Corvane
{
namespace
{
// A larger jump relative to the parameter's range is followed faster.
float coefficientForRelativeJump (float relativeJump)
{
    // Both limits are exclusive: in a range of 100, a jump of 40 gets 0.75, a jump of 25 gets
    // 0.1719, and a jump of 20 still gets 0.0975.
    if (relativeJump > 0.35f)
        return 0.75f;

    if (relativeJump > 0.2f)
        return 0.1719f;

    return 0.0975f;
}

std::int32_t intOrZero (const Value& value)
{
    return value.isInt() ? value.toInt() : 0;
}
} // namespace

ParameterSmoother::ParameterSmoother (ProductContext& owner)
    : context (owner)
{
    // A slot index is in exactly one of the two lists, so with this capacity moving it between
    // them never allocates.
    active.reserve (numSlots);
    free.reserve (numSlots);

    for (std::int32_t i = 0; i < numSlots; ++i)
        free.push_back (i);

    for (auto& flag : automationFilled)
        flag.store (0);
}

ParameterSmoother::~ParameterSmoother()
{
    // An object's pendingAutomationEntry points into this array, so it has to be reset before the
    // array goes away.
    for (auto& entry : automationEntries)
    {
        auto* object = entry.object.exchange (nullptr);

        if (object != nullptr && object->objectMutex.try_lock())
        {
            object->pendingAutomationEntry.store (nullptr);
            object->objectMutex.unlock();
        }
    }
}

// An object holds at most one slot. A running one keeps its current value and only gets a new
// target, so the movement continues without a jump.
std::int32_t ParameterSmoother::startSmoothing (ServerObject* object, std::int32_t target, std::int32_t changeType)
{
    std::int32_t slotIndex = -1;

    for (const auto index : active)
    {
        if (records[static_cast<std::size_t> (index)].object == object)
        {
            slotIndex = index;
            break;
        }
    }

    if (slotIndex >= 0)
    {
        pushValueChanged (object, changeType);
    }
    else
    {
        bool fromFreeList = false;

        if (! free.empty())
        {
            slotIndex = free.back();
            free.pop_back();
            active.push_back (slotIndex);
            fromFreeList = true;
        }
        else
        {
            // With no free slot, the most recently started one is taken over: its object is set to
            // its target at once and its notification pushed, before the record is overwritten.
            slotIndex = active.back();
            applySmoothedValue (slotIndex, static_cast<std::int32_t> (slots[static_cast<std::size_t> (slotIndex)].target));
        }

        auto& slot = slots[static_cast<std::size_t> (slotIndex)];
        const auto* descriptor = object->getParameterDescriptor();
        slot.range = static_cast<float> (intOrZero (descriptor->getMaxValue())) - static_cast<float> (intOrZero (descriptor->getMinValue()));

        const auto currentValue = intOrZero (object->getValue());
        // Starting from the object's present value makes the first jump below count from there.
        slot.target = static_cast<float> (currentValue);
        slot.coefficient = 1.0f;
        slot.current = currentValue;

        records[static_cast<std::size_t> (slotIndex)] = { object, changeType };

        // A slot taken over was counted already; activeCount has to match the size of the active
        // list.
        if (fromFreeList)
            activeCount.fetch_add (1);
    }

    auto& slot = slots[static_cast<std::size_t> (slotIndex)];
    const auto newTarget = static_cast<float> (target);
    // The jump is measured from the previous target, not from slot.current: in a range of 100, a
    // slot heading for 50 and now sent to 60 has a jump of 0.1, however far it has come.
    slot.coefficient = coefficientForRelativeJump (std::fabs (newTarget - slot.target) / slot.range);
    slot.target = newTarget;
    return slotIndex;
}

// Returns true when the value has reached the slot's target, which tells process to end the slot;
// only then is a notification pushed here.
bool ParameterSmoother::applySmoothedValue (std::int32_t slotIndex, std::int32_t value)
{
    const auto& record = records[static_cast<std::size_t> (slotIndex)];

    if (record.object == nullptr)
        return false;

    record.object->storeIntValue (value);

    if (static_cast<float> (value) != slots[static_cast<std::size_t> (slotIndex)].target)
        return false;

    pushValueChanged (record.object, record.changeType);
    return true;
}

void ParameterSmoother::process()
{
    while (automationFilled[static_cast<std::size_t> (automationReadIndex)].load() != 0)
    {
        auto& entry = automationEntries[static_cast<std::size_t> (automationReadIndex)];
        // The exchange claims the object, as queueAutomationValue may be clearing the same entry.
        // A null object marks a superseded value, which is skipped but still frees its place.
        auto* object = entry.object.exchange (nullptr);
        const auto value = entry.value.load();
        automationFilled[static_cast<std::size_t> (automationReadIndex)].store (0);
        automationReadIndex = automationReadIndex == automationQueueSize - 1 ? 0 : automationReadIndex + 1;
        // The count drops last, because a writer may claim the place as soon as it does.
        automationCount.fetch_sub (1);

        if (object == nullptr || ! object->objectMutex.try_lock())
            continue;

        object->setIntValueFromAutomation (&context, value);
        object->pendingAutomationEntry.store (nullptr);
        object->objectMutex.unlock();
    }

    for (std::size_t position = 0; position < active.size();)
    {
        const auto slotIndex = active[position];
        auto& slot = slots[static_cast<std::size_t> (slotIndex)];
        // From 0 to 100 with coefficient 0.75, successive calls store 75, 94, 98 and 100. Rounding
        // is what ends the approach, since slot.current itself is still about 99.6 then.
        slot.current += (static_cast<double> (slot.target) - slot.current) * static_cast<double> (slot.coefficient);
        const auto value = static_cast<std::int32_t> (std::lroundf (static_cast<float> (slot.current)));

        // endSlot erases the element at this position and the next one moves into it, so position
        // advances only when the slot stays.
        if (applySmoothedValue (slotIndex, value))
            endSlot (position);
        else
            ++position;
    }
}

// A null `below` ends all slots, otherwise those of that object and its descendants; the
// automation queue is emptied in either case. Without applyFinal the objects keep the value
// reached so far.
void ParameterSmoother::finishSmoothing (const ServerObject* below, bool applyFinal)
{
    // Queued automation values are discarded.
    while (automationFilled[static_cast<std::size_t> (automationReadIndex)].load() != 0)
    {
        auto& entry = automationEntries[static_cast<std::size_t> (automationReadIndex)];

        if (auto* object = entry.object.exchange (nullptr); object != nullptr && object->objectMutex.try_lock())
        {
            object->pendingAutomationEntry.store (nullptr);
            object->objectMutex.unlock();
        }

        automationFilled[static_cast<std::size_t> (automationReadIndex)].store (0);
        automationReadIndex = automationReadIndex == automationQueueSize - 1 ? 0 : automationReadIndex + 1;
        automationCount.fetch_sub (1);
    }

    // The id lets the transaction find out whether an object still exists without touching its
    // pointer.
    struct Finished
    {
        ServerObject* object;
        std::int64_t id;
        std::int32_t changeType;
    };

    std::vector<Finished> finished;
    finished.reserve (numSlots);

    for (std::size_t position = 0; position < active.size();)
    {
        const auto slotIndex = active[position];
        const auto record = records[static_cast<std::size_t> (slotIndex)];

        if (below != nullptr && record.object != below && ! record.object->isDescendantOf (below))
        {
            ++position;
            continue;
        }

        if (applyFinal)
        {
            record.object->storeIntValue (static_cast<std::int32_t> (slots[static_cast<std::size_t> (slotIndex)].target));
            finished.push_back ({ record.object, record.object->getId(), record.changeType });
        }

        endSlot (position);
    }

    if (applyFinal && ! finished.empty())
    {
        context.getEditTransactionFifo().push (finished.front().object, [finished]
        {
            // Only the first object's id guards the transaction; the others may be gone by now.
            auto* map = CurrentObjectMap::getInstanceIfAlive();

            for (const auto& entry : finished)
                if (map != nullptr && map->find (entry.id) == entry.object)
                    entry.object->notifyValueChanged (entry.changeType);
        });
    }
}

void ParameterSmoother::queueAutomationValue (ServerObject* object, std::int32_t value)
{
    if (object == nullptr || ! object->isLive())
        return;

    if (! object->objectMutex.try_lock())
        return;

    // Only the newest value of an object survives.
    for (auto& entry : automationEntries)
    {
        // A failed exchange overwrites `expected`, so it is set anew for each entry. A cleared
        // entry keeps its place in the ring until process passes it.
        auto* expected = object;
        entry.object.compare_exchange_strong (expected, nullptr);
    }

    // The place is reserved by counting first, so that concurrent writers cannot both take the
    // last one; a writer that finds the ring full takes its count back.
    if (automationCount.fetch_add (1) >= automationQueueSize)
    {
        automationCount.fetch_sub (1);
        object->objectMutex.unlock();
        return;
    }

    const auto position = static_cast<std::size_t> (static_cast<std::uint32_t> (automationWriteIndex.fetch_add (1)) % automationQueueSize);
    auto& entry = automationEntries[position];
    entry.object.store (object);
    entry.value.store (value);
    // The flag is set last, since process reads the object and value as soon as it sees it.
    automationFilled[position].store (1);
    object->pendingAutomationEntry.store (&entry);
    object->objectMutex.unlock();
    EngineBase::wakePeriodThreadOf (context);
}

void ParameterSmoother::endSlot (std::size_t activePosition)
{
    const auto slotIndex = active[activePosition];
    records[static_cast<std::size_t> (slotIndex)] = {};
    // Erasing in place keeps the active list in starting order, on which the takeover in
    // startSmoothing relies.
    active.erase (active.begin() + static_cast<std::ptrdiff_t> (activePosition));
    free.push_back (slotIndex);
    activeCount.fetch_sub (1);
}

void ParameterSmoother::pushValueChanged (ServerObject* object, std::int32_t changeType)
{
    context.getEditTransactionFifo().push (object, [object, changeType] { object->notifyValueChanged (changeType); });
}
} // namespace Corvane
