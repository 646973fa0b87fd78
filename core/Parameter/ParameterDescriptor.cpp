/*
 * Supplies the common half of a value descriptor: defaults for its virtual operations, the mapping
 * between integers and control positions, relative steps, the wire form and the listener list. The
 * mapping asks the taper first, then the allowed-value list, then a straight line over the range,
 * in the same order for both directions. Relative moves along the travel use both directions in
 * turn. The range is read through the virtual getters at each call, while the allowed-value list
 * is a snapshot that stays as it is until rebuilt. Callbacks run with the listener mutex released,
 * so a listener may add or remove listeners.
 */
#include "Parameter/ParameterDescriptor.h"

#include "Parameter/ControlTaper.pb.h"
#include "Parameter/ParameterControlTaper.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "Parameter/ParameterTypeStorageConverter.h"
#include "Utility/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane
{
namespace
{
// One relative step along the control covers 1/250 of its travel.
constexpr float controlTravelPerStep = 0.004f;
// With 250 values, one step of 0.004 moves 0.004 * 250 = 1 value. With 128 values it would move
// about half a value, and an upward step could leave the value where it was.
constexpr std::int64_t minValuesForControlTravel = 250;
// The value change over about a thousandth of the travel (1/1001) sets the snapping step.
constexpr float snapFactor = 0.000999001f;

// The low bound is tested last, so a maximum below the minimum gives low, a case that std::clamp
// leaves undefined. getControlPosition then finds a negative span and answers 0 on its linear
// path.
std::int32_t clampInt (std::int64_t v, std::int32_t low, std::int32_t high) noexcept
{
    if (v > high)
        v = high;
    if (v < low)
        v = low;
    return static_cast<std::int32_t> (v);
}

std::int32_t saturateToInt32 (std::int64_t v) noexcept
{
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Uses the taper's own steps when it has some, otherwise 1, 5 or 10 times a power of ten. For h =
// 16.4, m is 10 and r is 1.64, which gives 50; for h = 600, m is 100 and r is 6, which gives 1000.
std::int32_t snappingStep (float h, const ParameterControlTaper* taper)
{
    if (taper != nullptr && ! taper->getQuantization().empty())
        return taper->lookupAtOrAbove (truncateToInt32 (h));

    // The negated test also catches NaN. Past it, log10 is positive, so the exponent cannot be
    // negative.
    if (! (h > 1.0f))
        return 1;

    // m = 10^trunc(log10 h), by multiplication so that pow's rounding cannot give 99 for 100.
    const auto exponent = truncateToInt32 (std::log10 (h));
    std::int32_t m = 1;
    // The bound stops m at 100000000, so that 10 * m below still fits into 32 bits.
    for (std::int32_t i = 0; i < exponent && m <= std::numeric_limits<std::int32_t>::max() / 100; ++i)
        m *= 10;
    const float r = h / static_cast<float> (m);
    if (r <= 1.0f)
        return m;
    if (r <= 5.0f)
        return 5 * m;
    return 10 * m;
}
} // namespace

// Null becomes the empty text, so toMessage can read name[0] without a test.
ParameterDescriptor::ParameterDescriptor (const char* descriptorName)
    : name (descriptorName != nullptr ? descriptorName : "")
{
}

ParameterDescriptor::~ParameterDescriptor()
{
    // The derived part is already destroyed here, so virtual calls made by a listener no longer
    // reach its overrides, and getType is pure in this class. The reference serves to tell which
    // descriptor went, not to ask about its values. Destructors are noexcept by default, so an
    // exception leaving a callback ends the program.
    callOwnListeners ([] (Listener& listener, ParameterDescriptor& descriptor)
                      { listener.parameterDescriptorDeleted (descriptor); });
}

Value ParameterDescriptor::getMinValue() const { return Value::makeInt (getMinInt()); }
Value ParameterDescriptor::getMaxValue() const { return Value::makeInt (getMaxInt()); }
std::int32_t ParameterDescriptor::getMinInt() const { return 0; }
std::int32_t ParameterDescriptor::getMaxInt() const { return 0; }
void ParameterDescriptor::clipValue (Value&) const {}

bool ParameterDescriptor::getValidValues (std::vector<Value>& values) const
{
    values.clear();
    const auto min = getMinInt();
    const auto max = getMaxInt();
    // The 64-bit counter can step past a maximum of 2147483647, where a 32-bit one would overflow.
    for (std::int64_t i = min; i <= max; ++i)
    {
        const auto candidate = Value::makeInt (static_cast<std::int32_t> (i));
        if (isValidValue (candidate))
            values.push_back (candidate);
    }
    return true;
}

std::int32_t ParameterDescriptor::getStepSize() const { return 1; }

Value ParameterDescriptor::offsetValueBySteps (const Value& current, std::int32_t steps, bool useControlTravel) const
{
    const std::int64_t currentInt = current.getInt();
    // Here a step is one integer, whatever the step size. Like the last return, this holds the
    // result to 32 bits but not to the descriptor's range.
    if (! useControlTravel)
        return Value::makeInt (saturateToInt32 (currentInt + steps));

    const std::int32_t stepSize = getStepSize();
    const std::int64_t numValues = static_cast<std::int64_t> (getMaxInt()) - getMinInt() + 1;
    if (stepSize == 1 && numValues >= minValuesForControlTravel)
    {
        // For a linear 0..999 and a current value of 500, one step gives 0.5005 + 0.004 = 0.5045,
        // and 1000 * 0.5045 truncates to 504.
        const float position = getControlPosition (current) + static_cast<float> (steps) * controlTravelPerStep;
        return getValueForControlPosition (position, true, 1.0f);
    }
    return Value::makeInt (saturateToInt32 (currentInt + static_cast<std::int64_t> (steps) * stepSize));
}

bool ParameterDescriptor::isEngineSynchronised() const { return getType() == NUMERIC_INT; }
bool ParameterDescriptor::allowsUndo() const { return true; }
bool ParameterDescriptor::isValidValue (const Value&) const { return true; }
bool ParameterDescriptor::canModulate() const { return false; }
ParameterDescriptor* ParameterDescriptor::getModulationIntensityDescriptor() const { return nullptr; }
Object* ParameterDescriptor::getModulationSourceObject (std::int32_t) const { return nullptr; }
const ParameterControlTaper* ParameterDescriptor::getControlTaper() const { return nullptr; }
std::int32_t ParameterDescriptor::getModulationMinInt() const { return getMinInt(); }
std::int32_t ParameterDescriptor::getModulationMaxInt() const { return getMaxInt(); }
std::int32_t ParameterDescriptor::getMaxTextLength() const { return 0; }
std::string ParameterDescriptor::getUnitText() const { return {}; }
std::int32_t ParameterDescriptor::getValueGroup (const Value&) const { return 0; }
std::int32_t ParameterDescriptor::getNumValueGroupNames() const { return 0; }
const char* ParameterDescriptor::getValueGroupName (std::int32_t) const { return ""; }
Value ParameterDescriptor::convertValueToStorage (const Value& value) const { return value; }
Value ParameterDescriptor::convertValueFromStorage (const Value& stored) const { return stored; }
std::vector<std::int32_t> ParameterDescriptor::getAssociatedDatabaseTypes() const { return {}; }
Object* ParameterDescriptor::getAssociatedRootObject() const { return nullptr; }
bool ParameterDescriptor::isAssociatedLeafObject (const Object*) const { return false; }

void ParameterDescriptor::forEachListener (const ListenerCallback& callback)
{
    callOwnListeners (callback);
}

//==============================================================================
void ParameterDescriptor::callOwnListeners (const ListenerCallback& callback)
{
    // The mutex is not recursive, so it is released around each callback; otherwise a listener
    // calling addListener or removeListener would deadlock. The depth counts nested and concurrent
    // notifications, and entries keep their places until the last of them ends.
    std::unique_lock lock (listeners.mutex);
    ++listeners.depth;

    // Ends the notification also when a callback throws, so deferred removals still get compacted.
    struct DepthGuard
    {
        ListenerList& list;
        std::unique_lock<std::mutex>& lock;
        ~DepthGuard()
        {
            // A throwing callback leaves the mutex unlocked, but the depth and the compaction need
            // it held. The guard is declared after the lock and so destroyed before it, and the
            // lock then releases the mutex.
            if (! lock.owns_lock())
                lock.lock();
            --list.depth;
            list.compactUnlessNotifying();
        }
    } guard { listeners, lock };

    // Entries appended during the call are not visited; the vector may be reallocated meanwhile,
    // so each entry is read afresh under the mutex.
    const auto count = listeners.entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Listener* listener = listeners.entries[i];
        // A removal during the walk leaves null. If A removes B from the list A, B, C, the hole is
        // skipped and C is still reached.
        if (listener == nullptr)
            continue;
        lock.unlock();
        callback (*listener, *this);
        lock.lock();
    }
}

void ParameterDescriptor::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard lock (listeners.mutex);
    // The size before the push is the slot that the new entry gets, holes included.
    if (listeners.positions.try_emplace (listener, listeners.entries.size()).second)
        listeners.entries.push_back (listener);
}

void ParameterDescriptor::removeListener (Listener* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard lock (listeners.mutex);
    const auto found = listeners.positions.find (listener);
    if (found == listeners.positions.end())
        return;
    // Erasing the entry instead would shift the later ones under a running walk and make their
    // stored positions wrong.
    listeners.entries[found->second] = nullptr;
    listeners.positions.erase (found);
    listeners.compactUnlessNotifying();
}

// The caller must hold the mutex. With 4 entries, one hole stays open; a second makes 2 * 2 = 4
// and both are closed.
void ParameterDescriptor::ListenerList::compactUnlessNotifying()
{
    // Closing the holes once they are half the list keeps a removal constant on average; a running
    // notification walks the entries by index, so they stay in place until it ends.
    const auto holes = entries.size() - positions.size();
    if (depth != 0 || holes == 0 || holes * 2 < entries.size())
        return;
    std::erase (entries, nullptr);
    // The remaining entries moved down in unchanged order, so the slots that removeListener looks
    // up are written anew.
    for (std::size_t i = 0; i < entries.size(); ++i)
        positions[entries[i]] = i;
}

std::size_t ParameterDescriptor::getNumListeners() const
{
    std::lock_guard lock (listeners.mutex);
    return listeners.positions.size();
}

//==============================================================================
Value ParameterDescriptor::getValueForControlPosition (float position, bool quantize, float scale) const
{
    const float p = position > 0.0f ? std::min (position, 1.0f) : 0.0f; // NaN counts as 0
    const std::int32_t min = getMinInt();
    const std::int32_t max = getMaxInt();

    ParameterControlTaper::Segment segment { Value::makeInt (0), 0.0f, Value::makeInt (0), 0.0f };
    Value result;

    const auto* taper = getControlTaper();
    if (taper != nullptr)
    {
        result = taper->getValueForPosition (p, scale, &segment);
    }
    else if (! allowedValues.empty())
    {
        const auto n = allowedValues.size();
        std::size_t index = 0;
        // The travel is split into n equal parts: with 4 values, 0.5 gives index 2, and 1.0 gives
        // 4, cut to 3.
        if (n > 1)
            index = std::min (n - 1, static_cast<std::size_t> (static_cast<float> (n) * p));
        result = Value::makeInt (allowedValues[index]);
    }
    else
    {
        const std::int64_t span = static_cast<std::int64_t> (max) - min;
        std::int64_t offset = 0;
        // Each integer gets an equal share of the travel: for 0..127, 0.5 gives 64, and 1.0 gives
        // 128, cut to 127.
        if (span > 0)
            offset = std::min (span, static_cast<std::int64_t> (static_cast<float> (span + 1) * p));
        result = Value::makeInt (static_cast<std::int32_t> (min + offset));
        segment = { Value::makeInt (min), 0.0f, Value::makeInt (max), 1.0f };
    }

    // Rounding could land on a value missing from the allowed list, so a filled list turns
    // snapping off.
    if (quantize && allowedValues.empty())
    {
        const std::int32_t lowInt = segment.lowValue.getInt();
        const std::int32_t highInt = segment.highValue.getInt();
        float slope = 0.0f;
        if (segment.highPosition != segment.lowPosition)
            slope = std::abs ((static_cast<float> (highInt) - static_cast<float> (lowInt))
                              / (segment.highPosition - segment.lowPosition));

        // A linear 0..16383 has slope 16383, so h is about 16.4 and the step 50. For 0..1000, h
        // stays just below 1 and nothing is snapped.
        const float h = scale * slope * snapFactor;
        const std::int32_t step = snappingStep (h, taper);

        // The segment's ends are left unrounded so that they stay reachable: with step 50, a top
        // of 16420 would become 16400.
        if (result != segment.lowValue && result != segment.highValue && step > 1)
        {
            std::int64_t half = step / 2;
            const std::int64_t v = result.getInt();
            // The remainder takes the sign of t, so half must follow the sign of v to round to the
            // nearest step. With step 50, 8192 becomes 8217 - 17 = 8200, and -30 becomes -55 + 5 =
            // -50.
            if (v < 0)
                half = -half;
            const std::int64_t t = v + half;
            const std::int64_t rounded = t - (t % step);
            result = Value::makeInt (clampInt (rounded, lowInt, highInt));
        }
    }
    return result;
}

float ParameterDescriptor::getControlPosition (const Value& value) const
{
    const std::int32_t min = getMinInt();
    const std::int32_t max = getMaxInt();
    const std::int32_t c = clampInt (value.getInt(), min, max);

    if (const auto* taper = getControlTaper())
        return taper->getPositionForValue (Value::makeInt (c));

    if (! allowedValues.empty())
    {
        const auto n = allowedValues.size();
        if (n <= 1)
            return 0.0f;
        // A value between two allowed ones takes the upper one: with 0, 3 and 7, a 4 gives index 2
        // and position 1. The index can equal n when the range's maximum is itself not valid,
        // hence the limit.
        const auto k = static_cast<std::size_t> (std::lower_bound (allowedValues.begin(), allowedValues.end(), c) - allowedValues.begin());
        return static_cast<float> (std::min (n - 1, k)) / static_cast<float> (n - 1);
    }

    const std::int64_t span = static_cast<std::int64_t> (max) - min;
    if (span <= 0)
        return 0.0f;
    // For 0..127, 64 gives about 0.504, which getValueForControlPosition maps back through 128 *
    // 0.504 = 64.5 to 64.
    return static_cast<float> (static_cast<std::int64_t> (c) - min) / static_cast<float> (span);
}

// Has to run again after a change of range or validity. It tests and reserves room for each
// integer of the range, so its cost grows with the span, not with the number of valid values.
void ParameterDescriptor::rebuildAllowedValues()
{
    allowedValues.clear();
    const std::int32_t min = getMinInt();
    const std::int32_t max = getMaxInt();
    if (max < min)
        return;
    allowedValues.reserve (static_cast<std::size_t> (static_cast<std::int64_t> (max) - min + 1));
    for (std::int64_t i = min; i <= max; ++i)
        if (isValidValue (Value::makeInt (static_cast<std::int32_t> (i))))
            allowedValues.push_back (static_cast<std::int32_t> (i));
}

// Expects an empty message: group names are appended, and an empty name or unit, a zero text
// length or an absent taper leaves its field untouched.
void ParameterDescriptor::toMessage (ZubiProtocolMessage::ParameterDescriptor& message) const
{
    if (name[0] != '\0')
        message.set_name (name);

    getMinValue().toMessage (*message.mutable_min_value());
    getMaxValue().toMessage (*message.mutable_max_value());
    message.set_can_modulate (canModulate());
    message.set_allow_undo (allowsUndo());
    message.set_type (static_cast<ZubiProtocolMessage::ParameterDescriptor_Type> (ParameterTypeStorageConverter::toWire (getType())));

    const auto unit = getUnitText();
    if (! unit.empty())
        message.set_unit_text (unit);
    if (const auto maxLength = getMaxTextLength(); maxLength != 0)
        message.set_max_text_length (maxLength);

    if (const auto* taper = getControlTaper())
        taper->toMessage (*message.mutable_control_taper());

    const auto numGroups = getNumValueGroupNames();
    for (std::int32_t i = 0; i < numGroups; ++i)
    {
        const char* groupName = getValueGroupName (i);
        // A null name is sent as empty text, so that the position in the list remains the group's
        // index.
        message.add_value_group_name (groupName != nullptr ? groupName : "");
    }
}
} // namespace Corvane
