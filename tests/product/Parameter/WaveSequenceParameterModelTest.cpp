// The wave sequence's section models inside the product model, unbound: the product's lanes,
// their database answers, texts and the shortened host-parameter names.

#include "product/Parameter/SonavexParameterModel.h"

#include "Database/SoundDatabase.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;
using Corvane::Sonavex::WaveSequenceParameterModel;

/** "name@path" of the entry at an index. */
std::string entryAt (ParameterModelSection& section, int index)
{
    // Only the first of the entry's paths is used. The path is relative to the section, so the
    // sample list's entry 65 reads "A1 Trim@0|Trim". The index is the order of filing, which the
    // tests thereby pin down as well.
    const auto& entry = section.getConnectionEntries()[index];
    return (entry.connection->getName() + "@" + entry.paths[0]).toStdString();
}

/** The number of connections of a section and everything below it. */
int countConnections (ParameterModelSection& section)
{
    // Starts with the section's own connections and adds each subsection's total by recursion; a
    // section without subsections just returns its own number.
    auto count = (int) section.getConnectionEntries().size();
    for (const auto& entry : section.getSubsectionEntries())
        count += countConnections (*entry.section);
    return count;
}

// The model is never connected here, so no connection has an object. Names, paths, counts and item
// texts have to come from the model alone, and no test needs to wait.
class WaveSequenceParameterModelTest : public ::testing::Test
{
protected:
    SonavexParameterModel model;
    WaveSequenceParameterModel& sequence (int layer)
    {
        // Layers count from zero, so 0 is the layer that host names call "A" and 1 is "B".
        return model.getPerformance().getLayerModel (layer).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel();
    }
};
} // namespace

TEST_F (WaveSequenceParameterModelTest, ValueLanesAndMasterControlAreFiledAfterTheTimingLane)
{
    auto& wave = sequence (0);
    std::vector<std::string> children;
    for (const auto& entry : wave.getSubsectionEntries())
        children.push_back ((entry.section->getName() + "@" + entry.relativePath).toStdString());
    // Fixes order as well as paths. The value lanes' relative paths stop at the lane's index; the
    // "Object" level below it is part of the entries' own paths, as in the sample lane's entry 10
    // further down.
    EXPECT_EQ (children, (std::vector<std::string> { "Timing Lane@Timing Lane", "Sample Lane@Value Lanes|0", "Pitch Lane@Value Lanes|1",
                                                     "Shape Lane@Value Lanes|2", "Gate Lane@Value Lanes|3", "Step Seq Lane@Value Lanes|4",
                                                     "Master Control@Master Control" }));

    auto& sampleList = wave.getSampleLaneModel().getStepListModel();
    // The first 64 entries are followed by three for each step: 64 * 3 = 192. Entries 64 to 66 all
    // belong to A1, so the extra ones are filed step by step and not column by column.
    EXPECT_EQ (sampleList.getConnectionEntries().size(), 64 + 192);
    EXPECT_EQ (entryAt (sampleList, 64), "A1 Multisample@0|MultiSample");
    EXPECT_EQ (entryAt (sampleList, 65), "A1 Trim@0|Trim");
    EXPECT_EQ (entryAt (sampleList, 66), "A1 Octave@0|Octave");
    EXPECT_EQ (sampleList.getConnection ("A1 Multisample")->getDatabaseDataType(), 2);
    EXPECT_EQ (sampleList.getHelpSectionName(), "SampleLaneStepList");

    auto& gateList = wave.getGateLaneModel().getStepListModel();
    EXPECT_EQ (gateList.getConnectionEntries().size(), 64 + 64);
    // The group letter counts sixteens: B1 is step 16 and D16 is 3 * 16 + 15 = 63. With one extra
    // entry per step after the first 64, these sit at 80 and 127. The shown name is "Gate Length"
    // though the object is called "Step Value".
    EXPECT_EQ (entryAt (gateList, 64 + 16), "B1 Gate Length@16|Step Value");
    EXPECT_EQ (entryAt (gateList, 127), "D16 Gate Length@63|Step Value");

    std::vector<std::string> sampleStep;
    for (int i = 0; i < 9; ++i)
        sampleStep.push_back (entryAt (wave.getSampleLaneModel().getStepModel(), i));
    EXPECT_EQ (sampleStep, (std::vector<std::string> { "Probability@Probability", "Multisample@MultiSample", "Channel Select@Channel Select",
                                                       "Start Offset@Start Offset", "Octave@Octave", "Transpose@Transpose", "Tune@Tune",
                                                       "Trim@Trim", "Fixed Pitch@Fixed Pitch" }));
    EXPECT_TRUE (wave.getGateLaneModel().getStepModel().getConnection ("Gate Length")->hasDefaultValue());
    EXPECT_EQ (entryAt (wave.getMasterControlModel(), 0), "Name@Name");
    EXPECT_EQ (entryAt (wave.getSampleLaneModel(), 10), "Use Pitch Lane For Sample Select@Object|Use Pitch Lane For Sample Select");

    auto& usePitch = *wave.getSampleLaneModel().getConnection ("Use Pitch Lane For Sample Select");
    EXPECT_EQ (usePitch.getItemText (0, true), "Only Affects Pitch");
    EXPECT_EQ (usePitch.getItemText (1, true), "Affects Sample Map");

    // The entry counts of the issue's binding check: everything of the wave sequence is 10 own + lane
    // connections + the step lists (448 + 256 + 192 + 320 + 128 + 128).
    EXPECT_EQ (wave.getTimingLaneModel().getStepListModel().getConnectionEntries().size()
                   + wave.getSampleLaneModel().getStepListModel().getConnectionEntries().size()
                   + wave.getPitchLaneModel().getStepListModel().getConnectionEntries().size()
                   + wave.getShapeLaneModel().getStepListModel().getConnectionEntries().size()
                   + wave.getGateLaneModel().getStepListModel().getConnectionEntries().size()
                   + wave.getStepSequencerLaneModel().getStepListModel().getConnectionEntries().size(),
               448 + 256 + 192 + 320 + 128 + 128);
    // 1472 is the sum of the step lists just checked. The other 113 are the connections of the
    // sequence, the lanes, their step models and the master control, so adding or dropping one
    // anywhere changes this total.
    EXPECT_EQ (countConnections (wave), 1472 + 113) << "113 outside the step lists";
}

TEST_F (WaveSequenceParameterModelTest, DatabaseAnswersOfSequenceLanesAndMasterLane)
{
    namespace Db = ZubiProtocolMessage::SoundDatabase;
    auto& wave = sequence (1);
    // The five value lanes share one data type, so only the filter tells them apart; the other
    // sections have a type of their own and an empty filter. Filter and display name are separate
    // texts: "Step Seq Lane" is shown as "Seq Lane".
    const std::vector<std::tuple<ParameterModelSection*, int, juce::StringArray, const char*>> answers {
        { &wave, Db::DATA_TYPE_WAVE_SEQUENCER, {}, "Wave Sequence" },
        { &wave.getMasterControlModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL, {}, "Master Lane" },
        { &wave.getTimingLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE, {}, "Timing Lane" },
        { &wave.getSampleLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Sample Lane" }, "Sample Lane" },
        { &wave.getPitchLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Pitch Lane" }, "Pitch Lane" },
        { &wave.getShapeLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Shape Lane" }, "Shape Lane" },
        { &wave.getGateLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Gate Lane" }, "Gate Lane" },
        { &wave.getStepSequencerLaneModel(), Db::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, { "Step Seq Lane" }, "Seq Lane" },
    };
    for (const auto& [section, type, filters, display] : answers)
    {
        EXPECT_EQ (section->getDatabaseDataType(), type) << display;
        EXPECT_EQ (section->getSelectionFilters(), filters) << display;
        EXPECT_EQ (section->getDisplayTypeName(), display);
        EXPECT_TRUE (section->supportsSaving()) << display;
        // Checked for null first, because two null pointers would satisfy the comparison below.
        // That one then requires the very same connection object, not just one with an equal name.
        ASSERT_NE (section->getSelectionConnection(), nullptr) << display;
        EXPECT_EQ (section->getSelectionConnection(), section->getConnection ("Name")) << display;
    }
}

TEST_F (WaveSequenceParameterModelTest, HostParameterNamesShortenTheLaneWords)
{
    // Locals are destroyed in reverse order, so declaring the processor first keeps it alive until
    // the model is gone. Swapping the two lines would break that.
    juce::AudioProcessorGraph processor; // the host outlives the model whose connections it holds
    SonavexParameterModel exported;
    exported.createHostParameters (processor, {});
    juce::StringArray names;
    // The argument is the longest name the caller accepts. It is well above the length of the
    // names looked up below, so none of those is cut short before the comparison.
    for (auto* parameter : processor.getParameters())
        names.add (parameter->getName (100));

    // Layer parameters start with the layer's letter, while the vector envelope's have none
    // because it belongs to the performance. "Lane" becomes "Ln" in the section part of the name.
    for (const auto* name : { "B: Gate Ln A1 Gate Length", "A: Timing Ln Speed (Tempo)", "C: Timing Ln A1 Note", "D: Pitch Ln Use Scale",
                              "A: Shape Ln Controls Volume", "A: Shape Ln D16 Shape", "B: Step Seq Ln Use Shape", "A: Sample Ln Loop Mode",
                              "A: Master Duration Time", "A: Wave Seq Use Master", "Vector Env Position 2 Y", "Vector Env Dur 1-2 Note Mult" })
        EXPECT_TRUE (names.contains (name)) << name;
    // The master control's parameters appear without the "Wave Seq" part, as "A: Master Duration
    // Time" above, so the longer form must not turn up.
    for (const auto* name : { "B: Step Seq Ln Start Step", "A: Wave Seq Master Duration Time", "A: Sample Ln A1 Trim" })
        EXPECT_FALSE (names.contains (name)) << name;
}
