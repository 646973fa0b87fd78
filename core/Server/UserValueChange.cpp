#include "UserValueChange.h"

namespace Corvane
{
UserValueChange::UserValueChange (Object& objectToWatch) : object (objectToWatch)
{
    object.addListener (this);
}

UserValueChange::~UserValueChange()
{
    if (! gone.load())
        object.removeListener (this);
}

UserValueChange::Outcome UserValueChange::setValue (Object& object, const Value& requested)
{
    // An int64 parameter takes an int32 as the same number; its descriptor would take any other
    // kind as row or object 0, which is never what the client meant.
    auto value = requested;
    if (object.hasParameterDescriptor() && object.getValue().getType() == Value::Type::Int64 && value.getType() != Value::Type::Int64)
    {
        if (! value.isInt())
        {
            pushCurrentValue (object);
            return Outcome::refused;
        }
        value = Value::makeInt64 (value.getInt());
    }
    return apply (object, value, [&] { object.setValue (value, ChangeType::userAction); });
}

UserValueChange::Outcome UserValueChange::setValueByRelativeSteps (Object& object, std::int32_t steps, bool coarse)
{
    const auto target = object.getParameterDescriptor()->offsetValueBySteps (object.getValue(), steps, coarse);
    return apply (object, target, [&] { object.setValueByRelativeSteps (steps, coarse, ChangeType::userAction); });
}

UserValueChange::Outcome UserValueChange::apply (Object& object, const Value& target, const std::function<void()>& change)
{
    if (! object.hasParameterDescriptor())
        return Outcome::refused;

    auto clipped = target;
    object.clipValue (clipped);

    if (object.isValidValue (clipped) && clipped == object.getValue())
    {
        // The client holds the value it asked for; it must learn that the instrument clipped it.
        if (! (clipped == target))
            pushCurrentValue (object);

        return Outcome::unchanged;
    }

    bool taken = false;

    {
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

    if (auto* observer = object.getNotificationObserver())
        observer->objectValueChanged (&object, ChangeType::userAction);
}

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

void UserValueChange::objectDeleted (Object* deleted)
{
    if (deleted != &object)
        return;
    gone.store (true);
    heard.store (true);
}
} // namespace Corvane
