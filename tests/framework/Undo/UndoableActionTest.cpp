#include "LiveTree.h"

#include "Undo/ChildDeleteAction.h"
#include "Undo/TypeChangeAction.h"
#include "Undo/ValueChangeAction.h"

#include <gtest/gtest.h>

using namespace CorvaneTest;

namespace
{
// The live tree with its engine ticking: every change of the performance's subtree reaches the
// engine through the synchronous call queue.
struct UndoTree : LiveTree
{
    UndoTree() { ticker.start(); }

    // The cast is unchecked: it relies on the children of "items" being TestParameters and on the
    // index being in range.
    TestParameter* item (std::int32_t index) { return static_cast<TestParameter*> (items.getChild (index)); }

    std::vector<std::int32_t> itemValues()
    {
        std::vector<std::int32_t> values;

        for (std::int32_t i = 0; i < items.getNumChildren(); ++i)
            values.push_back (item (i)->getValue().toInt());

        return values;
    }
};
} // namespace

TEST (UndoableActions, ChangesOfOnePathInOneTransactionMergeIntoOneAction)
{
    UndoTree tree;
    tree.undo().beginNewTransaction ("Value Change: Level");
    // The two changes 0 to 100 and 100 to 200 become one from 0 to 200, so the undo goes straight
    // to 0 and the redo straight to 200.
    tree.level.setValue (Value::makeInt (100), 0);
    tree.level.setValue (Value::makeInt (200), 0);
    EXPECT_EQ (tree.undo().getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (tree.undo().getUndoDescription(), "Value Change: Level");

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (0)) << "back to the value before the first change";
    EXPECT_EQ (tree.undo().getRedoDescription(), "Value Change: Level");
    EXPECT_FALSE (tree.undo().isDirty());

    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (200));
}

TEST (UndoableActions, ChangesOfDifferentPathsNeverMergeEvenWhenOneIsAPrefix)
{
    UndoTree tree;
    // "Lev" is a prefix of "Level" and both sit under the same parent, so comparing just the
    // beginning of the paths would wrongly merge the two changes.
    TestParameter lev ("Lev", tree.levelDescriptor, Value::makeInt (0));
    tree.performance.addChild (&lev);

    tree.undo().beginNewTransaction ("Both");
    lev.setValue (Value::makeInt (1), 0);
    tree.level.setValue (Value::makeInt (2), 0);
    EXPECT_EQ (tree.undo().getNumActionsInCurrentTransaction(), 2);

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (lev.getValue(), Value::makeInt (0));
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (0));
    // The parameter is a local that dies before the tree. The history that mentions it goes first,
    // then it is detached without being deleted.
    tree.undo().clearUndoHistory();
    tree.performance.removeChildren (tree.performance.indexOfChild (&lev), 1, false);
}

TEST (UndoableActions, UndoingAChangeOfAnObjectThatIsGoneWipesTheHistory)
{
    UndoTree tree;
    tree.items.createChildren (-1, 1, 2);
    tree.undo().beginNewTransaction ("Level");
    tree.level.setValue (Value::makeInt (10), 0);
    tree.undo().beginNewTransaction ("Item");
    tree.item (0)->setValue (Value::makeInt (7), 0);
    // Deleted with type 2, so the history knows nothing of it and its newest entry refers to an
    // item that no longer exists. Undoing that entry fails, which wipes the older "Level" entry
    // too, without undoing it.
    tree.items.deleteChildren (0, 1, 2);

    EXPECT_FALSE (tree.undo().undo());
    EXPECT_FALSE (tree.undo().canUndo());
    EXPECT_TRUE (tree.undo().isDirty());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (10)) << "nothing else was undone";
}

TEST (UndoableActions, ChildCreationRecordsWhatWasCreatedAndUndoesExactlyThat)
{
    UndoTree tree;
    tree.items.maxChildren = 3;
    tree.items.createChildren (-1, 1, 2);
    auto* original = tree.items.getChild (0);
    RecordingListener listener;
    tree.items.addListener (&listener);

    tree.undo().beginNewTransaction ("Add Items");
    // One child exists and the limit is three, so two of the requested three are made. The action
    // has to remember two: an undo that removed three would take the original child as well.
    EXPECT_EQ (tree.items.createChildren (-1, 3, 0), 2) << "only two more may be created";
    EXPECT_EQ (tree.items.getNumChildren(), 3);
    EXPECT_EQ (listener.take(), std::vector<std::string> { "added Items 1 2" });

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.items.getNumChildren(), 1);
    EXPECT_EQ (tree.items.getChild (0), original);
    EXPECT_EQ (listener.take(), std::vector<std::string> { "removed Items 1 2" });

    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (tree.items.getNumChildren(), 3);
    // The listener is destroyed before the tree, so it is unregistered first.
    tree.items.removeListener (&listener);
}

TEST (UndoableActions, CreatingAChildAndReadingIntoItMergeIntoOneCreation)
{
    UndoTree tree;
    tree.undo().beginNewTransaction ("Paste");
    ASSERT_EQ (tree.items.createChildren (-1, 1, 0), 1);
    // Reading into a child created in the same transaction is folded into the creation. One undo
    // then removes the child, and the redo brings it back with its contents.
    EXPECT_TRUE (tree.item (0)->readFromBufferUndoable ("42"));
    EXPECT_EQ (tree.item (0)->getValue(), Value::makeInt (42));
    EXPECT_EQ (tree.undo().getNumActionsInCurrentTransaction(), 1);

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.items.getNumChildren(), 0);

    ASSERT_TRUE (tree.undo().redo());
    // The item is looked up anew after the redo, since the undo removed the earlier child.
    ASSERT_EQ (tree.items.getNumChildren(), 1);
    EXPECT_EQ (tree.item (0)->getValue(), Value::makeInt (42)) << "the redo creates the child and reads the stored form into it";
}

TEST (UndoableActions, DeletionKeepsStoredFormsAndTakesFreshOnesOnRedo)
{
    UndoTree tree;
    tree.items.createChildren (-1, 3, 2);
    tree.item (0)->setValue (Value::makeInt (11), 2);
    tree.item (1)->setValue (Value::makeInt (22), 2);
    tree.item (2)->setValue (Value::makeInt (33), 2);

    tree.undo().beginNewTransaction ("Delete");
    EXPECT_TRUE (tree.items.deleteChildren (0, 2, 0));
    EXPECT_EQ (tree.itemValues(), std::vector<std::int32_t> { 33 });

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.itemValues(), (std::vector<std::int32_t> { 11, 22, 33 }));

    // Changed with type 2, which leaves the redo future intact. The redo deletes 11 and -5 and
    // stores them again, so the last undo brings back -5; keeping the first stored forms would
    // give 22.
    tree.item (1)->setValue (Value::makeInt (-5), 2);
    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (tree.itemValues(), std::vector<std::int32_t> { 33 });
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.itemValues(), (std::vector<std::int32_t> { 11, -5, 33 })) << "the redo stored the children as they were then";
}

TEST (UndoableActions, DeletingNothingSucceedsAndAnUnstorableChildFailsAfterDeleting)
{
    UndoTree tree;
    tree.items.createChildren (-1, 2, 2);

    // A deletion of zero children, run directly without the manager: both directions must report
    // success and leave the two items alone.
    Corvane::ChildDeleteAction nothing (tree.items, 0, 0);
    EXPECT_TRUE (nothing.perform());
    EXPECT_TRUE (nothing.undo());
    EXPECT_EQ (tree.items.getNumChildren(), 2);

    tree.undo().beginNewTransaction ("Earlier");
    tree.level.setValue (Value::makeInt (5), 0);
    // This item can no longer write its stored form, so the deletion could not be undone. It is
    // carried out all the same but reported as failed, and the earlier "Level" change is lost with
    // the history.
    tree.item (1)->failWrites = true;
    EXPECT_FALSE (tree.items.deleteChildren (0, 2, 0));
    EXPECT_EQ (tree.items.getNumChildren(), 0) << "the deletion is still carried out";
    EXPECT_FALSE (tree.undo().canUndo()) << "and the history is gone";
    EXPECT_TRUE (tree.undo().isDirty());
}

TEST (UndoableActions, ARecallKeepsItsFirstSnapshotForEveryUndo)
{
    UndoTree tree;
    tree.level.setValue (Value::makeInt (3), 2);

    EXPECT_TRUE (tree.level.readFromBufferUndoable ("500"));
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (500));
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (3));

    // Unlike a deletion, a recall does not take a new snapshot on redo. The 77 set here is
    // overwritten by the redo to 500, and the undo returns to 3, not to 77.
    tree.level.setValue (Value::makeInt (77), 2);
    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (500));
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (3)) << "the state before the first recall";

    tree.level.defaultValue = 9;
    EXPECT_TRUE (tree.level.recallDefaultSettings());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (9));
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (3));
}

//==============================================================================
namespace
{
// A dynamically typed object: its child "Type" chooses the kind of its child "Object", whose
// default value is 100 times the type. It stores itself as "type,value".
class TypedHolder : public ServerObject
{
public:
    class TypeParameter : public TestParameter
    {
    public:
        using TestParameter::TestParameter;

        // Puts a type change in place of the plain value change. It is given the parent as well,
        // because the snapshot covers the whole holder. The parameter must already have a parent,
        // as the pointer is dereferenced.
        std::unique_ptr<Corvane::ValueChangeAction> createValueChangeAction (const Value& newType) override
        {
            return std::make_unique<Corvane::TypeChangeAction> (*this, *getParentObject(), newType);
        }
    };

    TypedHolder (ParameterDescriptor& typeRange, ParameterDescriptor& valueRange)
        : ServerObject ("Typed"), valueDescriptor (valueRange), type ("Type", typeRange, Value::makeInt (0))
    {
        addChild (&type);
        object = makeObject (0);
        addChild (object.get());
    }

    // The children are members of this class. The destructor body runs before members are
    // destroyed, so the base class is left without pointers to dead children.
    ~TypedHolder() override { removeChildren (0, getNumChildren(), false); }

    bool isStorable() const override { return true; }

    void childValueChanged (Object* child, std::int32_t) override
    {
        if (child != &type)
            return;

        // The old object must stay alive until it has been replaced in the tree, because its index
        // is looked up through it. The assignment at the end then destroys it.
        auto replacement = makeObject (type.getValue().toInt());
        replaceChild (indexOfChild (object.get()), replacement.get(), false);
        object = std::move (replacement);
    }

    bool writeToBuffer (std::string& bytes) override
    {
        bytes = type.getValue().toString() + "," + object->getValue().toString();
        return true;
    }

    bool readFromBuffer (const std::string& bytes) override
    {
        const auto comma = bytes.find (',');

        if (comma == std::string::npos)
            return false;

        // The type has to come first: setting it replaces the object through childValueChanged(),
        // and a value set before that would be lost with the old object. For "0,5" this gives type
        // 0 and then value 5.
        type.setValue (Value::makeInt (std::stoi (bytes.substr (0, comma))), ChangeType::internal);
        object->setValue (Value::makeInt (std::stoi (bytes.substr (comma + 1))), ChangeType::internal);
        return true;
    }

    std::unique_ptr<TestParameter> makeObject (std::int32_t kind)
    {
        auto made = std::make_unique<TestParameter> ("Object", valueDescriptor, Value::makeInt (0));
        // Only the default depends on the kind, for example 200 for kind 2. The value itself
        // starts at 0 until the defaults are loaded.
        made->defaultValue = 100 * kind;
        return made;
    }

    ParameterDescriptor& valueDescriptor;
    TypeParameter type;
    // Owned here while the tree just points to it, so both must be changed together.
    std::unique_ptr<TestParameter> object;
};
} // namespace

TEST (UndoableActions, ATypeChangeIsUndoneFromItsSnapshot)
{
    UndoTree tree;
    RangeDescriptor types ("Types", 0, 3);
    TypedHolder holder (types, tree.levelDescriptor);
    tree.performance.addChild (&holder);
    holder.object->setValue (Value::makeInt (5), 2);

    tree.undo().beginNewTransaction ("Type");
    holder.type.setValue (Value::makeInt (1), 0);
    // The second change would have seen "1,100" as its earlier state. Merging keeps "0,5" from
    // before the first, so a single undo goes back past both.
    holder.type.setValue (Value::makeInt (2), 0);
    EXPECT_EQ (tree.undo().getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (holder.getChildByName ("Object"), holder.object.get());
    EXPECT_EQ (holder.object->getValue(), Value::makeInt (200)) << "the new object loads its defaults";

    std::vector<const Corvane::UndoableAction*> actions;
    // The manager still owns the action. The pointer taken from it stays usable through the undo
    // and the redo, up to clearUndoHistory() below.
    tree.undo().getActionsInCurrentTransaction (actions);
    ASSERT_EQ (actions.size(), 1u);
    const auto* merged = dynamic_cast<const Corvane::TypeChangeAction*> (actions.front());
    ASSERT_NE (merged, nullptr);
    EXPECT_EQ (merged->getSnapshot(), "0,5") << "the merged change keeps the first snapshot";

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (holder.type.getValue(), Value::makeInt (0));
    EXPECT_EQ (holder.object->getValue(), Value::makeInt (5));
    EXPECT_EQ (merged->getSnapshot(), "") << "emptied by the undo";

    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (holder.type.getValue(), Value::makeInt (2));
    EXPECT_EQ (merged->getSnapshot(), "0,5") << "taken again by the redo";

    tree.undo().clearUndoHistory();
    tree.performance.removeChildren (tree.performance.indexOfChild (&holder), 1, false);
}
