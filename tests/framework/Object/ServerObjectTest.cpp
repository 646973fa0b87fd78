/*
 * Exercises how server objects take new values and changes to their child lists, depending on the
 * change type and on whether a live performance is above them. The value tests follow a change
 * from setValue, suggestValue, setValueAsync or automation to the stored value, the recorded
 * events and the undo history. RootTree has no performance, while LiveTree brings one along with a
 * ticker that acts as the engine thread. The child tests create, delete, reorder, replace and
 * detach children, including calls with bad arguments.
 */
#include "LiveTree.h"

#include "Object/EditTransactionFifo.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace CorvaneTest;
using Corvane::Object;

namespace
{
// A parameter directly below the server root: no performance, so the global undo manager.
struct RootTree
{
    RootTree() { server.addChild (&param); param.addListener (&listener); }
    // listener is the last member and so the first to be destroyed; it has to come off the
    // parameter before that.
    ~RootTree() { param.removeListener (&listener); }

    TestProductContext product;
    RangeDescriptor range { "Range", 0, 1000 };
    TestServer server { product };
    TestParameter param { "P", range, Value::makeInt (0) };
    RecordingListener listener;
};
} // namespace

TEST (ServerObjectValues, ChangeTypesBelowARootWithoutPerformance)
{
    struct Case
    {
        std::int32_t changeType;
        const char* expected;
    };

    // User changes fall back to direct ones under the global undo manager; automation and
    // unknown types are applied as direct changes.
    const Case cases[] = {
        { 0, "changed P 2" }, { 1, "changed P 1" }, { 2, "changed P 2" }, { 3, "changed P 2" }, { -1, "changed P 2" }, { 9, "changed P 2" },
    };

    RootTree tree;
    // Counts up so that each case sets a value the parameter does not have yet. A repeated value
    // would send no events, and the case would test nothing.
    std::int32_t next = 1;

    for (const auto& c : cases)
    {
        // Type 1 is the only one reported as 1. A user change, type 0, is reported as 2 here, and
        // so are 3, -1 and 9.
        tree.param.setValue (Value::makeInt (next), c.changeType);
        EXPECT_EQ (tree.param.getValue(), Value::makeInt (next));
        EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "aboutToChange P", c.expected })) << "type " << c.changeType;
        ++next;
    }

    // The user change of type 0 has left nothing to undo either.
    EXPECT_FALSE (UndoManager::getGlobalInstance().canUndo());
}

TEST (ServerObjectValues, UnchangedInvalidAndClippedValues)
{
    RootTree tree;
    // The first value equals the current one and the second is a float for an integer parameter.
    // Both are dropped before anything is stored or announced.
    tree.param.setValue (Value::makeInt (0), 2);
    tree.param.setValue (Value::makeFloat (3.0f), 2);
    EXPECT_TRUE (tree.listener.take().empty());
    EXPECT_EQ (tree.param.numStores.load(), 0);

    tree.param.setValue (Value::makeInt (5000), 2);
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (1000));
    tree.listener.take();

    // The value is clipped before it is compared: 1200 becomes 1000, which the parameter already
    // has from the clipped 5000.
    tree.param.setValue (Value::makeInt (1200), 2);
    EXPECT_TRUE (tree.listener.take().empty()) << "a value that clips to the current one is no change";
}

TEST (ServerObjectValues, SuggestedValuesReachTheHooksOnly)
{
    struct Parent : Node
    {
        Parent() : Node ("Parent") {}
        // Records what arrives here, which shows that a suggestion is clipped to the range before
        // it is passed on.
        void childValueSuggested (ServerObject*, const Value& value) override { suggested.push_back (value.toInt()); }
        std::vector<std::int32_t> suggested;
    };

    TestProductContext product;
    RangeDescriptor range ("Range", 0, 10);
    TestServer server (product);
    Parent parent;
    TestParameter param ("P", range, Value::makeInt (0));
    server.addChild (&parent);
    parent.addChild (&param);

    // Of the two suggestions only the first arrives, as 10. The second equals the current value
    // and is dropped. Neither is stored, so the parameter stays at 0.
    param.suggestValue (Value::makeInt (50));
    param.suggestValue (Value::makeInt (0));
    EXPECT_EQ (parent.suggested, std::vector<std::int32_t> { 10 });
    EXPECT_EQ (param.getValue(), Value::makeInt (0));
}

TEST (ServerObjectValues, UserChangesOfALivePerformanceGoThroughUndoAndTheEngine)
{
    LiveTree tree;
    // Has to run before the first change, because a live performance hands the store to this
    // thread.
    tree.ticker.start();
    RecordingListener listener;
    tree.level.addListener (&listener);
    tree.mode.addListener (&listener);

    tree.level.setValue (Value::makeInt (300), 0);
    // The new value can be read as soon as setValue returns, although another thread has stored
    // it.
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (300));
    EXPECT_EQ (tree.level.lastStoreThread.load(), static_cast<std::uint32_t> (tree.ticker.getThreadId()))
        << "an engine parameter of a live performance is stored on the engine thread";
    // A user change, type 0, is reported as 1 once it goes through the undo manager.
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "aboutToChange Level", "changed Level 1" }));
    EXPECT_TRUE (tree.undo().canUndo());

    tree.mode.setValue (Value::makeInt (4), 0);
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "aboutToChange Mode", "changed Mode 2" }))
        << "a descriptor without undo applies user changes directly";

    tree.performance.live.store (false);
    // Separates this change from the earlier one to 300, so that the undo below goes back to 300
    // and no further.
    tree.undo().beginNewTransaction ({});
    tree.level.setValue (Value::makeInt (400), 0);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (400)) << "a performance that does not sound takes user changes too";
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "aboutToChange Level", "changed Level 1" }));
    EXPECT_EQ (tree.level.lastStoreThread.load(), Thread::getCurrentThreadId());
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (300)) << "and keeps them in its history";
    // Drops the events of the undo, which are not part of this test.
    listener.take();

    tree.level.setValue (Value::makeInt (500), 2);
    EXPECT_EQ (tree.level.lastStoreThread.load(), Thread::getCurrentThreadId());

    tree.level.removeListener (&listener);
    tree.mode.removeListener (&listener);
}

TEST (ServerObjectValues, DeferredAndAutomationValuesArriveThroughTheEditFifo)
{
    LiveTree tree;
    tree.performance.live.store (false);
    RecordingListener listener;
    tree.level.addListener (&listener);
    auto& fifo = tree.product.getEditTransactionFifo();

    // The first value equals the current one and the second does not. Neither shows before the
    // FIFO runs, and afterwards the log holds a single change.
    tree.level.setValueAsync (Value::makeInt (0), 2);
    tree.level.setValueAsync (Value::makeInt (70), 2);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (0));
    fifo.processAll();
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (70));
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "aboutToChange Level", "changed Level 2" }));

    // Automation stores the value on the spot and leaves only the announcement to the FIFO. That
    // announcement is a plain "changed" of type 3, without the "aboutToChange" of the other paths.
    tree.level.setIntValueFromAutomation (&tree.product, 90);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (90)) << "stored at once";
    EXPECT_TRUE (listener.take().empty()) << "heard only later, outside the engine's path";
    fifo.processAll();
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "changed Level 3" }));
    tree.level.removeListener (&listener);

    // A deferred change of an object that is gone by the time the FIFO runs is skipped.
    auto* child = tree.items.appendObject (2);
    ASSERT_NE (child, nullptr);
    // Goes into the FIFO and is still there when deleteChildren destroys the child, so the entry
    // must not reach the object directly.
    static_cast<ServerObject*> (child)->setValueAsync (Value::makeInt (5), 2);
    tree.items.deleteChildren (0, 1, 2);
    fifo.processAll();
    EXPECT_EQ (tree.items.getNumChildren(), 0);
}

//==============================================================================
TEST (ServerObjectChildren, CreationAndDeletionArguments)
{
    RootTree tree;
    RangeDescriptor range ("Range", 0, 10);
    TestGroup group ("Group", range);
    tree.server.addChild (&group);

    EXPECT_EQ (group.createChildren (0, 0, 2), 0);
    // A negative index appends, as does an index beyond the end such as 99.
    EXPECT_EQ (group.createChildren (-1, 2, 2), 2);
    EXPECT_EQ (group.createChildren (99, 1, 2), 1);
    EXPECT_STREQ (group.getChild (2)->getName(), "Item 3") << "an index beyond the end appends";
    EXPECT_EQ (group.createChildren (0, 1, 3), 1) << "an unknown type creates as a direct change";
    // Names follow the order of creation and not the position: the fourth item made is "Item 4"
    // although it was inserted in front.
    EXPECT_STREQ (group.getChild (0)->getName(), "Item 4");

    EXPECT_FALSE (group.deleteChildren (4, 1, 2)) << "an index equal to the count";
    EXPECT_FALSE (group.deleteChildren (0, 0, 2));
    EXPECT_FALSE (group.deleteChildren (-1, 1, 2));
    // There are four children, so index 3 is the last one. The count of 5 is cut to 1 and three
    // children remain.
    EXPECT_TRUE (group.deleteChildren (3, 5, 2)) << "a count beyond the end removes what exists";
    EXPECT_EQ (group.getNumChildren(), 3);

    EXPECT_EQ (group.getChild (3), nullptr);
    EXPECT_EQ (group.getChild (-1), nullptr);
    // Outside the range getChild returns null, while getChildAt throws.
    EXPECT_THROW (group.getChildAt (3), std::out_of_range);

    // The group empties itself of the items it created, then leaves the root. It is child 1 there
    // because P was added first.
    group.setNumChildren (0);
    tree.server.removeChildren (1, 1, false);
}

TEST (ServerObjectChildren, RearrangementRejectsInvalidOrders)
{
    RootTree tree;
    Node a ("A"), b ("B"), c ("C");
    Node parent ("Parent");
    tree.server.addChild (&parent);
    parent.addChild (&a);
    parent.addChild (&b);
    parent.addChild (&c);
    RecordingListener listener;
    parent.addListener (&listener);

    // In order: a repeated index, an index past the end, a negative one, too few entries and too
    // many. Each is refused as a whole, with no event and no partial move.
    const std::vector<std::vector<std::int32_t>> invalid = { { 0, 0, 1 }, { 0, 1, 3 }, { -1, 0, 1 }, { 1, 0 }, { 0, 1, 2, 3 } };

    for (const auto& order : invalid)
        parent.rearrangeChildren (order);

    EXPECT_TRUE (listener.take().empty());
    EXPECT_EQ (parent.getChild (0), &a);

    // Entry i is the new position of child i and not the child to fetch: A goes to 2, B to 0 and C
    // to 1, which gives B, C, A. Read the other way round, it would give C, A, B.
    parent.rearrangeChildren ({ 2, 0, 1 });
    EXPECT_EQ (parent.getChild (0), &b);
    EXPECT_EQ (parent.getChild (1), &c);
    EXPECT_EQ (parent.getChild (2), &a);
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "rearranged Parent 2 0 1" }));

    parent.removeListener (&listener);
    parent.removeChildren (0, 3, false);
    tree.server.removeChildren (1, 1, false);
}

TEST (ServerObjectChildren, ReplacementTellsTheReplacedChildTwice)
{
    RootTree tree;
    Node parent ("Parent"), oldChild ("Old"), newChild ("New");
    tree.server.addChild (&parent);
    parent.addChild (&oldChild);
    RecordingListener listener;
    parent.addListener (&listener);

    // The parent has one child, so index 1 is already out of range.
    EXPECT_FALSE (parent.replaceChild (1, &newChild, false));
    EXPECT_TRUE (parent.replaceChild (0, &newChild, false));
    EXPECT_EQ (parent.getChild (0), &newChild);
    EXPECT_EQ (newChild.getParent(), &parent);
    EXPECT_EQ (oldChild.getParent(), nullptr);

    const auto events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0], "childAboutToChange Parent 0 Old");
    // The event after the swap still names the old child. A listener that wants the new one has to
    // ask the parent, where getChild already returns it.
    EXPECT_EQ (events[1], "childChanged Parent 0 Old");

    parent.removeListener (&listener);
    parent.removeChildren (0, 1, false);
    tree.server.removeChildren (1, 1, false);
}

TEST (ServerObjectChildren, DestructionDetachesChildrenWithoutDeletingThem)
{
    RootTree tree;
    // Declared outside the inner scope, so both outlive their parent and can be checked
    // afterwards.
    Node survivorA ("A"), survivorB ("B");
    RecordingListener listener;

    {
        Node dying ("Dying");
        tree.server.addChild (&dying);
        dying.addChild (&survivorA);
        dying.addChild (&survivorB);
        dying.addListener (&listener);
        tree.server.addListener (&listener);
    }

    // The order is fixed: the dying object first lets go of its children, then leaves its own
    // parent, and is reported as deleted last. The double space in the second event is the empty
    // name of the root.
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "removed Dying 0 2", "removed  1 1", "deleted Dying" }));
    EXPECT_EQ (survivorA.getParent(), nullptr);
    EXPECT_EQ (survivorB.getParent(), nullptr);
    // Only P is left; the object removed itself from the root.
    EXPECT_EQ (tree.server.getNumChildren(), 1);
    tree.server.removeListener (&listener);
}

TEST (ServerObjectChildren, LiveStructuralChangesRunOnTheEngineThread)
{
    struct WatchedGroup : TestGroup
    {
        using TestGroup::TestGroup;
        // Notes the index together with the calling thread, so the test can tell where the hook
        // ran.
        void childAddedOnEngineThread (std::int32_t index) override { added.push_back ({ index, Thread::getCurrentThreadId() }); }
        std::vector<std::pair<std::int32_t, std::uint32_t>> added;
    };

    LiveTree tree;
    WatchedGroup group ("Watched", tree.itemDescriptor);
    tree.ticker.start();
    tree.performance.addChild (&group);
    const auto engineThread = static_cast<std::uint32_t> (tree.ticker.getThreadId());

    // Drops whatever was recorded while the group was being attached, so the counts below belong
    // to createChildren alone.
    group.added.clear();
    EXPECT_EQ (group.createChildren (-1, 2, 2), 2);
    // Read without a lock, which relies on createChildren returning only after the engine thread
    // has run both hooks.
    ASSERT_EQ (group.added.size(), 2u);
    EXPECT_EQ (group.added[0], std::make_pair (0, engineThread));
    EXPECT_EQ (group.added[1], std::make_pair (1, engineThread));

    tree.performance.live.store (false);
    group.added.clear();
    EXPECT_EQ (group.createChildren (0, 1, 2), 1);
    EXPECT_TRUE (group.added.empty()) << "a subtree that does not sound has nothing to tell the engine";

    group.setNumChildren (0);
    // The index is looked up because LiveTree has put children of its own into the performance.
    // The group is a local and has to leave before it dies.
    tree.performance.removeChildren (tree.performance.indexOfChild (&group), 1, false);
}

TEST (ServerObjectChildren, ModulationTargetsStayInTheirContext)
{
    struct OwnContext : Node
    {
        OwnContext() : Node ("Track") {}
        Corvane::ModulationContext* getModulationContext() const override
        {
            // The address of a static char serves as a context that differs from that of the other
            // nodes. It can only be compared; there is no ModulationContext behind it to use.
            static char marker;
            return reinterpret_cast<Corvane::ModulationContext*> (&marker);
        }
    };

    RootTree tree;
    RangeDescriptor modulatable ("Mod", 0, 10, true, true);
    RangeDescriptor plain ("Plain", 0, 10);
    Node top ("Top"), inner ("Inner");
    OwnContext track;
    TestParameter a ("A", modulatable, Value::makeInt (0)), b ("B", plain, Value::makeInt (0)), c ("C", modulatable, Value::makeInt (0)),
        d ("D", modulatable, Value::makeInt (0));
    tree.server.addChild (&top);
    top.addChild (&inner);
    top.addChild (&a);
    top.addChild (&b);
    top.addChild (&track);
    inner.addChild (&c);
    track.addChild (&d);

    std::vector<ObjectReference<Object>> targets;
    top.collectModulationTargets (targets);
    ASSERT_EQ (targets.size(), 2u);
    // A comes before C although inner was added first, so the parameters directly below top are
    // collected before those of nested nodes. B is left out because its descriptor lacks the two
    // extra flags, and D because its track has a context of its own.
    EXPECT_EQ (targets[0].get(), &a);
    EXPECT_EQ (targets[1].get(), &c);

    // Taken apart from the innermost nodes outwards, so no parent still lists one of these locals
    // when they are destroyed.
    inner.removeChildren (0, 1, false);
    track.removeChildren (0, 1, false);
    top.removeChildren (0, 4, false);
    tree.server.removeChildren (1, 1, false);
}
