/*
 * Applies a value that a client asked for to an object and reports whether it was applied,
 * unchanged or refused. Both setters work out a target and pass it to apply together with the
 * actual change; apply clips the target, skips a change without effect and otherwise runs it while
 * a temporary instance listens to the object. What that listener heard decides the outcome.
 */
#include "UserValueChange.h"

#include <cmath>
#include <limits>

namespace Corvane
{
UserValueChange::UserValueChange (Object& objectToWatch) : object (objectToWatch)
{
    object.addListener (this);
}

UserValueChange::~UserValueChange()
{
    // Once the object has reported its deletion, the reference must not be used any more.
    if (! gone.load())
        object.removeListener (this);
}

UserValueChange::Outcome UserValueChange::setValue (Object& object, const Value& requested)
{
    // A parameter stores only the part of a value that matches its own kind and reads any other
    // as 0 or empty, which is never what the client meant.
    const auto value = inKindOf (object.getValue(), requested);
    if (! value.has_value())
    {
        pushCurrentValue (object);
        return Outcome::refused;
    }
    return apply (object, *value, [&] { object.setValue (*value, ChangeType::userAction); });
}

// Integers convert between their two kinds and whole floats convert to integers, but nothing
// converts to a float: an Int sent to a Float value gives nullopt.
std::optional<Value> UserValueChange::inKindOf (const Value& current, const Value& requested)
{
    const auto kind = current.getType();
    const bool integerKind = kind == Value::Type::Int || kind == Value::Type::Int64;
    if (! integerKind)
    {
        const bool sameKind = current.isText() ? requested.isText() : requested.getType() == kind;
        return sameKind ? std::optional<Value> (requested) : std::nullopt;
    }

    std::int64_t number = 0;
    switch (requested.getType())
    {
        case Value::Type::Int:
        case Value::Type::Int64:
            number = requested.toInt64();
            break;
        case Value::Type::Float:
        {
            // Only a whole number within the 64-bit range: a fraction, NaN or an infinity has no
            // integer of its own.
            const auto x = requested.getFloat();
            // The upper bound is exclusive because 2^63 itself no longer fits, while -2^63 does.
            // So 3.0 passes and 3.5 does not. The test has to precede the cast, which is undefined
            // for a float out of range.
            if (! std::isfinite (x) || std::trunc (x) != x || x < -0x1p63f || x >= 0x1p63f)
                return std::nullopt;
            number = static_cast<std::int64_t> (x);
            break;
        }
        default:
            return std::nullopt;
    }

    if (kind == Value::Type::Int64)
        return Value::makeInt64 (number);
    // 3000000000 fits an Int64 but is refused for an Int instead of being wrapped.
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return Value::makeInt (static_cast<std::int32_t> (number));
}

UserValueChange::Outcome UserValueChange::setValueByRelativeSteps (Object& object, std::int32_t steps, bool coarse)
{
    const auto target = object.getParameterDescriptor()->offsetValueBySteps (object.getValue(), steps, coarse);
    // The target serves only apply's comparisons; the object does the stepping itself.
    return apply (object, target, [&] { object.setValueByRelativeSteps (steps, coarse, ChangeType::userAction); });
}

UserValueChange::Outcome UserValueChange::apply (Object& object, const Value& target, const std::function<void()>& change)
{
    if (! object.hasParameterDescriptor())
        return Outcome::refused;

    auto clipped = target;
    object.clipValue (clipped);

    // With a maximum of 10 and the object at 10, a request for 12 is clipped to 10: nothing
    // changes, but the 10 is pushed because it differs from 12.
    if (object.isValidValue (clipped) && clipped == object.getValue())
    {
        // The client holds the value it asked for; it must learn that the instrument clipped it.
        if (! (clipped == target))
            pushCurrentValue (object);

        return Outcome::unchanged;
    }

    bool taken = false;

    {
        // Listens only within this block, so the result is copied out before the watcher
        // unregisters.
        UserValueChange watcher (object);
        change();
        taken = watcher.heard.load();
    }

    if (taken)
        return Outcome::applied;

    pushCurrentValue (object);
    return Outcome::refused;
}

void UserValueChange::pushCurrentValue (Object& object)
{
    if (! object.isPublished())
        return;

    // Calls the observer directly, since the value did not change and the object has nothing to
    // announce.
    if (auto* observer = object.getNotificationObserver())
        observer->objectValueChanged (&object, ChangeType::userAction);
}

// Either callback, before or after the change, is enough to count it as taken.
void UserValueChange::objectValueAboutToChange (Object* changed)
{
    if (changed == &object)
        heard.store (true);
}

void UserValueChange::objectValueChanged (Object* changed, std::int32_t)
{
    if (changed == &object)
        heard.store (true);
}

// A change may delete its own object. Marking it as heard makes apply return applied without
// touching the object again, and gone keeps the destructor from unregistering.
void UserValueChange::objectDeleted (Object* deleted)
{
    if (deleted != &object)
        return;
    gone.store (true);
    heard.store (true);
}
} // namespace Corvane
