/*
 * Drives the clipboard against small object trees: copying one object, copying a run of children,
 * pasting over targets or into a list, and carrying modulation routings along. The fixture joins a
 * server, a performance and two step lists, so that pastes find an undo manager and lists that can
 * create children. A test sets values directly, copies, often changes the tree, then pastes and
 * checks values, names and undo descriptions. Objects made with new are removed from their parent
 * with true as the last argument, while locals and members are detached with false before they are
 * destroyed.
 */
#include "Clipboard/Clipboard.h"

#include "LiveTree.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
using Ref = ObjectReference<Object>;

/** A list item of type "Step" holding one integer. */
class Step : public TestParameter
{
public:
    Step (std::string stepName, ParameterDescriptor& d, int initial = 0)
        : TestParameter (std::move (stepName), d, Value::makeInt (initial))
    {
    }
    const char* getTypeName() const override { return "Step"; }
};

/** A list of steps created at run time, at most maxSteps. */
class StepList : public ServerObject
{
public:
    StepList (const char* listName, ParameterDescriptor& d, std::int32_t maxSteps = 1000)
        : ServerObject (listName), descriptor (d), maximum (maxSteps)
    {
    }
    // The steps were made with new in createChildrenInternal, so they are removed with true here,
    // unlike the member children of Effect and Routing.
    ~StepList() override
    {
        if (getNumChildren() > 0)
            removeChildren (0, getNumChildren(), true);
    }

    bool hasDynamicChildren() const override { return true; }
    bool canCreateChild() const override { return true; }
    const char* getChildTypeName() const override { return "Step"; }

    // May create fewer children than asked for and returns the number really made. With 62 of 64
    // steps present, a request for 5 is cut to 2; a full list returns 0 and inserts nothing.
    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override
    {
        count = std::min (count, maximum - getNumChildren());
        if (count <= 0)
            return 0;
        std::vector<ServerObject*> created;
        // The number in the name only counts up and is not taken back when steps are removed, so a
        // name is not used twice in one list. The first five steps are "Step 0" to "Step 4".
        for (std::int32_t i = 0; i < count; ++i)
            created.push_back (new Step ("Step " + std::to_string (next++), descriptor));
        insertChildren (created.data(), count, index);
        return count;
    }

    ParameterDescriptor& descriptor;
    std::int32_t maximum;
    int next = 0;
};

/** A storable object of type "Effect" stored as its "Level" value; "Name" is a child parameter. */
class Effect : public ServerObject
{
public:
    // The descriptor and value of "Name" are passed in, so a test can build one effect whose name
    // is a text and another whose name is a number.
    Effect (const char* effectName, ParameterDescriptor& levelDescriptor, ParameterDescriptor& nameDescriptor, Value name)
        : ServerObject (effectName), level ("Level", levelDescriptor, Value::makeInt (0)),
          nameParameter ("Name", nameDescriptor, std::move (name))
    {
        addChild (&level);
        addChild (&nameParameter);
    }
    // Both children are members, so they must leave the tree while they still exist, and with
    // false because they were not made with new.
    ~Effect() override { removeChildren (0, getNumChildren(), false); }

    const char* getTypeName() const override { return "Effect"; }
    bool isStorable() const override { return true; }
    // Only the level goes into the buffer, "Name" does not. The level's result is passed on, so a
    // level that fails to write makes the whole effect fail.
    bool writeToBuffer (std::string& bytes) override { return level.writeToBuffer (bytes); }
    bool readFromBuffer (const std::string& bytes) override { return level.readFromBuffer (bytes); }

    TestParameter level;
    TestParameter nameParameter;
};

/** A modulation routing with its three parameters. */
class Routing : public ServerObject
{
public:
    // The base class is constructed before ownName exists, so the real name can only be set in the
    // body.
    Routing (std::string routingName, ParameterDescriptor& d)
        : ServerObject (""), ownName (std::move (routingName)), source ("Source", d, Value::makeInt (0)),
          intensity ("Intensity", d, Value::makeInt (0)), intensityModSource ("Intensity Mod Source", d, Value::makeInt (0))
    {
        setNameWithoutNotification (ownName.c_str());
        addChild (&source);
        addChild (&intensity);
        addChild (&intensityModSource);
    }
    ~Routing() override { removeChildren (0, getNumChildren(), false); }

    std::string ownName;
    TestParameter source, intensity, intensityModSource;
};

/** A modulatable parameter whose children are its routings. */
class ModulatedParameter : public TestParameter
{
public:
    ModulatedParameter (std::string parameterName, ParameterDescriptor& d) : TestParameter (std::move (parameterName), d, Value::makeInt (0)) {}
    ~ModulatedParameter() override
    {
        if (getNumChildren() > 0)
            removeChildren (0, getNumChildren(), true);
    }
    bool hasDynamicChildren() const override { return true; }
    // Each routing is named by its position: with two present, the next one is "2". The count is
    // read before the insert, so it stays the same throughout the loop.
    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override
    {
        std::vector<ServerObject*> created;
        for (std::int32_t i = 0; i < count; ++i)
            created.push_back (new Routing (std::to_string (getNumChildren() + i), descriptor));
        insertChildren (created.data(), count, index);
        return count;
    }

    void addRouting (int source, int intensity, int modSource)
    {
        // Growing the list by one makes the new Routing through createChildrenInternal, so it is
        // the last child and the cast below holds.
        setNumChildren (getNumChildren() + 1);
        auto* r = static_cast<Routing*> (getChild (getNumChildren() - 1));
        r->source.setValue (Value::makeInt (source), ChangeType::direct);
        r->intensity.setValue (Value::makeInt (intensity), ChangeType::direct);
        r->intensityModSource.setValue (Value::makeInt (modSource), ChangeType::direct);
    }
};

class ClipboardTest : public testing::Test
{
protected:
    ClipboardTest()
    {
        // The server is constructed with a reference to the product, so the way back from product
        // to server can only be set once both exist.
        product.server = &server;
        server.addChild (&performance);
        performance.addChild (&steps);
        performance.addChild (&otherSteps);
        // The comma keeps both calls in the loop body: each round adds one step and then sets it,
        // which gives 10, 20, 30, 40, 50.
        for (int i = 0; i < 5; ++i)
            steps.setNumChildren (i + 1), setStep (i, 10 * (i + 1));
    }

    // The performance is a member of the fixture, so the server has to let go of it without
    // deleting it.
    ~ClipboardTest() override { server.removeChildren (0, server.getNumChildren(), false); }

    Ref step (int i) const { return Ref (steps.getChild (i)); }
    void setStep (int i, int v) { steps.getChild (i)->setValue (Value::makeInt (v), ChangeType::direct); }
    int valueOf (StepList& list, int i) const { return list.getChild (i)->getValue().toInt(); }
    std::vector<int> values (StepList& list) const
    {
        std::vector<int> v;
        for (int i = 0; i < list.getNumChildren(); ++i)
            v.push_back (valueOf (list, i));
        return v;
    }

    // The order of these members matters, as they are constructed from top to bottom: the server
    // and the performance take the product, and both lists take the range.
    TestProductContext product;
    RangeDescriptor range { "Range", -1000, 1000 };
    TextDescriptor text;
    TestServer server { product };
    FakePerformance performance { "Perf", product };
    StepList steps { "Steps", range };
    StepList otherSteps { "Other", range, 3 };
    int checkpoints = 0;
    // Counts how often the clipboard calls back and checks the timeout it passes. The count stays
    // 0 for a paste over given targets and reaches 3 for one that fills a sibling and appends two
    // steps.
    Clipboard clipboard { [this] (std::int32_t timeout) {
        EXPECT_EQ (timeout, 1000);
        ++checkpoints;
    } };
};
} // namespace

TEST_F (ClipboardTest, CopyTakesTheNameFromATextNameChild)
{
    // Only the first effect has a text as its name, so a copy of it is called "My Echo". The
    // second has a number there, and its copy falls back to the object name "Delay 2".
    Effect named ("Delay 1", range, text, Value::makeText ("My Echo"));
    Effect numbered ("Delay 2", range, range, Value::makeInt (3));
    performance.addChild (&named);
    performance.addChild (&numbered);

    ASSERT_TRUE (clipboard.copyFrom (Ref (&named), "effect"));
    EXPECT_EQ (clipboard.getHeldItem()->name, "My Echo");
    EXPECT_EQ (clipboard.getHeldTypeName(), "Effect");
    // The source appears under the name the clipboard holds, the target under its object name.
    EXPECT_EQ (clipboard.getPasteMenuText (Ref (&numbered)), "Paste Effect 'My Echo' to 'Delay 2'");

    // The effect panel's paste: one target, with undo.
    numbered.level.setValue (Value::makeInt (5), ChangeType::direct);
    named.level.setValue (Value::makeInt (77), ChangeType::direct);
    // The level changed after the first copy, and the clipboard holds the bytes from the time of
    // copying, so 77 needs a new copy.
    ASSERT_TRUE (clipboard.copyFrom (Ref (&named), "effect"));
    EXPECT_TRUE (clipboard.canPasteOnto (std::vector<Ref> { Ref (&numbered) }, "effect"));
    ASSERT_TRUE (clipboard.pasteInto (Ref (&numbered), "Paste Effect"));
    EXPECT_EQ (numbered.level.getValue().toInt(), 77);
    EXPECT_EQ (performance.undoManager.getUndoDescription(), "Paste Effect");

    ASSERT_TRUE (clipboard.copyFrom (Ref (&numbered), "effect"));
    EXPECT_EQ (clipboard.getHeldItem()->name, "Delay 2");

    // A failing serialisation keeps what was held.
    named.level.failWrites = true;
    EXPECT_FALSE (clipboard.copyFrom (Ref (&named), "effect"));
    EXPECT_EQ (clipboard.getHeldItem()->name, "Delay 2");
    EXPECT_FALSE (clipboard.copyFrom (Ref(), "effect"));

    // The two effects were added one after the other, so two children from the first one's index
    // are exactly these locals. They must be detached before they go out of scope.
    performance.removeChildren (performance.indexOfChild (&named), 2, false);
}

TEST_F (ClipboardTest, CopyChildrenNeedsOneType)
{
    // Nothing is held yet, so the type and the item name are blank, which leaves two spaces and an
    // empty pair of quotes in the text.
    EXPECT_EQ (clipboard.getPasteMenuText (step (0)), "Paste  '' to 'Step 0'");
    // Without a name the item is called after the list that holds the steps; a name that is given,
    // as for "One" below, is used as it is.
    ASSERT_TRUE (clipboard.copyChildren ({ step (0), step (1), step (2) }, nullptr, ""));
    EXPECT_EQ (clipboard.getHeldItem()->name, "Steps");
    EXPECT_EQ (clipboard.getHeldItem()->buffers.size(), 3u);

    Effect effect ("Fx", range, text, Value::makeText ("x"));
    // Mixed types, a null reference and an empty run are each refused, and the name checked
    // afterwards shows that the earlier copy is still held.
    EXPECT_FALSE (clipboard.copyChildren ({ step (3), Ref (&effect) }, "Mixed", ""));
    EXPECT_FALSE (clipboard.copyChildren ({ step (3), Ref() }, "With null", ""));
    EXPECT_FALSE (clipboard.copyChildren ({}, "Empty", ""));
    EXPECT_EQ (clipboard.getHeldItem()->name, "Steps");

    ASSERT_TRUE (clipboard.copyChildren ({ step (4) }, "One", ""));
    EXPECT_EQ (clipboard.getHeldItem()->name, "One");
}

TEST_F (ClipboardTest, CanPasteChecksKindAndType)
{
    EXPECT_FALSE (clipboard.canPaste (step (0), ""));
    ASSERT_TRUE (clipboard.copyChildren ({ step (0) }, nullptr, "steps"));
    // The kind given here must match the kind given when copying: the same target passes with
    // "steps" and fails with "effect".
    EXPECT_TRUE (clipboard.canPaste (step (1), "steps"));
    EXPECT_FALSE (clipboard.canPaste (step (1), "effect"));
    EXPECT_TRUE (clipboard.canPaste (Ref (&steps), "steps")); // can create steps
    EXPECT_FALSE (clipboard.canPaste (Ref (&performance), "steps"));
    EXPECT_FALSE (clipboard.canPaste (Ref(), "steps"));
}

TEST_F (ClipboardTest, PasteRepeatsTheBuffersOverTheTargetsInOneTransaction)
{
    // Opens a transaction with another name first, so that the description checked below must come
    // from the paste itself.
    performance.undoManager.beginNewTransaction ("Before");
    ASSERT_TRUE (clipboard.copyChildren ({ step (0), step (1) }, nullptr, ""));
    // Changing the sources after the copy proves that the paste uses the held bytes, and gives the
    // undo two values, 1 and 2, to come back to.
    setStep (0, 1);
    setStep (1, 2);

    // Two buffers over five targets are used in the order 0, 1, 0, 1, 0. As no description is
    // passed, one is built from the type, the item name and the first target.
    ASSERT_TRUE (clipboard.paste ({ step (0), step (1), step (2), step (3), step (4) }, true, nullptr, 0));
    EXPECT_EQ (values (steps), (std::vector<int> { 10, 20, 10, 20, 10 }));
    EXPECT_EQ (performance.undoManager.getUndoDescription(), "Paste Step 'Steps' to 'Step 0'");
    EXPECT_EQ (checkpoints, 0);

    // A single undo brings back all five values, so the whole paste is one transaction.
    ASSERT_TRUE (performance.undoManager.undo());
    EXPECT_EQ (values (steps), (std::vector<int> { 1, 2, 30, 40, 50 }));
}

TEST_F (ClipboardTest, PasteFillsFollowingSiblingsAndAppendsUpToTheMaximum)
{
    // Fills the second list to its maximum of 3, so the later paste into it finds no room for a
    // new step.
    for (int i = 0; i < 3; ++i)
        otherSteps.setNumChildren (i + 1);
    ASSERT_TRUE (clipboard.copyChildren ({ step (0), step (1), step (2), step (3) }, nullptr, ""));

    // Target 3 of 5 with one following sibling: fills 3 and 4, appends two.
    ASSERT_TRUE (clipboard.paste ({ step (3) }, true, "Paste Steps", 0));
    // The first three steps are untouched. Indices 3 and 4 take 10 and 20, and the two new steps
    // take 30 and 40.
    EXPECT_EQ (values (steps), (std::vector<int> { 10, 20, 30, 10, 20, 30, 40 }));
    EXPECT_EQ (checkpoints, 3);
    EXPECT_EQ (performance.undoManager.getUndoDescription(), "Paste Steps");

    // In a list of three with a maximum of 3 nothing new is created.
    ASSERT_TRUE (clipboard.paste ({ Ref (otherSteps.getChild (0)) }, false, nullptr, 3));
    // Four buffers meet three places: the target and its two siblings take the first three, the
    // fourth is dropped, and the paste still counts as a success.
    EXPECT_EQ (values (otherSteps), (std::vector<int> { 10, 20, 30 }));

    // The paste into the second list passed false and left nothing to undo, so this takes back the
    // paste before it, including the two appended steps.
    ASSERT_TRUE (performance.undoManager.undo());
    EXPECT_EQ (values (steps), (std::vector<int> { 10, 20, 30, 40, 50 }));
}

TEST_F (ClipboardTest, PasteOntoAListAppendsChildrenUpToTheMaximum)
{
    StepList big ("Big", range, 64);
    performance.addChild (&big);
    big.setNumChildren (62);
    ASSERT_TRUE (clipboard.copyChildren ({ step (0), step (1), step (2), step (3), step (4) }, nullptr, ""));
    ASSERT_TRUE (clipboard.pasteAsChildren (Ref (&big), true, "Paste After", 64));
    EXPECT_EQ (big.getNumChildren(), 64);
    // Only two of the five held steps fit between 62 and 64. The first two buffers are used, and
    // the rest are dropped.
    EXPECT_EQ (valueOf (big, 62), 10);
    EXPECT_EQ (valueOf (big, 63), 20);

    // The one-target paste of another type goes the same way.
    StepList small ("Small", range);
    performance.addChild (&small);
    ASSERT_TRUE (clipboard.paste ({ Ref (&small) }, false, nullptr, 0));
    EXPECT_EQ (values (small), (std::vector<int> { 10, 20, 30, 40, 50 }));

    // A target that cannot hold steps: nothing pasted, as success for pasteAsChildren.
    EXPECT_TRUE (clipboard.pasteAsChildren (Ref (&performance), false, nullptr, 0));
    EXPECT_FALSE (clipboard.paste ({ Ref (&performance) }, false, nullptr, 0));
    EXPECT_FALSE (clipboard.paste ({}, false, nullptr, 0));
    // Both lists are locals and neighbours in the performance, so two children from the index of
    // the first covers them.
    performance.removeChildren (performance.indexOfChild (&big), 2, false);
}

TEST_F (ClipboardTest, ModulationsAreCopiedAndPastedWithTheirValues)
{
    Effect effect ("Fx", range, text, Value::makeText ("Fx"));
    ModulatedParameter cutoff ("Cutoff", range), resonance ("Resonance", range);
    effect.addChild (&cutoff);
    effect.addChild (&resonance);
    cutoff.setValue (Value::makeInt (500), ChangeType::direct);
    cutoff.addRouting (1, 50, 2);
    cutoff.addRouting (3, -20, 0);
    resonance.setValue (Value::makeInt (7), ChangeType::direct);

    EXPECT_FALSE (clipboard.copyWithModulations ({ Ref (&cutoff) })); // nothing held yet
    // The effect has to be held first, because copyWithModulations adds parameter states to the
    // held item instead of making a new one.
    ASSERT_TRUE (clipboard.copyFrom (Ref (&effect), "effect"));
    ASSERT_TRUE (clipboard.copyWithModulations ({ Ref (&cutoff), Ref (&resonance) }));

    Effect target ("Fx 2", range, text, Value::makeText ("Fx 2"));
    ModulatedParameter targetCutoff ("Cutoff", range), targetResonance ("Resonance", range);
    target.addChild (&targetCutoff);
    target.addChild (&targetResonance);
    // The source resonance has no routing, so the paste must remove this one; only adding routings
    // would leave it behind.
    targetResonance.addRouting (9, 9, 9);

    // Two parameter states are held but one target is given, so the paste is refused before it
    // creates a routing.
    EXPECT_FALSE (clipboard.pasteWithModulations ({ Ref (&targetCutoff) }));
    EXPECT_EQ (targetCutoff.getNumChildren(), 0);

    ASSERT_TRUE (clipboard.pasteWithModulations ({ Ref (&targetCutoff), Ref (&targetResonance) }));
    EXPECT_EQ (targetCutoff.getValue().toInt(), 500);
    ASSERT_EQ (targetCutoff.getNumChildren(), 2);
    // Routings keep their order, so index 1 must be the one added second, with 3, -20 and 0.
    auto* second = static_cast<Routing*> (targetCutoff.getChild (1));
    EXPECT_EQ (second->source.getValue().toInt(), 3);
    EXPECT_EQ (second->intensity.getValue().toInt(), -20);
    EXPECT_EQ (second->intensityModSource.getValue().toInt(), 0);
    EXPECT_EQ (targetResonance.getValue().toInt(), 7);
    EXPECT_EQ (targetResonance.getNumChildren(), 0);

    // A routing without its children fails the copy and leaves no half-filled states behind.
    Node broken ("Broken");
    ModulatedParameter odd ("Odd", range);
    odd.addChild (&broken);
    // The good parameter comes first, so one state could already be gathered when the second
    // fails. The two older states, with 500 in front, must still be there.
    EXPECT_FALSE (clipboard.copyWithModulations ({ Ref (&resonance), Ref (&odd) }));
    EXPECT_EQ (clipboard.getHeldItem()->parameterStates.size(), 2u);
    EXPECT_EQ (clipboard.getHeldItem()->parameterStates[0].value.toInt(), 500);
    // The child is a local. Left in place, it would be removed with true by the parameter's
    // destructor, as if it had been made with new.
    odd.removeChildren (0, 1, false);

    // A run of objects takes no modulations.
    ASSERT_TRUE (clipboard.copyChildren ({ step (0), step (1) }, nullptr, ""));
    EXPECT_FALSE (clipboard.copyWithModulations ({ Ref (&cutoff) }));

    // The modulated parameters are declared after the effects and so are destroyed before them;
    // without this the effects would still point to them. Level and Name are detached here too,
    // which leaves the effects' own destructors nothing to remove.
    target.removeChildren (0, target.getNumChildren(), false);
    effect.removeChildren (0, effect.getNumChildren(), false);
}
