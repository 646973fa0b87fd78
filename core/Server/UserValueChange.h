#pragma once

#include "Object/Object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace Corvane
{
/** Applies a client's value change to an object as a user change and tells whether it was taken.

    The framework drops some user changes without a word (a value its descriptor rejects, a
    read-only object, an object of a performance that does not sound). The client has already put
    the new value into its cache, so a dropped change is reported, and the object's current value
    is pushed to the clients again (once the object is published) so that their caches follow the
    instrument. A change counts as taken when the object announced it, which also covers values
    that the engine reaches later by smoothing, or when the change deleted the object itself (a
    matrix row's target change moves its routing, and the row goes with it). */
class UserValueChange : private Object::Listener
{
public:
    /** What became of a change. */
    enum class Outcome
    {
        applied,   ///< the object took the (possibly clipped) value
        unchanged, ///< the object already held that value (after clipping; a clipped value is pushed again)
        refused    ///< nothing changed; a current value was pushed again
    };

    /** Sets the value as a user change; an object without a value refuses every value, and a
        parameter every value it would not take as the same number or text (`inKindOf`). */
    static Outcome setValue (Object& object, const Value& requested);

    /** The requested value in the kind of `current`: a text for a text, a UUID for a UUID, and
        for an integer kind any integer or whole float that the kind holds exactly; nothing for
        every other value (a fraction, NaN, a number beyond the kind's range, another kind). */
    static std::optional<Value> inKindOf (const Value& current, const Value& requested);

    /** Moves the value by relative steps (coarse: by the descriptor's larger steps) as a user change. */
    static Outcome setValueByRelativeSteps (Object& object, std::int32_t steps, bool coarse);

private:
    explicit UserValueChange (Object& object);
    ~UserValueChange() override;

    UserValueChange (const UserValueChange&) = delete;
    UserValueChange& operator= (const UserValueChange&) = delete;

    static Outcome apply (Object& object, const Value& target, const std::function<void()>& change);
    static void pushCurrentValue (Object& object);

    void objectValueAboutToChange (Object* changed) override;
    void objectValueChanged (Object* changed, std::int32_t changeType) override;
    void objectDeleted (Object* deleted) override;

    Object& object;
    std::atomic<bool> heard { false };
    std::atomic<bool> gone { false };
};
} // namespace Corvane
