// The wave sequence's section models bound through a connected context against the running test
// instrument once layer A's oscillator plays a wave sequence, with a second client reading back.

#include "EditorTestEnvironment.h"
#include "BoundProductModelTest.h"

#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"
#include "Parameter/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;
using Corvane::Sonavex::WaveSequenceParameterModel;

// Root path under which the second client looks up the objects of layer A's wave sequence. It ends
// without a separator, so callers add "|" before the rest, as in waveSequenceA + "|Timing
// Lane|Step List". The tests pair such a path with a connection of the editor's model, so both
// must name the same object.
const std::string waveSequenceA = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|"
                                  "Velocity Layers|0|Object|Wave Sequence";

// Edits go through the fixture's model and are checked through reader, the second client, or the
// other way round. Changes arrive asynchronously on either side, so the tests wait with eventually
// instead of comparing straight after a write.
class WaveSequenceModelsBindingTest : public BoundProductModelTest<>
{
protected:
    /** Layer A's wave sequence. */
    WaveSequenceParameterModel& wave()
    {
        return model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel();
    }
    /** Makes layer A's oscillator play a wave sequence and waits until its timing lane binds. */
    bool makeLayerAWaveSequence()
    {
        auto& osc = model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel();
        // Index 1 selects the wave sequence. Until the instrument has answered this change the
        // lane connections have no object, and the tests dereference getObject(), so callers must
        // assert the returned result before going on.
        osc.getConnection ("Type")->setIndex (1);
        return eventually ([&] { return wave().getTimingLaneModel().getConnection ("Speed (Tempo)")->getObject() != nullptr; });
    }
    /** Lets every lane of layer A's wave sequence hold 16 steps, added by the second client. */
    void giveEveryLaneSixteenSteps()
    {
        // The timing lane holds its step list directly, while the five value lanes keep theirs
        // below "Object". Each string ends in "|" so that "Step List" can simply be appended.
        for (const auto* lane : { "Timing Lane|", "Value Lanes|0|Object|", "Value Lanes|1|Object|", "Value Lanes|2|Object|",
                                  "Value Lanes|3|Object|", "Value Lanes|4|Object|" })
        {
            auto steps = reader->getObject (waveSequenceA + "|" + lane + "Step List");
            // A failing ASSERT returns from this helper only, not from the test that called it.
            // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_NE (steps, nullptr) << lane;
            ASSERT_TRUE (reader->checkpoint (30000));
            // Appends just the steps that are lacking, after the existing ones. A lane with 4
            // steps gets 12 starting at index 4, and one with 16 gets none. The count is read
            // after the checkpoint because both arguments depend on it.
            steps->createChildren ((int) steps->getNumChildren(), 16 - (int) steps->getNumChildren(), Corvane::ChangeType::userAction);
        }
    }
    /** Runs the message loop until the condition holds (a minute at most). */
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

};
} // namespace

// Walks the whole section tree for connections without an object, then works out from the step
// counts on the instrument how many such connections are legitimate. The two numbers must agree.
TEST_F (WaveSequenceModelsBindingTest, TheLanesBindOnceTheOscillatorPlaysAWaveSequence)
{
    ASSERT_TRUE (makeLayerAWaveSequence());

    // Every lane's own connections, the sequence's and the master's resolve; report what does not.
    std::vector<std::string> unresolved;
    // The lambda calls itself for subsections, so it needs a named std::function type; a lambda
    // declared with auto could not refer to itself here. The at argument carries the readable path
    // down for the failure message.
    const std::function<void (ParameterModelSection&, const std::string&)> collect = [&] (ParameterModelSection& section, const std::string& at)
    {
        // Step lists have entries for 64 steps whatever the lane holds, so unbound ones are normal
        // there. They are left out of this collection and compared step by step further down.
        if (dynamic_cast<Corvane::Common::SequencerModels::StepListParameterModel*> (&section) != nullptr)
            return;
        for (const auto& entry : section.getConnectionEntries())
            if (entry.connection->getObject() == nullptr)
                unresolved.push_back (at + "|" + entry.connection->getName().toStdString());
        for (const auto& entry : section.getSubsectionEntries())
            collect (*entry.section, at + "|" + entry.section->getName().toStdString());
    };
    collect (wave(), "Wave Seq");
    std::string names;
    for (const auto& name : unresolved)
        names += name + ", ";

    // Only the step models may stay unresolved: they sit on the lanes' first step, which a lane
    // without steps lacks.
    const auto numSteps = [&] (const std::string& lane)
    {
        // A missing list gives -1 so that it can be told apart from an existing list with no
        // steps. The first fails the assertion below, the second is a valid state that leaves the
        // step model unbound.
        auto list = reader->getObject (waveSequenceA + "|" + lane + "Step List");
        return list != nullptr ? (int) list->getNumChildren() : -1;
    };
    ASSERT_TRUE (reader->checkpoint (30000));
    const std::pair<ParameterModelSection*, std::string> lanes[] {
        { &wave().getTimingLaneModel(), "Timing Lane|" },           { &wave().getSampleLaneModel(), "Value Lanes|0|Object|" },
        { &wave().getPitchLaneModel(), "Value Lanes|1|Object|" },   { &wave().getShapeLaneModel(), "Value Lanes|2|Object|" },
        { &wave().getGateLaneModel(), "Value Lanes|3|Object|" },    { &wave().getStepSequencerLaneModel(), "Value Lanes|4|Object|" },
    };
    std::size_t stepModelEntries = 0;
    for (const auto& [lane, path] : lanes)
    {
        const auto steps = numSteps (path);
        ASSERT_GE (steps, 0) << path;
        std::printf ("%s: %d steps on the instrument\n", path.c_str(), steps);
        // Picks the step model by its position as the lane's second subsection, so this line
        // depends on the order in which lanes file their subsections.
        auto* stepModel = lane->getSubsectionEntries()[1].section;
        // The step model points at step 0. With one step or more its entries are expected to bind
        // and add nothing here; with none, all of them count as expected gaps.
        if (steps == 0)
            stepModelEntries += (std::size_t) stepModel->getConnectionEntries().size();

        // Entries of the steps the lane holds bind, the others stay unbound.
        auto& stepList = static_cast<Corvane::Common::SequencerModels::LaneParameterModel*> (lane)->getStepListModel();
        // Column 0 stands in for the whole step. With 4 steps on the instrument, steps 0 to 3 must
        // be bound and 4 to 63 must not.
        for (int step = 0; step < 64; ++step)
            EXPECT_EQ (stepList.getStepConnection (0, step).getObject() != nullptr, step < steps) << path << " step " << step;
    }
    // Compares counts, not names: a single unresolved connection outside the empty lanes' step
    // models makes the left side larger. The collected names are printed to show which one it was.
    EXPECT_EQ (unresolved.size(), stepModelEntries) << names;
}

TEST_F (WaveSequenceModelsBindingTest, AnEditOfTheTimingLaneIsReadBackWithItsUndoName)
{
    ASSERT_TRUE (makeLayerAWaveSequence());
    // The second client's object is fetched before the edit and kept, so the waits below watch the
    // same object change. The instrument calls it "Speed Ratio" while the editor's connection is
    // named "Speed (Tempo)".
    auto readBack = reader->getObject (waveSequenceA + "|Timing Lane|Speed Ratio");
    ASSERT_NE (readBack, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));

    auto& c = *wave().getTimingLaneModel().getConnection ("Speed (Tempo)");
    auto* descriptor = c.getObject()->getParameterDescriptor();
    ASSERT_NE (descriptor, nullptr);
    const auto before = c.getIndex();
    // Picks a neighbouring index that surely differs from the current one. With a maximum of 10,
    // index 3 becomes 4 and index 10 becomes 9. An unchanged value would let the read-back pass
    // without any edit having arrived.
    const auto wanted = before + 1 <= descriptor->getMaxInt() ? before + 1 : before - 1;
    c.beginGestureAndSetIndex (wanted);
    EXPECT_TRUE (eventually ([&] { return readBack->getValue().toInt64() == wanted; })) << readBack->getValue().toInt64();
    ASSERT_NE (readBack->getUndoManager(), nullptr);
    // The undo text is waited for separately from the value, since one may reach the second client
    // before the other. It carries the connection's name, not the last part of the object's path.
    EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == "Value Change: Speed (Tempo)"; }))
        << readBack->getUndoManager()->getUndoDescription();
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
// The vector envelope belongs to the performance and not to a layer's oscillator, so this test
// does not switch layer A to a wave sequence first.
TEST_F (WaveSequenceModelsBindingTest, TheVectorEnvelopeBindsItsOwnConnectionsAndFollowsItsLaneSteps)
{
    auto& envelope = model.getPerformance().getVectorEnvelopeModel();
    std::vector<std::string> unbound;
    for (const auto& entry : envelope.getConnectionEntries())
        if (entry.connection->getObject() == nullptr)
            unbound.push_back (entry.connection->getName().toStdString());
    // The streamed message is evaluated only when the expectation fails. At that point the vector
    // has an element, so front() is not called on an empty one.
    EXPECT_TRUE (unbound.empty()) << unbound.size() << " unbound, the first " << unbound.front();

    // Positions and durations bind as far as the envelope's lanes hold steps.
    ASSERT_TRUE (reader->checkpoint (30000));
    auto values = reader->getObject ("|Current Performance|Object|Vector EG|Value Lanes|0|Object|Step List");
    auto timing = reader->getObject ("|Current Performance|Object|Vector EG|Timing Lane|Step List");
    ASSERT_NE (values, nullptr);
    ASSERT_NE (timing, nullptr);
    std::printf ("vector envelope: %d value steps, %d timing steps\n", (int) values->getNumChildren(), (int) timing->getNumChildren());
    const auto& children = envelope.getSubsectionEntries();
    ASSERT_EQ (children.size(), 10);
    // Positions and durations alternate among the ten children: position i is child 2 * i and
    // duration i is child 2 * i + 1, so i = 2 reads children 4 and 5. Entries 1 and 2 are picked
    // by their place in those sections.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (children[2 * i].section->getConnectionEntries()[1].connection->getObject() != nullptr, i < (int) values->getNumChildren())
            << "position " << i;
        EXPECT_EQ (children[2 * i + 1].section->getConnectionEntries()[2].connection->getObject() != nullptr, i < (int) timing->getNumChildren())
            << "duration " << i;
    }

    // One position and one duration edit, read back by the second client with their undo names.
    const std::pair<const char*, std::string> edits[] {
        { "Position 2 Y", "Value Lanes|0|Object|Step List|2|Y Position" },
        { "Dur 1-2 Note Mult", "Timing Lane|Step List|1|Duration Note Multiplier" },
    };
    for (const auto& [name, path] : edits)
    {
        auto readBack = reader->getObject ("|Current Performance|Object|Vector EG|" + path);
        ASSERT_NE (readBack, nullptr) << path;
        ASSERT_TRUE (reader->checkpoint (30000));
        ParameterConnection* c = nullptr;
        // The name alone does not tell which child owns the connection, so each is asked and the
        // ones without it answer null. The pointer stays null if none has it, which the next
        // assertion catches.
        for (const auto& child : children)
            if (auto* found = child.section->getConnection (name))
                c = found;
        ASSERT_NE (c, nullptr) << name;
        ASSERT_NE (c->getObject(), nullptr) << name;
        auto* descriptor = c->getObject()->getParameterDescriptor();
        ASSERT_NE (descriptor, nullptr);
        const auto before = c->getIndex();
        const auto wanted = before + 1 <= descriptor->getMaxInt() ? before + 1 : before - 1;
        c->beginGestureAndSetIndex (wanted);
        // Both halves are needed. Equal values on the two clients could merely mean that neither
        // has changed yet, and the index alone says nothing about the second client.
        EXPECT_TRUE (eventually ([&] { return c->getIndex() == wanted && readBack->getValue() == c->getObject()->getValue(); })) << name;
        ASSERT_NE (readBack->getUndoManager(), nullptr);
        EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == "Value Change: " + std::string (name); }))
            << readBack->getUndoManager()->getUndoDescription();
    }
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
TEST_F (WaveSequenceModelsBindingTest, StepsAddedOrRemovedByAnotherClientBindAndUnbindTheirEntries)
{
    ASSERT_TRUE (makeLayerAWaveSequence());
    auto steps = reader->getObject (waveSequenceA + "|Timing Lane|Step List");
    ASSERT_NE (steps, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));
    const auto start = (int) steps->getNumChildren();
    // Guards the call below, whose count of 16 - start has to be positive for the steps to be
    // added.
    ASSERT_LT (start, 16);
    steps->createChildren (start, 16 - start, Corvane::ChangeType::userAction);

    auto& list = wave().getTimingLaneModel().getStepListModel();
    // Checks every column of all 64 steps in both directions. For a count of 16, step 15 must be
    // bound in each column and step 16 in none, so a stale binding fails as surely as a missing
    // one.
    const auto boundUpTo = [&] (int count)
    {
        for (int step = 0; step < 64; ++step)
            for (int column = 0; column < list.getNumColumns(); ++column)
                if ((list.getStepConnection (column, step).getObject() != nullptr) != (step < count))
                    return false;
        return true;
    };
    EXPECT_TRUE (eventually ([&] { return boundUpTo (16); })) << "16 steps";

    steps->createChildren (16, 1, Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return boundUpTo (17); })) << "a 17th step";
    // Removing the step again shows that entries let go of their object when it disappears, not
    // only that they pick up new ones.
    steps->deleteChildren (16, 1, Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return boundUpTo (16); })) << "the 17th removed";

    // The step model moved to step 5 edits step 5.
    auto& timing = wave().getTimingLaneModel();
    // The path is relative to the timing lane and counts from zero, so this is the sixth step.
    // Value lanes need "Object|" in front, as the later tests show.
    timing.setSubsectionPath (&timing.getStepModel(), "Step List|5");
    auto readBack = reader->getObject (waveSequenceA + "|Timing Lane|Step List|5|Duration Note Multiplier");
    ASSERT_NE (readBack, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));
    auto& multiplier = *timing.getStepModel().getConnection ("Duration Note Mult");
    // Comparing ids matters because the step model may still hold the object of the step it
    // pointed at before. A check for non-null alone could pass too early and the edit would land
    // on the wrong step.
    ASSERT_TRUE (eventually ([&] { return multiplier.getObject() != nullptr && multiplier.getObject()->getId() == readBack->getId(); }));
    const auto before = multiplier.getIndex();
    const auto wanted = before + 1 <= multiplier.getObject()->getParameterDescriptor()->getMaxInt() ? before + 1 : before - 1;
    multiplier.beginGestureAndSetIndex (wanted);
    EXPECT_TRUE (eventually ([&] { return readBack->getValue() == multiplier.getObject()->getValue() && multiplier.getIndex() == wanted; }));
    EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == "Value Change: Duration Note Mult"; }))
        << readBack->getUndoManager()->getUndoDescription();
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
TEST_F (WaveSequenceModelsBindingTest, WithSixteenStepsAPerLaneEveryFirstSixteenStepsEntryBindsAndEditsAreReadBack)
{
    ASSERT_TRUE (makeLayerAWaveSequence());
    ASSERT_NO_FATAL_FAILURE (giveEveryLaneSixteenSteps());

    // Step entries: timing 448, shape 320, pitch 192, step sequencer 128, sample 64 + 192, gate 64 + 64.
    auto& w = wave();
    Corvane::Common::SequencerModels::StepListParameterModel* lists[] {
        &w.getTimingLaneModel().getStepListModel(), &w.getSampleLaneModel().getStepListModel(),
        &w.getPitchLaneModel().getStepListModel(),  &w.getShapeLaneModel().getStepListModel(),
        &w.getGateLaneModel().getStepListModel(),   &w.getStepSequencerLaneModel().getStepListModel(),
    };
    // With true it counts bound entries among steps 0 to 15, with false unbound entries among
    // steps 16 to 63. Entries in the wrong state are counted by neither call.
    const auto count = [&] (bool bound)
    {
        int n = 0;
        for (auto* list : lists)
            for (int step = 0; step < 64; ++step)
                for (int column = 0; column < list->getNumColumns(); ++column)
                    if ((list->getStepConnection (column, step).getObject() != nullptr) == bound && (step < 16) == bound)
                        ++n;
        return n;
    };
    // The sum is 1472. Sixteen of 64 steps are a quarter, so 368 entries must be bound and 1104
    // unbound; together they make up the full sum, which leaves no room for a misplaced entry.
    const int entries = 448 + 320 + 192 + 128 + 256 + 128;
    EXPECT_TRUE (eventually ([&] { return count (true) == entries / 4 && count (false) == entries * 3 / 4; }))
        << count (true) << " of " << entries / 4 << " bound, " << count (false) << " of " << entries * 3 / 4 << " unbound";

    // A step model does not follow steps added below it; the lane editor points it at the selected
    // step, which binds it again.
    w.getPitchLaneModel().setSubsectionPath (&w.getPitchLaneModel().getStepModel(), "Object|Step List|0");

    // Each row pairs a connection with its object's path below the wave sequence. Letters in step
    // names stand for groups of sixteen, so "A3" is step index 2. An empty path marks the row
    // whose step must first be created.
    const struct
    {
        ParameterModelSection* section;
        const char* name;
        std::string path;
    } edits[] {
        { &w.getTimingLaneModel().getStepListModel(), "A3 Time", "Timing Lane|Step List|2|Duration Time" },
        { &w.getStepSequencerLaneModel().getStepListModel(), "B2 Value", "" },
        { &w.getShapeLaneModel().getStepListModel(), "A1 Shape", "Value Lanes|2|Object|Step List|0|Shape" },
        { &w.getPitchLaneModel().getStepModel(), "Transpose", "Value Lanes|1|Object|Step List|0|Transpose" },
        { &w.getGateLaneModel().getStepListModel(), "A1 Gate Length", "Value Lanes|3|Object|Step List|0|Step Value" },
        { &w.getSampleLaneModel().getStepListModel(), "A1 Trim", "Value Lanes|0|Object|Step List|0|Trim" },
        { &w, "Master Duration Time", "Master Control|Master Duration Time" },
        { &w.getShapeLaneModel(), "Controls Volume", "Value Lanes|5|Object|Use Shape" },
    };
    for (const auto& edit : edits)
    {
        auto path = edit.path;
        if (path.empty())
        {
            // B2 is step 17, beyond the 16 steps: its entry stays unbound until the lane holds 18.
            EXPECT_EQ (edit.section->getConnection (edit.name)->getObject(), nullptr);
            auto steps = reader->getObject (waveSequenceA + "|Value Lanes|4|Object|Step List");
            ASSERT_NE (steps, nullptr);
            // Adds indices 16 and 17, giving the lane 18 steps. This comes after the quarter count
            // above, which relies on exactly 16 steps in every lane.
            steps->createChildren (16, 2, Corvane::ChangeType::userAction);
            path = "Value Lanes|4|Object|Step List|17|Step Value";
        }
        // This checkpoint follows the possible creation of steps, so the lookup below can find
        // them. The second one, after the lookup, precedes the use of the object found.
        ASSERT_TRUE (reader->checkpoint (30000));
        auto readBack = reader->getObject (waveSequenceA + "|" + path);
        ASSERT_NE (readBack, nullptr) << path;
        ASSERT_TRUE (reader->checkpoint (30000));
        auto& c = *edit.section->getConnection (edit.name);
        ASSERT_TRUE (eventually ([&] { return c.getObject() != nullptr && c.getObject()->getId() == readBack->getId(); })) << edit.name;
        const auto before = c.getIndex();
        const auto wanted = before + 1 <= c.getObject()->getParameterDescriptor()->getMaxInt() ? before + 1 : before - 1;
        c.beginGestureAndSetIndex (wanted);
        EXPECT_TRUE (eventually ([&] { return c.getIndex() == wanted && readBack->getValue() == c.getObject()->getValue(); })) << edit.name;
        EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == "Value Change: " + std::string (edit.name); }))
            << edit.name << ": " << readBack->getUndoManager()->getUndoDescription();
    }
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
TEST_F (WaveSequenceModelsBindingTest, ResetsWriteTheDescriptorsConversionOfTheDefaults)
{
    ASSERT_TRUE (makeLayerAWaveSequence());
    ASSERT_NO_FATAL_FAILURE (giveEveryLaneSixteenSteps());
    auto& w = wave();
    auto& timing = w.getTimingLaneModel();
    // The step models are moved once the editor's side knows the new steps.
    ASSERT_TRUE (eventually (
        [&]
        {
            return timing.getStepListModel().getStepConnection (0, 15).getObject() != nullptr
                   && w.getGateLaneModel().getStepListModel().getStepConnection (0, 15).getObject() != nullptr;
        }));
    timing.setSubsectionPath (&timing.getStepModel(), "Step List|0");
    w.getGateLaneModel().setSubsectionPath (&w.getGateLaneModel().getStepModel(), "Object|Step List|0");

    // The stored values are defaults in storage form, for instance 100.0 for the gate length. They
    // are not indices and cannot be compared with a connection's value before the descriptor has
    // converted them.
    const struct
    {
        ParameterModelSection* section;
        const char* name;
        Corvane::Value stored;
    } resets[] {
        { &timing.getStepModel(), "Duration Time", Corvane::Value::makeFloat (0.25f) },
        { &timing.getStepModel(), "Duration Note", Corvane::Value::makeInt (5) },
        { &timing.getStepModel(), "Duration Note Mult", Corvane::Value::makeInt (1) },
        { &timing.getStepModel(), "Xfade Time", Corvane::Value::makeFloat (0.05f) },
        { &timing.getStepModel(), "Xfade Note", Corvane::Value::makeInt (7) },
        { &timing.getStepModel(), "Probability", Corvane::Value::makeFloat (100.0f) },
        { &timing.getStepListModel(), "A9 Xfade Note", Corvane::Value::makeInt (7) },
        { &w.getGateLaneModel().getStepModel(), "Gate Length", Corvane::Value::makeFloat (100.0f) },
        { &w, "Master Duration Time", Corvane::Value::makeFloat (5.0f) },
        { &w, "Master Duration Note Mult", Corvane::Value::makeInt (1) },
    };
    for (const auto& r : resets)
    {
        auto& c = *r.section->getConnection (r.name);
        ASSERT_TRUE (eventually ([&] { return c.getObject() != nullptr; })) << r.name;
        auto* descriptor = c.getObject()->getParameterDescriptor();
        ASSERT_NE (descriptor, nullptr);
        const auto expected = descriptor->convertValueFromStorage (r.stored).getInt();
        // The parameter may already sit at its default, so it is first moved one index away,
        // downwards if the default is the maximum. Otherwise the reset would have nothing visible
        // to do.
        const auto away = expected + 1 <= descriptor->getMaxInt() ? expected + 1 : expected - 1;
        c.getObject()->setValue (Corvane::Value::makeInt (away), Corvane::ChangeType::userAction);
        // The detour must have taken effect before the reset. Without this wait the final check
        // could be met by the old default value that was there from the start.
        ASSERT_TRUE (eventually ([&] { return c.getObject()->getValue().toInt64() == away; })) << r.name;
        c.resetToDefault();
        EXPECT_TRUE (eventually ([&] { return c.getObject()->getValue().toInt64() == expected; }))
            << r.name << ": " << c.getObject()->getValue().toInt64() << ", expected " << expected;
    }
}
} // namespace CorvaneEditorTest
