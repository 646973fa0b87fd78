/*
 * Checks an object that holds one child of a selectable type and replaces that child when its type
 * parameter is set. Slot supplies the hooks for this (creating the child, naming it, copying its
 * state, counting usage), and TypedTree places it in a live tree. The first tests set parameters
 * while the tree is not live and read the result straight afterwards; the last one starts the
 * engine's ticker to see the slot paused around an edit.
 */
#include "LiveTree.h"

#include "Object/NamedDynamicTypedObject.h"
#include "Undo/TypeChangeAction.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
/** The object of one type; remembers the value it was given or copied. */
class Kind : public ServerObject
{
public:
    explicit Kind (std::int32_t kindType) : ServerObject ("Kind"), type (kindType) {}
    // The cast is unchecked; it holds because createTypedObject makes nothing but Kind objects.
    void copyStateFrom (ServerObject& source) override { state = static_cast<Kind&> (source).state; }

    std::int32_t type;
    std::int32_t state = 0;
};

class Slot : public NamedDynamicTypedObject<Kind, std::int32_t, TypeChangeAction>
{
public:
    Slot (RangeDescriptor& types, TextDescriptor& names) : NamedDynamicTypedObject ("Slot")
    {
        // Called from this constructor's body, where virtual calls reach Slot's own overrides and
        // the members below have their initial values. In the base's constructor neither would
        // hold.
        registerNameAndTypeParameters (&names, &types, 0);
    }

    Kind* createTypedObject (std::int32_t type) override { return new Kind (type); }
    bool copiesStateOnTypeChange() const override { return copyState; }
    std::string getDefaultName() const override { return "Kind " + std::to_string (getType()); }
    // Keeps each change in order, so that a test can see both the sign and the sequence.
    void adjustUsage (std::int64_t delta) override { usage.push_back (delta); }

    bool copyState = false;
    std::vector<std::int64_t> usage;
};

struct TypedTree : LiveTree
{
    TypedTree()
    {
        // The tree is taken out of live operation first, so that the child can be added directly
        // from this thread.
        performance.live.store (false);
        performance.addChild (&slot);
    }

    ~TypedTree()
    {
        // The engine stops before the tree changes under it. The slot must leave the tree here: as
        // a member of this struct it dies before the base's performance, which would otherwise
        // still list it.
        ticker.stopThread (-1);
        performance.live.store (false);
        performance.removeChildren (performance.indexOfChild (&slot), 1, false);
    }

    // Declared before the slot, which is given references to both, and so destroyed after it.
    RangeDescriptor typeDescriptor { "Kind Type", 0, 5 };
    TextDescriptor nameDescriptor;
    Slot slot { typeDescriptor, nameDescriptor };
};

std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;

    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());

    return names;
}
} // namespace

TEST (DynamicTypedObject, SwitchingTwiceLeavesOneObjectOfTheLastType)
{
    TypedTree tree;
    RecordingListener heard;
    tree.slot.addListener (&heard);

    tree.slot.getTypeParameter().setValue (Value::makeInt (2), 2);
    tree.slot.getTypeParameter().setValue (Value::makeInt (3), 2);

    EXPECT_EQ (childNames (tree.slot), (std::vector<std::string> { "Name", "Type", "Object" }));
    ASSERT_NE (tree.slot.getTypedObject(), nullptr);
    EXPECT_EQ (tree.slot.getTypedObject()->type, 3);
    EXPECT_EQ (tree.slot.getChild (2), tree.slot.getTypedObject());

    auto events = heard.take();
    // One event for each switch, although the second object replaced the first.
    EXPECT_EQ (std::count (events.begin(), events.end(), "childChanged Slot 2 Object"), 2);
    // The listener was declared after the tree and dies first, so it must be taken off before
    // that.
    tree.slot.removeListener (&heard);
}

TEST (DynamicTypedObject, CopiesStateOnlyWhenAsked)
{
    TypedTree tree;
    tree.slot.getTypedObject()->state = 7;

    tree.slot.getTypeParameter().setValue (Value::makeInt (1), 2);
    // The new object starts from 0; the 7 went with the old one.
    EXPECT_EQ (tree.slot.getTypedObject()->state, 0);

    tree.slot.getTypedObject()->state = 9;
    tree.slot.copyState = true;
    tree.slot.getTypeParameter().setValue (Value::makeInt (2), 2);
    EXPECT_EQ (tree.slot.getTypedObject()->state, 9);
}

TEST (DynamicTypedObject, DefaultNameFollowsTheTypeUntilTheUserNamesIt)
{
    TypedTree tree;

    tree.slot.getTypeParameter().setValue (Value::makeInt (4), 2);
    EXPECT_EQ (tree.slot.getNameParameter().getStoredValue(), "Kind 4");
    EXPECT_FALSE (tree.slot.isUserNamed());

    tree.slot.getNameParameter().setValue (Value::makeText ("Lead"), 0);
    tree.slot.getTypeParameter().setValue (Value::makeInt (1), 2);
    EXPECT_EQ (tree.slot.getNameParameter().getStoredValue(), "Lead");
    EXPECT_TRUE (tree.slot.isUserNamed());
}

TEST (DynamicTypedObject, EngineSafetyPausesOnlyWhileTheEngineProcessesTheSlot)
{
    TypedTree tree;

    // Not live: the parent may apply directly, so nothing is paused.
    tree.performance.live.store (false);
    // Starts as true, so that a false afterwards also proves that the function ran.
    bool pausedInside = true;
    tree.slot.runWithEngineSafety ([&] { pausedInside = tree.slot.getPauser().isPaused(); });
    EXPECT_FALSE (pausedInside);
    EXPECT_TRUE (tree.slot.usage.empty());

    // Live with the engine ticking: paused for the edit, usage +1 then -1, and the slot may
    // replace its children directly meanwhile.
    tree.performance.live.store (true);
    tree.ticker.start();
    bool directInside = false;
    tree.slot.runWithEngineSafety ([&]
    {
        pausedInside = tree.slot.getPauser().isPaused();
        directInside = tree.slot.canApplyDirectly();
    });
    EXPECT_TRUE (pausedInside);
    EXPECT_TRUE (directInside);
    EXPECT_FALSE (tree.slot.getPauser().isPaused());
    EXPECT_EQ (tree.slot.usage, (std::vector<std::int64_t> { 1, -1 }));
    EXPECT_FALSE (tree.slot.canApplyDirectly());

    // An empty function throws when called, and the exception must reach the caller, here with the
    // tree still live.
    EXPECT_THROW (tree.slot.runWithEngineSafety ({}), std::bad_function_call);
}
} // namespace CorvaneTest
