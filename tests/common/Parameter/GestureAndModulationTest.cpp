/*
 * Edits a bound connection the way a control would and checks the outcome on two sides: the
 * instrument's own tree, read inside changeTree, and the connection's view of it. Edits reach the
 * instrument and come back as notifications with a delay, so results are polled with eventually,
 * and settle is used where nothing more should happen. The fixture binds one section from the root
 * and takes the undo manager from the cutoff's object; both "Patch" parameters record their
 * entries there.
 */
#include "ConnectionTestSupport.h"

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ModulationParameters.h"

#include "Parameter/ModulationBase.h"
#include "Undo/UndoManagerBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Value;

namespace
{
/** A section that owns one connection to "Patch|Cutoff" and one to "Patch|Level". */
class PatchSection : public TestSection
{
public:
    // The entries hold the addresses of the two members. That works here because members are
    // constructed before the constructor's body runs. The paths are relative and resolve only when
    // the section is bound.
    explicit PatchSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Patch")
    {
        addConnections (makeConnectionEntry (this, &cutoff, "Cutoff", "Patch|Cutoff"),
                        makeConnectionEntry (this, &level, "Level", "Patch|Level"));
    }

    Corvane::Common::ModulatableParameterConnection cutoff;
    ParameterConnection level { false, true };
};

// Keeps the bound section and the undo manager for every test. The manager is a plain pointer
// obtained from the cutoff's object, not owned here.
class GestureTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();

        // A fatal assertion in the base set-up only returns from that function. Without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;

        section = std::make_unique<PatchSection> (context.get());
        // Binding from the root turns "Patch|Cutoff" into the object at "|Patch|Cutoff".
        section->rebindObjects (remote ("|"));
        ASSERT_NE (section->cutoff.getObject(), nullptr);
        undoManager = section->cutoff.getObject()->getUndoManager();
        ASSERT_NE (undoManager, nullptr);
    }

    // Reverse order of set-up: the section was built on the context, so it goes before the base
    // fixture is torn down.
    void TearDown() override
    {
        section.reset();
        ConnectionTest::TearDown();
    }

    // Counts on the instrument's side, which may be ahead of the connection's own number. It
    // relies on changeTree having run the callback by the time it returns, since n is read right
    // after.
    int numRoutings()
    {
        int n = 0;
        instrument.changeTree ([&] { n = instrument.cutoff().getNumChildren(); });
        return n;
    }

    std::unique_ptr<PatchSection> section;
    Corvane::UndoManagerBase* undoManager = nullptr;
};
} // namespace

TEST_F (GestureTest, ADragIsOneUndoEntryNamedAfterTheParameter)
{
    auto& cutoff = section->cutoff;
    cutoff.beginChangeGesture();

    // Twenty writes, from 65 to 84, all inside one gesture; the parameter starts at 64.
    for (int i = 1; i <= 20; ++i)
        cutoff.setIndex (64 + i);

    cutoff.endChangeGesture();
    ASSERT_TRUE (eventually ([&] { return serverValue (instrument.cutoff()) == 84; }));
    ASSERT_TRUE (eventually ([&] { return undoManager->canUndo(); }));
    EXPECT_EQ (undoManager->getUndoDescription(), "Value Change: Cutoff");

    // One undo takes back every value of the drag.
    EXPECT_TRUE (undoManager->undo());
    EXPECT_TRUE (eventually ([&] { return serverValue (instrument.cutoff()) == 64; }));
    // Nothing is left to undo after a single step, which shows that the twenty writes were not
    // recorded one by one.
    EXPECT_TRUE (eventually ([&] { return ! undoManager->canUndo(); }));

    // A one-click edit of another parameter is its own entry.
    section->level.beginGestureAndSetIndex (5);
    EXPECT_TRUE (eventually ([&] { return undoManager->getUndoDescription() == "Value Change: Level"; }));
}

TEST_F (GestureTest, ModulationsAreAddedAndDeletedUnderTheirOwnUndoNames)
{
    auto& cutoff = section->cutoff;
    CountingListener listener;
    cutoff.addListener (&listener);
    EXPECT_EQ (cutoff.getNumModulations(), 0);
    EXPECT_EQ (cutoff.getModulationParameters (0), nullptr); // nothing to find: the list stays invalid
    EXPECT_FALSE (cutoff.isModulationListValid());

    cutoff.addModulation (7);
    // At least one rather than exactly one, because how many announcements a new routing causes is
    // not part of the rule.
    ASSERT_TRUE (eventually ([&] { return listener.counts["modulations"] >= 1; }));
    EXPECT_EQ (undoManager->getUndoDescription(), "Add Modulation");
    EXPECT_EQ (cutoff.getNumModulations(), 1);
    auto* modulation = cutoff.getModulationParameters (0);
    ASSERT_NE (modulation, nullptr);
    EXPECT_TRUE (cutoff.isModulationListValid());
    EXPECT_EQ (modulation->getSource().getName(), "Source");
    // The new routing is announced before the value its source was given.
    EXPECT_TRUE (eventually ([&] { return modulation->getSource().getIndex() == 7; }));
    EXPECT_NE (modulation->getIntensity().getObject(), nullptr);
    EXPECT_NE (modulation->getIntensityModSource().getObject(), nullptr);

    // A source changed on the instrument reaches the modulated connection's listeners.
    modulation->getSource().setIndex (9);
    EXPECT_TRUE (eventually ([&] { return listener.counts["modulationSource"] >= 1; }));

    cutoff.addModulation (0); // keeps its default source
    // The number and the validity of the list are awaited together, as the next step deletes by
    // index.
    EXPECT_TRUE (eventually ([&] { return cutoff.getNumModulations() == 2 && cutoff.isModulationListValid(); }));

    cutoff.deleteModulation (0);
    EXPECT_TRUE (eventually ([&] { return numRoutings() == 1; }));
    EXPECT_TRUE (eventually ([&] { return cutoff.getNumModulations() == 1; }));
    EXPECT_EQ (undoManager->getUndoDescription(), "Delete Modulation");
    // The listener lives on this test's stack while the section lives until TearDown, so it must
    // be taken off before it goes out of scope.
    cutoff.removeListener (&listener);
}

TEST_F (GestureTest, ADeletedModulationComesBackWithTheRemoteUndo)
{
    auto& cutoff = section->cutoff;
    cutoff.addModulation (7);
    cutoff.addModulation (9);

    // A snapshot of what a routing holds, compared by value. The notes are copied into a string
    // because the instrument only hands out a view of them.
    struct Routing
    {
        std::int32_t source, intensity;
        std::string notes;
        bool operator== (const Routing&) const = default;
    };

    // Reads all routings within one changeTree call, in tree order, so position is part of every
    // comparison below.
    const auto routings = [&]
    {
        std::vector<Routing> found;
        instrument.changeTree ([&]
        {
            for (int i = 0; i < instrument.cutoff().getNumChildren(); ++i)
                if (auto* routing = instrument.cutoff().getRouting (i))
                    found.push_back ({ routing->getSourceId(), routing->getIntensity(),
                                       std::string (routing->getNotesParameter().getValue().getTextView()) });
        });
        return found;
    };

    // The sources are written after their routings appear.
    ASSERT_TRUE (eventually ([&]
    {
        const auto found = routings();
        return found.size() == 2 && found[0].source == 7 && found[1].source == 9;
    }));

    // The first routing gets an intensity and a note of its own, so a fresh routing would differ.
    std::int32_t intensity = 0;
    instrument.changeTree ([&]
    {
        auto* routing = instrument.cutoff().getRouting (0);
        // Adding 5 to the present intensity moves it off its default without knowing that default.
        // The value is read back afterwards, so the test expects what the instrument kept.
        routing->getIntensityParameter().setValue (Value::makeInt (routing->getIntensity() + 5), Corvane::ChangeType::direct);
        routing->getNotesParameter().setValue (Value::makeText ("Slow sweep"), Corvane::ChangeType::direct);
        intensity = routing->getIntensity();
    });
    // Taken before the deletion and used twice: the whole list is expected after the undo, its
    // second entry alone after the redo.
    const auto before = routings();
    EXPECT_EQ (before[0], (Routing { 7, intensity, "Slow sweep" }));
    ASSERT_TRUE (eventually ([&] { return cutoff.getNumModulations() == 2 && cutoff.isModulationListValid(); }));

    cutoff.deleteModulation (0);
    ASSERT_TRUE (eventually ([&] { return numRoutings() == 1; }));
    // With index 0 deleted, the routing from source 9 moves up into its place.
    EXPECT_EQ (routings()[0].source, 9);
    // The undo must wait for this entry; issued earlier, it could take back a previous edit
    // instead.
    ASSERT_TRUE (eventually ([&] { return undoManager->getUndoDescription() == "Delete Modulation"; }));

    // Undone through the undo service: the routing is back in its place with what it held.
    EXPECT_TRUE (undoManager->undo());
    EXPECT_TRUE (eventually ([&] { return routings() == before; }));
    EXPECT_TRUE (eventually ([&] { return cutoff.getNumModulations() == 2 && cutoff.isModulationListValid()
                                       && cutoff.getModulationParameters (0) != nullptr
                                       && cutoff.getModulationParameters (0)->getSource().getIndex() == 7; }));

    // Redone, the same routing goes again.
    EXPECT_TRUE (undoManager->redo());
    EXPECT_TRUE (eventually ([&] { return routings() == std::vector<Routing> { before[1] }; }));
}

TEST_F (GestureTest, NoThirtySecondModulation)
{
    // Tries sources 1 to 32; the instrument ends up with 31 routings, so the last attempt has no
    // effect.
    for (int i = 0; i < 32; ++i)
        section->cutoff.addModulation (i + 1);

    EXPECT_TRUE (eventually ([&] { return numRoutings() == 31; }));
    // The wait above ends as soon as 31 is reached. This pause gives a further routing time to
    // show up before the count is checked again.
    settle();
    EXPECT_EQ (numRoutings(), 31);
    EXPECT_EQ (section->cutoff.getNumModulations(), 31);
}

TEST_F (GestureTest, IntensityConnectionsAddToTheirParentAndUseItsFilter)
{
    juce::SparseSet<int> allowed;
    // The end of the range is exclusive, so sources 10 to 19 are allowed: 15 passes and 25 does
    // not.
    allowed.addRange ({ 10, 20 });
    section->cutoff.setAllowedModulationSources (&allowed);

    ParameterConnection intensity (false, true);
    intensity.setObject (remote ("|Patch|Resonance"));
    // The intensity connection has no set of its own. From here its answers come from the cutoff's
    // set, and what it adds lands on the cutoff with source 12.
    intensity.setParentConnection (&section->cutoff, 12);
    section->cutoff.addIntensityConnection (12, &intensity, "Velocity -> Cutoff");
    EXPECT_TRUE (intensity.canModulateFrom (15));
    EXPECT_FALSE (intensity.canModulateFrom (25));
    EXPECT_TRUE (section->level.canModulateFrom (25)); // no filter: everything

    // Adds one routing to the cutoff, not to the resonance: 12 becomes its source and 14 modulates
    // its intensity.
    intensity.addModulation (14);
    EXPECT_TRUE (eventually ([&] { return numRoutings() == 1; }));
    auto* modulation = section->cutoff.getModulationParameters (0);
    // The pointer is fetched anew on each poll and tested before use, since the entry may not
    // exist yet.
    ASSERT_TRUE (eventually ([&] { return (modulation = section->cutoff.getModulationParameters (0)) != nullptr
                                       && modulation->getSource().getIndex() == 12
                                       && modulation->getIntensityModSource().getIndex() == 14; }));

    // With the parent unbound nothing is added.
    section->cutoff.setObject (nullptr);
    intensity.addModulation (14);
    settle();
    EXPECT_EQ (numRoutings(), 1);
}

TEST_F (GestureTest, ATextParameterStaysValidAfterItsValueListIsFetched)
{
    section->cutoff.addModulation (3);
    ASSERT_TRUE (eventually ([&] { return numRoutings() == 1; }));
    // The 0 in the path is the routing's position, so the routing has to exist before its notes
    // can be found.
    const auto notes = remote ("|Patch|Cutoff|0|Notes");
    ASSERT_NE (notes, nullptr);
    auto* descriptor = notes->getParameterDescriptor();
    ASSERT_NE (descriptor, nullptr);
    ASSERT_EQ (descriptor->getType(), Corvane::ParameterDescriptor::STRING);

    const auto text = Value::makeText ("Slow sweep");
    // Remembered so that the second check shows that fetching the list changed nothing; the
    // fetched values themselves are not examined.
    const bool validBefore = descriptor->isValidValue (text);
    EXPECT_TRUE (validBefore);
    std::vector<Value> values;
    descriptor->getValidValues (values);
    EXPECT_EQ (descriptor->isValidValue (text), validBefore);
}
