// The lane sequencer's section models on their own, unbound: step names, what each lane files
// where, texts, defaults, database answers and host parameters.

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/Sequencer/SequencerParameterModel.h"
#include "common/Parameter/Sequencer/StepNames.h"

#include "Database/SoundDatabase.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace Corvane::Common;
using namespace Corvane::Common::SequencerModels;

namespace
{
/** The path an entry of a section files a connection at. */
juce::String pathOf (ParameterModelSection& section, const juce::String& name)
{
    // Stops at the first entry with the name, so a second entry of the same name would go unseen.
    // Of the paths an entry may have, the first is reported.
    for (const auto& entry : section.getConnectionEntries())
        if (entry.connection->getName() == name)
            return entry.paths[0];
    // A name that no entry carries gives a text unlike any expected path, so the comparison fails
    // with a readable message.
    return "<none>";
}

/** "name@path" of the entry at an index. */
std::string entryAt (ParameterModelSection& section, int index)
{
    // The index is not checked here, so callers pass positions that the section is expected to
    // have.
    const auto& entry = section.getConnectionEntries()[index];
    return (entry.connection->getName() + "@" + entry.paths[0]).toStdString();
}

/** A whole sequencer with the value lanes a product adds. */
struct Sequencer
{
    // The members build on each other from top to bottom: each model is given the address of its
    // parent, so the parent has to be declared above it. Destruction runs the other way round,
    // lanes first and the root last.
    ParameterModelSection root { nullptr, "Osc" };
    SequencerParameterModel sequencer { &root };
    SequencerParameterModel::PitchLaneParameterModel pitch { &sequencer, "Pitch Lane" };
    SequencerParameterModel::ShapeLaneParameterModel shape { &sequencer };
    // The number comes back from getIdentifier(). The name serves as section name, help section
    // name and selection filter, while the display type name stays "Seq Lane" whatever is passed
    // here.
    SequencerParameterModel::StepSequencerLaneParameterModel stepSequencer { &sequencer, 835, "Step Seq Lane" };
    // The timing lane belongs to the sequencer, which creates it itself, so this is a reference
    // and the constructor below adds just the value lanes.
    SequencerParameterModel::TimingLaneParameterModel& timing = sequencer.getTimingLaneModel();

    Sequencer()
    {
        // The number after the bar is the lane's place below Value Lanes. Place 3 is left free, so
        // a lane's place does not follow from its position in the subsection list.
        sequencer.addSubsection (&pitch, "Value Lanes|1");
        sequencer.addSubsection (&shape, "Value Lanes|2");
        sequencer.addSubsection (&stepSequencer, "Value Lanes|4");
    }
};
} // namespace

TEST (SequencerModels, StepNamesAndTypedStepNames)
{
    // Sixteen steps share a letter: the letter comes from index / 16 and the number is index % 16
    // + 1. Index 16 gives B1, and 63 = 3 * 16 + 15 gives D16.
    for (const auto& [index, name] : std::vector<std::pair<int, const char*>> { { 0, "A1" }, { 15, "A16" }, { 16, "B1" }, { 63, "D16" } })
        EXPECT_EQ (stepName (index), name) << index;
    // 64 is the first index past the last step. Out of range on either side gives an empty name
    // and is not clamped.
    EXPECT_EQ (stepName (64), "");
    EXPECT_EQ (stepName (-1), "");

    // Typed names are read leniently: lower case counts, and a one or two digit number outside 1
    // to 16 is clamped, so C0 is read as C1 (32) and A99 as A16 (15). d9 is 3 * 16 + 8 = 56. Text
    // of any other form, such as a letter past D, a missing number, three digits or trailing
    // characters, gives 0, which is also the index of A1, so the result alone does not tell a bad
    // text from the first step.
    const std::vector<std::pair<const char*, int>> parsed {
        { "a1", 0 },  { "B16", 31 }, { "D16", 63 }, { "C0", 32 }, { "A99", 15 }, { "d9", 56 },
        { "E1", 0 },  { "1A", 0 },   { "A", 0 },    { "A123", 0 }, { "", 0 },    { "B1x", 0 }, { "Bx1", 0 },
    };
    // No object is handed in as the first argument, so the index has to come from the text alone.
    for (const auto& [text, index] : parsed)
        EXPECT_EQ (stepIndexFromName (nullptr, text), index) << text;
}

TEST (SequencerModels, LanesFileTheirConnectionsAndStepsInOrder)
{
    Sequencer s;

    // The lane base's ten, in filing order, below the lane kind's sequence control.
    const std::vector<std::string> laneBase { "Start Step@Object|Sequence Control|Start Step",
                                              "End Step@Object|Sequence Control|End Step",
                                              "Name@Name",
                                              "Loop Start Step@Object|Sequence Control|Loop Start Step",
                                              "Loop End Step@Object|Sequence Control|Loop End Step",
                                              "Loop Mode@Object|Sequence Control|Loop Type",
                                              "Repeats@Object|Sequence Control|Loop Repeat Count",
                                              "Note On Advance@Object|Sequence Control|Note On Advance",
                                              "Random Order@Object|Sequence Control|Randomization",
                                              "Solo Step Index@Object|Sequence Control|Solo Step Index" };
    // Compares by position, not by name, so moving an entry within the lane base fails here even
    // when all ten are still present.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (entryAt (s.pitch, i), laneBase[(size_t) i]);
    // The timing lane has its sequence control directly below itself, while the value lanes keep
    // theirs one level deeper, under Object.
    EXPECT_EQ (entryAt (s.timing, 0), "Start Step@Sequence Control|Start Step");

    // What a lane kind adds of its own begins at index 10, straight after the shared ten.
    EXPECT_EQ (entryAt (s.pitch, 10), "Use Shape@Object|Use Shape");
    EXPECT_EQ (entryAt (s.pitch, 13), "Scale Type@Object|Scale Type");
    EXPECT_EQ (entryAt (s.stepSequencer, 10), "Use Shape@Object|Use Shape");
    // Ten from the lane base and Use Shape make 11, so this lane kind adds a single connection.
    EXPECT_EQ (s.stepSequencer.getConnectionEntries().size(), 11);
    // Seen from Value Lanes|2, the path climbs to Value Lanes and goes down into place 5. The
    // switch listed with the shape lane is therefore the Use Shape value of another lane, and it
    // depends on where the shape lane sits.
    EXPECT_EQ (entryAt (s.shape, 10), "Controls Volume@..|5|Object|Use Shape");
    EXPECT_EQ (entryAt (s.timing, 15), "Xfade Type@XFade Type");
    EXPECT_EQ (entryAt (s.timing, 12), "Speed (Tempo)@Speed Ratio");

    // Step lists: 64 probabilities, then one group per step.
    const std::vector<std::tuple<ParameterModelSection*, int, std::vector<std::string>>> lists {
        { &s.timing.getStepListModel(), 448, { "A1 Time@0|Duration Time", "A1 Note@0|Duration Note",
                                               "A1 Duration Note Multiplier@0|Duration Note Multiplier", "A1 Xfade Time@0|XFade Duration Time",
                                               "A1 Xfade Note@0|XFade Duration Note",
                                               "A1 Xfade Note Multiplier@0|XFade Duration Note Multiplier", "A2 Time@1|Duration Time" } },
        { &s.shape.getStepListModel(), 320, { "A1 Shape@0|Shape", "A1 Offset@0|Offset", "A1 Level@0|Level", "A1 Start Phase@0|Start Phase" } },
        { &s.pitch.getStepListModel(), 192, { "A1 Transpose@0|Transpose", "A1 Tune@0|Tune", "A2 Transpose@1|Transpose" } },
        { &s.stepSequencer.getStepListModel(), 128, { "A1 Value@0|Step Value", "A2 Value@1|Step Value" } },
    };
    // Each count is 64 * (1 + columns), the 1 being the probability: timing has six columns and 64
    // * 7 = 448 entries, shape four and 320, pitch two and 192, the step sequencer one and 128. A
    // new column changes the count and shifts the entries of all steps after the first.
    for (const auto& [list, count, following] : lists)
    {
        EXPECT_EQ (list->getConnectionEntries().size(), count) << list->getHelpSectionName();
        EXPECT_EQ (entryAt (*list, 0), "A1 Probability@0|Probability");
        EXPECT_EQ (entryAt (*list, 63), "D16 Probability@63|Probability");
        // The step groups start behind the 64 probabilities. With six timing columns, A1 takes 64
        // to 69 and A2 Time follows at 70.
        for (size_t i = 0; i < following.size(); ++i)
            EXPECT_EQ (entryAt (*list, 64 + (int) i), following[i]);
    }
    // B2 is step 1 * 16 + 1 = 17, and the path uses that zero-based index while the name uses the
    // letter form.
    EXPECT_EQ (pathOf (s.stepSequencer.getStepListModel(), "B2 Value"), "17|Step Value");
    // The last column of the last step: 64 + 63 * 6 + 5 = 447, the end of the 448 entries.
    EXPECT_EQ (entryAt (s.timing.getStepListModel(), 447), "D16 Xfade Note Multiplier@63|XFade Duration Note Multiplier");

    // Sub-models and where they sit.
    const auto subsections = [] (ParameterModelSection& section)
    {
        std::vector<std::string> result;
        for (const auto& entry : section.getSubsectionEntries())
            result.push_back ((entry.section->getName() + "@" + entry.relativePath).toStdString());
        return result;
    };
    // The timing lane leads the list because the sequencer adds it during its own construction,
    // before the body of the fixture's constructor adds the others.
    EXPECT_EQ (subsections (s.sequencer), (std::vector<std::string> { "Timing Lane@Timing Lane", "Pitch Lane@Value Lanes|1", "Shape Lane@Value Lanes|2",
                                                                 "Step Seq Lane@Value Lanes|4" }));
    // Each lane has two sub-models on the same data: one for the whole step list and one for a
    // single step, which sits at step 0 here. As with the sequence control, only the value lanes
    // have them below Object.
    EXPECT_EQ (subsections (s.timing), (std::vector<std::string> { "Step@Step List", "Timing Step@Step List|0" }));
    EXPECT_EQ (subsections (s.pitch), (std::vector<std::string> { "Step@Object|Step List", "Pitch Lane Step@Object|Step List|0" }));
    EXPECT_EQ (subsections (s.shape), (std::vector<std::string> { "Step@Object|Step List", "Shape Lane Step@Object|Step List|0" }));
    EXPECT_EQ (subsections (s.stepSequencer), (std::vector<std::string> { "Step@Object|Step List", "Seq Lane Step@Object|Step List|0" }));
    // Compares addresses, so the getter has to return the very model that is filed as a
    // subsection, not an equal one.
    EXPECT_EQ (s.sequencer.getSubsectionEntries()[0].section, &s.timing);
    EXPECT_EQ (s.stepSequencer.getHelpSectionName(), "Step Seq Lane");
    EXPECT_EQ (s.stepSequencer.getIdentifier(), 835);

    // The sequencer's own six.
    EXPECT_EQ (s.sequencer.getName(), "Wave Seq");
    EXPECT_EQ (entryAt (s.sequencer, 0), "Name@Name");
    EXPECT_EQ (entryAt (s.sequencer, 5), "Master Duration Note Mult@Master Control|Master Duration Note Multiplier");
}

TEST (SequencerModels, TextsOfNotesSwingStepsAndGateScaling)
{
    Sequencer s;
    auto& timingStep = *s.timing.getSubsection ("Timing Step");
    auto& shapeStep = *s.shape.getSubsection ("Shape Lane Step");

    // Swing Resolution has eight items, so 7 is the last and 8 gives "n/a". The note lists start
    // with "Off" at 0. Scale by Gate knows two texts, and an index as high as 7 still reads like
    // 1. The step connections use the step names, so 16 reads "B1".
    const std::vector<std::tuple<ParameterConnection*, int, const char*>> texts {
        { s.timing.getConnection ("Swing Resolution"), 7, "1/4" },
        { s.timing.getConnection ("Swing Resolution"), 8, "n/a" },
        { timingStep.getConnection ("Duration Note"), 0, "Off" },
        { timingStep.getConnection ("Duration Note"), 6, "1/16" },
        { timingStep.getConnection ("Xfade Note"), 0, "Off" },
        { s.timing.getStepListModel().getConnection ("B3 Note"), 6, "1/16" },
        { s.timing.getStepListModel().getConnection ("B3 Xfade Note"), 0, "Off" },
        { s.sequencer.getConnection ("Master Duration Note"), 0, "Off" },
        { s.sequencer.getConnection ("Master Duration Note"), 25, "n/a" },
        { shapeStep.getConnection ("Scale by Gate"), 0, "Truncate" },
        { shapeStep.getConnection ("Scale by Gate"), 1, "Scale Shape" },
        { shapeStep.getConnection ("Scale by Gate"), 7, "Scale Shape" },
        { s.pitch.getConnection ("Start Step"), 16, "B1" },
        { s.timing.getConnection ("Loop End Step"), 63, "D16" },
    };
    for (const auto& [connection, index, text] : texts)
    {
        // Ends the test when a name in the table matches no connection, before the pointer is used
        // below.
        ASSERT_NE (connection, nullptr) << text;
        EXPECT_EQ (connection->getItemText (index, true), text) << connection->getName() << " " << index;
    }

    // The solo step shows the descriptor's text, not a step name.
    EXPECT_NE (s.pitch.getConnection ("Solo Step Index")->getItemText (16, true), "B1");
}

TEST (SequencerModels, OnlyTheStepModelsAndTheMasterDurationHaveDefaults)
{
    Sequencer s;
    auto& timingList = s.timing.getStepListModel();
    // The single-step model and the step list differ on purpose-built lines: Duration Time has a
    // default in Timing Step, but C4 Time in the list has none. In the list only the crossfade
    // time and note have one, not the crossfade multiplier, although Xfade Note Mult of the single
    // step does. Changing one of the two models must not carry over to the other.
    const std::vector<std::pair<ParameterConnection*, bool>> defaults {
        { s.timing.getSubsection ("Timing Step")->getConnection ("Probability"), true },
        { s.timing.getSubsection ("Timing Step")->getConnection ("Duration Time"), true },
        { s.timing.getSubsection ("Timing Step")->getConnection ("Xfade Note Mult"), true },
        { s.timing.getSubsection ("Timing Step")->getConnection ("Step Type"), false },
        { s.timing.getSubsection ("Timing Step")->getConnection ("Fade-in Shape"), false },
        { s.stepSequencer.getSubsection ("Seq Lane Step")->getConnection ("Value"), true },
        { s.stepSequencer.getSubsection ("Seq Lane Step")->getConnection ("Value Mode"), false },
        { s.pitch.getSubsection ("Pitch Lane Step")->getConnection ("Transpose"), false },
        { timingList.getConnection ("C4 Xfade Time"), true },
        { timingList.getConnection ("C4 Xfade Note"), true },
        { timingList.getConnection ("C4 Time"), false },
        { timingList.getConnection ("C4 Note"), false },
        { timingList.getConnection ("C4 Duration Note Multiplier"), false },
        { timingList.getConnection ("C4 Xfade Note Multiplier"), false },
        { timingList.getConnection ("C4 Probability"), false },
        { s.sequencer.getConnection ("Master Duration Time"), true },
        { s.sequencer.getConnection ("Master Duration Note"), true },
        { s.sequencer.getConnection ("Master Duration Note Mult"), true },
        { s.sequencer.getConnection ("Name"), false },
        { s.sequencer.getConnection ("Use Master"), false },
        { s.pitch.getConnection ("Start Step"), false },
    };
    for (const auto& [connection, expected] : defaults)
    {
        ASSERT_NE (connection, nullptr);
        EXPECT_EQ (connection->hasDefaultValue(), expected) << connection->getName();
    }
}

TEST (SequencerModels, DatabaseAnswersOfLanesAndSequence)
{
    Sequencer s;
    namespace Db = ZubiProtocolMessage::SoundDatabase;
    // The value lanes share one data type, so the filter is what separates a pitch lane's stored
    // sounds from a shape lane's. The timing lane has a data type to itself and an empty filter
    // list.
    const std::vector<std::tuple<LaneParameterModel*, int, juce::StringArray, const char*>> answers {
        { &s.timing, Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE, {}, "Timing Lane" },
        { &s.pitch, Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Pitch Lane" }, "Pitch Lane" },
        { &s.shape, Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Shape Lane" }, "Shape Lane" },
        { &s.stepSequencer, Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Step Seq Lane" }, "Seq Lane" },
    };
    for (const auto& [lane, type, filters, display] : answers)
    {
        EXPECT_EQ (lane->getDatabaseDataType(), type) << display;
        EXPECT_EQ (lane->getSelectionFilters(), filters) << display;
        EXPECT_EQ (lane->getDisplayTypeName(), display);
        EXPECT_TRUE (lane->supportsSaving());
        // Compares pointers: choosing a stored lane works through the same connection that shows
        // the lane's name.
        EXPECT_EQ (lane->getSelectionConnection(), lane->getConnection ("Name"));
        EXPECT_TRUE (lane->hasStartAndEndSteps());
    }
    // A pitch lane built under another name shows that the filter is taken from the constructor's
    // argument and is not fixed for the lane kind.
    EXPECT_EQ (SequencerParameterModel::PitchLaneParameterModel (&s.sequencer, "Other").getSelectionFilters(), juce::StringArray { "Other" });
    EXPECT_EQ (s.sequencer.getSelectionConnection(), s.sequencer.getConnection ("Name"));
}

TEST (SequencerModels, StepListsBindAgainOnceWhenTheInstrumentAddsOrRemovesSteps)
{
    Sequencer s;
    auto& list = s.pitch.getStepListModel();
    EXPECT_FALSE (list.isUpdatePending());
    // Adding steps only marks the list for a later update. juce::AsyncUpdater merges triggers that
    // arrive before its callback runs, so two additions in a row still lead to one new binding.
    list.objectChildAdded (nullptr, 16, 1);
    list.objectChildAdded (nullptr, 17, 1);
    EXPECT_TRUE (list.isUpdatePending());
    // Clears the mark left by the additions. Otherwise the check after the removal would hold even
    // if removing a step triggered nothing.
    list.cancelPendingUpdate();
    list.objectChildRemoved (nullptr, 16, 1);
    EXPECT_TRUE (list.isUpdatePending());
    list.cancelPendingUpdate();

    // The lane itself does not follow its children.
    s.pitch.objectChildAdded (nullptr, 0, 1);
    EXPECT_FALSE (s.pitch.isUpdatePending());
}

TEST (SequencerModels, HostParametersOfEachLaneKind)
{
    juce::AudioProcessorGraph processor; // the host outlives the models whose connections it holds
    Sequencer s;
    s.sequencer.createHostParameters (processor, "A: Wave Seq ");
    juce::StringArray names;
    // The argument is the longest name the caller accepts. A small limit could cut the names, and
    // the comparisons of endings below would then miss them.
    for (auto* parameter : processor.getParameters())
        names.add (parameter->getName (100));

    const auto choices = [&] (const juce::String& name)
    {
        // The names were added in the order of the parameters, duplicates included, so a position
        // in one list is valid in the other. A result of -1 means that the name is missing or that
        // the parameter is not a choice.
        const auto at = names.indexOf (name);
        auto* choice = at >= 0 ? dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[at]) : nullptr;
        return choice != nullptr ? choice->choices.size() : -1;
    };

    // The prefix is not simply put in front: the master duration loses the "Wave Seq" part, while
    // Sync All Notes keeps it.
    EXPECT_TRUE (names.contains ("A: Master Duration Time")) << names.joinIntoString (",").substring (0, 400);
    EXPECT_TRUE (names.contains ("A: Wave Seq Sync All Notes"));
    EXPECT_EQ (choices ("A: Master Duration Note"), 24);
    EXPECT_FALSE (names.contains ("A: Wave Seq Name"));

    for (const auto& name : names)
    {
        // The step-sequencer lane has no sequence-control parameters.
        if (name.contains ("Step Seq Lane"))
        {
            EXPECT_FALSE (name.contains ("Start Step") || name.contains ("Loop") || name.contains ("Repeats") || name.contains ("Random"))
                << name;
        }
        // These connections exist in the models but get no host parameter. The blank before Tune
        // restricts the match to a whole last word.
        EXPECT_FALSE (name.endsWith ("Probability") || name.endsWith ("Solo Step Index") || name.endsWith (" Tune")) << name;
    }

    // Per lane: its own switches and the step lists' columns.
    int stepValues = 0, stepNotes = 0, shapes = 0, transposes = 0;
    // Counts by ending across all lanes, so Master Duration Note and the Use Shape switches have
    // to be excluded. "A1 Xfade Note" ends in " Note" too, so a count of exactly 64 also shows
    // that neither the crossfade notes nor the single-step model add parameters.
    for (const auto& name : names)
    {
        stepValues += name.endsWith (" Value") ? 1 : 0;
        stepNotes += name.endsWith (" Note") && ! name.contains ("Master") ? 1 : 0;
        shapes += name.endsWith (" Shape") && ! name.contains ("Use") ? 1 : 0;
        transposes += name.endsWith (" Transpose") ? 1 : 0;
    }
    EXPECT_EQ (stepValues, 64);
    EXPECT_EQ (stepNotes, 64);
    EXPECT_EQ (shapes, 64);
    EXPECT_EQ (transposes, 64);

    for (const auto& [name, items] : std::vector<std::pair<juce::String, int>> { { "Loop Mode", 3 }, { "Speed (Tempo)", 11 }, { "Xfade Type", 3 },
                                                                                  { "Swing Resolution", 8 }, { "Scale Base Key", 12 }, { "A1 Note", 24 } })
    {
        // Matches the ending because the prefix varies with the lane. Where several lanes have
        // such a parameter, the first one created is taken.
        const auto at = std::find_if (names.begin(), names.end(), [&] (const auto& n) { return n.endsWith (name); });
        ASSERT_NE (at, names.end()) << name;
        EXPECT_EQ (choices (*at), items) << name;
    }
    for (const auto* name : { "Start Step", "Use Scale", "Controls Volume", "Note On Advance", "Use Shape" })
        EXPECT_TRUE (std::any_of (names.begin(), names.end(), [&] (const auto& n) { return n.endsWith (name); })) << name;
}
