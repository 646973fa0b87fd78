/*
 * Checks the product's parameter model without an instrument: how many connections it holds, the
 * names and paths they are filed under, which modulation sources they accept and what the host
 * gets to see. The model is a tree of sections, each with its own connections and subsections.
 * Names lead from the root to a connection, while a second set of relative paths leads to the
 * instrument's objects, and the tests check the two separately. The fixture builds a new model for
 * each test, and only the host parameter test makes another, because of the order in which model
 * and processor must be destroyed. Many expected counts and positions are exact, so adding or
 * moving a connection means updating them here.
 */
#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;

// Walks the tree depth first, a section's own connections before those of its subsections. The
// pointers stay owned by the model.
void collectConnections (ParameterModelSection& section, std::vector<ParameterConnection*>& result)
{
    for (const auto& entry : section.getConnectionEntries())
        result.push_back (entry.connection);

    for (const auto& entry : section.getSubsectionEntries())
        collectConnections (*entry.section, result);
}

// Compares by address and looks only at the direct children. A section that is not found gives a
// readable text, so the failing comparison prints it in place of a path.
juce::String filedPath (ParameterModelSection& parent, ParameterModelSection* child)
{
    for (const auto& entry : parent.getSubsectionEntries())
        if (entry.section == child)
            return entry.relativePath;

    return "(not filed)";
}

ParameterConnection& find (SonavexParameterModel& model, const juce::String& fullName)
{
    auto* connection = model.findConnectionByFullName (fullName);

    // Throws so that callers can use the reference without a check; GoogleTest catches the
    // exception and reports the name that was not found as a failure of that test.
    if (connection == nullptr)
        throw std::runtime_error ("no connection " + fullName.toStdString());

    return *connection;
}

class SonavexParameterModelTest : public ::testing::Test
{
protected:
    SonavexParameterModel model;
    // Declared after the model because both references are taken from it during construction;
    // members are initialised in the order in which they are declared.
    SonavexParameterModel::Performance& performance = model.getPerformance();
    ParameterModelSection& patchA = *performance.getLayerModel (0).getProgramModel()->getSubsection ("Patch");
};
} // namespace

TEST_F (SonavexParameterModelTest, StartsUnboundWithLocalValues)
{
    std::vector<ParameterConnection*> connections;
    collectConnections (model, connections);
    // 3 root, 7 performance + 6 scale, 4 x (16 layer + 9 arpeggiator + 15 program + 3 effect slots
    // of 11 + 100 + 24 program knobs + 4 oscillator + 201 patch sections), 24 performance knobs,
    // 1 + 5 x 8 CC assignments, the reverb slot's 11 and its internal list's 100, the EQ's 16, 14
    // global + 6 scale, 4 wave sequences of 1585 (1472 in step lists) and the vector envelope's 32.
    EXPECT_EQ (connections.size(), 3u + 7u + 6u + 4u * (16u + 9u + 15u + 3u * 111u + 28u + 201u) + 24u + 41u + 11u + 100u + 16u + 20u
                                       + 4u * 1585u + 32u);

    for (auto* connection : connections)
        EXPECT_EQ (connection->getObject(), nullptr) << connection->getName();

    // An index can be read without a bound object: the connection then answers with a value of its
    // own, which need not be 0.
    EXPECT_EQ (find (model, "sonavex|Vector Joystick X").getIndex(), 64);
    EXPECT_EQ (find (model, "sonavex|Vector Joystick Y").getIndex(), 64);
    EXPECT_EQ (find (model, "sonavex|Scale Select Macro").getIndex(), 0);
}

TEST_F (SonavexParameterModelTest, NameMapKeysFollowTheSectionNames)
{
    // A full name joins the section names from the root down, with the layer's letter and colon as
    // one step. The same connection is also reached by a relative name from any section above it,
    // as the comparisons below show for the patch and the program.
    auto& typeA = find (model, "sonavex|Performance|A:|Program|Patch|Osc|Type");
    auto& typeD = find (model, "sonavex|Performance|D:|Program|Patch|Osc|Type");
    EXPECT_NE (&typeA, &typeD);
    EXPECT_EQ (&typeA, patchA.getConnection ("Osc|Type"));
    EXPECT_EQ (&typeD, performance.getLayerModel (3).getProgramModel()->getConnection ("Patch|Osc|Type"));

    EXPECT_EQ (&find (model, "sonavex|Performance|Tempo"), performance.getConnection ("Tempo"));
    EXPECT_EQ (&find (model, "sonavex|Performance|Mod Knobs|Mod Knob 8 Name"), performance.getConnection ("Mod Knobs|Mod Knob 8 Name"));
    EXPECT_EQ (find (model, "sonavex|CC Assign|Layer C Mod Knobs CC Assign|Knob 6").getName(), "Knob 6");
    // Each step must be a direct child of the one before. "Osc" lies below a layer's patch and not
    // below the performance, so the lookup gives null and does not search deeper.
    EXPECT_EQ (model.findConnectionByFullName ("sonavex|Performance|Osc|Type"), nullptr);
}

TEST_F (SonavexParameterModelTest, ChildrenAreFiledAtTheInstrumentsPaths)
{
    auto& root = static_cast<ParameterModelSection&> (model);
    std::vector<std::string> paths;
    // Starting from an empty prefix gives absolute paths with a leading bar, the same form in
    // which the instrument's objects are addressed.
    root.collectObjectPaths ("", paths);
    auto filed = [&] (const std::string& path) { return std::find (paths.begin(), paths.end(), path) != paths.end(); };

    for (const auto* path : { "|Current Performance|Object|Tempo", "|Current Performance|Select", "|Current Performance|Object|Audio Outputs|Main|Volume",
                              "|Current Performance|Object|Tracks|2|Object|Enable",
                              "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample",
                              "|Current Performance|Object|Macro Modifiers|10|Name",
                              "|Current Performance|Object|Tracks|1|Object|Program|Macro Modifiers|Assignable|0|Value",
                              "|sonavex|Midi CC Assign|Layers|2|Mod Knobs|5", "|sonavex|Midi CC Assign|Scale Select", "|System Preferences" })
        EXPECT_TRUE (filed (path)) << path;

    auto& patch = static_cast<SonavexParameterModel::Patch&> (patchA);
    // Key tracks and modulation processors share one list of modulators on the instrument: the
    // first key track is child 0 and the second processor child 9.
    EXPECT_EQ (filedPath (patch, patch.getKeyTrackModel (0)), "Modulators|0|Object");
    EXPECT_EQ (filedPath (patch, patch.getModProcessorModel (1)), "Modulators|9|Object");
    // Larger indices still give an existing model here, 7 the same as 1 and, for the key tracks, 3
    // the same as 1. The layers behave differently: with four of them, index 4 gives null, so
    // callers have to check.
    EXPECT_EQ (patch.getModProcessorModel (7), patch.getModProcessorModel (1));
    EXPECT_EQ (patch.getKeyTrackModel (3), patch.getKeyTrackModel (1));
    EXPECT_EQ (patch.getPitchModel()->getName(), "Pitch");
    EXPECT_EQ (performance.getNumLayers(), 4);
    EXPECT_EQ (performance.getLayer (4), nullptr);
}

TEST_F (SonavexParameterModelTest, EachLevelAcceptsItsOwnModulationSources)
{
    auto& programKnob = *performance.getLayerModel (1).getProgramModel()->getConnection ("Mod Knobs|Mod Knob 1");
    auto& performanceKnob = *performance.getConnection ("Mod Knobs|Mod Knob 1");
    auto& patchParameter = *patchA.getConnection ("Osc|Type");
    auto& volume = *performance.getConnection ("Volume");
    auto& layerEnable = *performance.getLayerModel (2).getConnection ("Enable");

    // The answer depends on the level of the connection and not on the source alone: 259 is
    // accepted by the patch parameter and refused by the performance's knob. Some rows sit on
    // either side of a limit, such as 958 and 959 for the patch or 442 and 443 for the volume, so
    // a limit shifted by one is noticed.
    const struct
    {
        ParameterConnection* connection;
        int source;
        bool accepted;
    } cases[] = {
        { &patchParameter, 256, false }, { &patchParameter, 259, true }, { &patchParameter, 295, false }, { &patchParameter, 958, true },
        { &patchParameter, 959, false }, { &programKnob, 440, true },    { &programKnob, 257, false },    { &programKnob, 268, false },
        { &programKnob, 264, true },     { &performanceKnob, 259, false }, { &performanceKnob, 440, true }, { &performanceKnob, 255, true },
        { &volume, 257, false },         { &volume, 300, false },        { &volume, 320, true },          { &volume, 250, false },
        { &volume, 442, true },          { &volume, 443, false },        { &layerEnable, 439, true },     { &layerEnable, 251, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.connection->canModulateFrom (c.source), c.accepted) << c.connection->getName() << " " << c.source;
}

TEST_F (SonavexParameterModelTest, OscillatorTypeTexts)
{
    auto& type = *patchA.getConnection ("Osc|Type");

    // Only the first entry names std::pair; the type of the list is deduced from it and the other
    // entries are converted to it. Index 7 must give the same text as index 1.
    for (const auto& [index, text] : { std::pair { 0, "Single Multisample" }, { 1, "Wave Sequence" }, { 7, "Wave Sequence" } })
        EXPECT_EQ (type.getItemText (index, true), text) << index;
}

TEST_F (SonavexParameterModelTest, AbbreviatesHostParameterNames)
{
    auto& patch = static_cast<SonavexParameterModel::Patch&> (patchA);
    // A prefix ends in a space because the connection's name follows directly: "Perf " and "Mod
    // Knob 1" give "Perf Mod Knob 1", the name the host parameter test looks for.
    EXPECT_EQ (performance.getModKnobsModel().getHostParameterPrefix(), "Perf ");
    // Below a layer, the performance, program and patch steps disappear and the layer's letter
    // stays, which keeps the names of the four layers apart.
    EXPECT_EQ (patch.getSubsection ("Amp LFO")->getHostParameterPrefix(), "A: Amp LFO ");
    EXPECT_EQ (performance.getLayerModel (3).getProgramModel()->getHostParameterPrefix(), "D: Prog ");
    EXPECT_EQ (patch.getOscillatorModel().getWaveSequenceModel().getHostParameterPrefix(), "A: Wave Seq ");
    EXPECT_EQ (patch.getHostParameterName ("Performance Performance Tempo"), "Perf Performance Tempo");
    EXPECT_EQ (model.getHostParameterName ("Tempo"), "Tempo");
    // Each rule shortens its first occurrence only; the root's name goes first.
    EXPECT_EQ (model.getHostParameterName ("sonavex Performance Program Program Gate"), "Perf Prog Program Gate");
    // The first "Mod Knobs" is dropped and the second kept, so a connection whose own name begins
    // with these words does not lose them.
    EXPECT_EQ (model.getHostParameterName ("Performance Mod Knobs Mod Knobs Mod Knob 1"), "Perf Mod Knobs Mod Knob 1");
}

TEST_F (SonavexParameterModelTest, CcAssignmentGroups)
{
    auto& cc = model.getCcAssignModel();
    const auto& children = cc.getSubsectionEntries();
    // Must stop the test on a mismatch, since the loop below uses the same index for a table of
    // five rows.
    ASSERT_EQ (children.size(), 5);

    // Each row holds the group's name and its relative path. The names count the layers by letter
    // and the paths by number from 0; the title, checked in the loop, is the same for all five.
    const char* expected[][2] = { { "Performance Mod Knobs CC Assign", "Performance Mod Knobs" }, { "Layer A Mod Knobs CC Assign", "Layers|0|Mod Knobs" },
                                  { "Layer B Mod Knobs CC Assign", "Layers|1|Mod Knobs" }, { "Layer C Mod Knobs CC Assign", "Layers|2|Mod Knobs" },
                                  { "Layer D Mod Knobs CC Assign", "Layers|3|Mod Knobs" } };

    for (int i = 0; i < children.size(); ++i)
    {
        EXPECT_EQ (children[i].section->getName(), expected[i][0]);
        EXPECT_EQ (children[i].relativePath, expected[i][1]);
        EXPECT_EQ (children[i].section->getTitle(), "Mod Knobs CC Assign");
        EXPECT_EQ (children[i].section->getConnectionEntries().size(), 8);
    }

    // Group 3 is layer C, because the performance's group comes first, and entry 5 is its sixth
    // knob. Its path is relative to the group, which makes "|sonavex|Midi CC Assign|Layers|2|Mod
    // Knobs|5" in full.
    const auto& sixth = children[3].section->getConnectionEntries()[5];
    EXPECT_EQ (sixth.connection->getName(), "Knob 6");
    EXPECT_EQ (sixth.paths, juce::StringArray ("5"));
    EXPECT_EQ (cc.getTitle(), "CC Assign");
}

TEST_F (SonavexParameterModelTest, PerformanceConnections)
{
    // The order matters as well as the contents: the host parameter test finds the tempo three
    // places after the volume because octave and transpose are filed between them.
    const char* expected[][2] = { { "Select", "Select" },
                                  { "Name", "Object|Name" },
                                  { "Volume", "Object|Audio Outputs|Main|Volume" },
                                  { "Octave", "Object|Octave Shift" },
                                  { "Transpose", "Object|Transpose" },
                                  { "Tempo", "Object|Tempo" },
                                  { "Hold", "Object|Hold" } };
    const auto& entries = performance.getConnectionEntries();
    ASSERT_EQ (entries.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (entries[i].connection->getName(), expected[i][0]);
        EXPECT_EQ (entries[i].paths, juce::StringArray (expected[i][1]));
    }

    // Runs parallel to the table above: only volume, tempo and hold can be modulated.
    const bool modulatable[] = { false, false, true, false, false, true, true };

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (entries[i].connection->isModulatable(), modulatable[i]) << expected[i][0];

    EXPECT_EQ (performance.getConnection ("Tempo")->getUnitText(), "BPM");
    EXPECT_EQ (performance.getConnection ("Select")->getDatabaseDataType(), 5);
}

TEST_F (SonavexParameterModelTest, HostParametersCarryTheAbbreviatedNames)
{
    juce::AudioProcessorGraph processor; // the host outlives the model whose connections it holds
    // The fixture's model cannot be used here, since it is destroyed after everything declared in
    // the test's body. Declared after the processor, this one is destroyed before it.
    SonavexParameterModel exported;
    exported.createHostParameters (processor, {});
    juce::StringArray names;
    std::set<juce::String> identifiers;

    for (auto* parameter : processor.getParameters())
    {
        // One name is added per parameter, without gaps, so a position in the list is also the
        // parameter's index in the processor; the lookups further down depend on this.
        names.add (parameter->getName (100));
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            // A set refuses a second equal entry, so "second" is false for a repeated identifier
            // and the message names it.
            EXPECT_TRUE (identifiers.insert (withId->getParameterID()).second) << withId->getParameterID();
        }
    }

    // The performance's own come after its layers', then the global scale's, the root's last:
    // scale macro, joystick, then the trigger and mode settings of every layer's LFOs.
    const auto volume = names.indexOf ("Perf Volume");
    // Volume, octave, transpose, tempo and hold take the places +0 to +4, so the global scale
    // starts at +5. Its four parameters reach to +8, and the macro follows at +9.
    EXPECT_EQ (names.indexOf ("Global Use Global Scale"), volume + 5);
    EXPECT_EQ (names.indexOf ("Scale Select Macro"), volume + 9);
    EXPECT_EQ (names[volume + 11], "Vector Joystick Y");
    EXPECT_EQ (names[volume + 12], "A: Filter LFO Curve Mode");

    // The sections of the performance, its layers, programs and knobs, with the prefixes shortened.
    for (const auto* name : { "Perf Use Performance Scale", "Perf Scale Select", "Perf Scale 2 Key", "Perf Mod Knob 1", "Perf Mod Knob 8 Polarity",
                              "A: Prog Mod Knob 3", "D: Prog Mod Knob 8 Polarity", "B: Layer Volume", "C: Arpeg Resolution", "D: Arpeg Sort",
                              "A: Prog Unison Detune", "B: Prog Hold", "C: Prog Trigger", "A: Pre FX Input Trim", "D: Delay Wet/Dry",
                              "Perf EQ Low Gain", "Perf EQ High Type", "Global Scale 1 Key" })
        EXPECT_TRUE (names.contains (name)) << name;
    // The last name is the unshortened form of "Perf Mod Knob 1"; its absence shows that the
    // section's name was dropped and that the knob was not exported twice.
    for (const auto* name : { "Perf EQ Enable", "Perf Scale 1 Select", "A: Prog Name", "Perf Mod Knobs Mod Knob 1" })
        EXPECT_FALSE (names.contains (name)) << name;
    EXPECT_EQ (names[names.size() - 1], "D: Pan LFO Trigger Threshold");

    for (const auto* name : { "A: Filter Cutoff", "A: Filter Vel->Env", "B: Amp Env Release Curve", "C: Pitch Portamento Type",
                              "D: Mod Proc 2 Steps", "A: Filter KT High Key", "B: Output Pan LFO", "C: Pitch LFO Note Length" })
        EXPECT_TRUE (names.contains (name)) << name;

    // Parts of the patch without a host parameter.
    for (const auto* name : { "A: Filter Filter Type", "A: Mod Proc 1 Type", "A: Amp Env Trig At Note-On", "A: Filter LFO Trigger Source" })
        EXPECT_FALSE (names.contains (name)) << name;
    EXPECT_TRUE (names.contains ("A: Filter Env Trig At Note-On"));

    // The reverb slot has no output, gain or volume knob.
    for (const auto* name : { "Perf Reverb Input Trim", "Perf Reverb Edit 3", "Perf Reverb Wet/Dry" })
        EXPECT_TRUE (names.contains (name)) << name;
    for (const auto* name : { "Perf Reverb Output Level", "Perf Reverb Gain Adjust", "Perf Reverb Volume" })
        EXPECT_FALSE (names.contains (name)) << name;

    // A missing name gives index -1, for which the JUCE array returns null, and the cast also
    // gives null for a parameter of another kind. The assertion below covers both cases.
    auto* filterType = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[names.indexOf ("A: Filter Multi Filter Mode 2")]);
    ASSERT_NE (filterType, nullptr);
    EXPECT_EQ (filterType->choices.size(), 22);
    EXPECT_EQ (filterType->choices[21], "Manual");
    EXPECT_EQ (exported.getPerformance().getConnection ("Tempo")->getHostParameter(), processor.getParameters()[volume + 3]);
}

TEST_F (SonavexParameterModelTest, SectionsBelowALayerKnowItsIndex)
{
    int index = -1;
    EXPECT_FALSE (static_cast<ParameterModelSection&> (model).getLayerIndex (index));
    EXPECT_FALSE (static_cast<ParameterModelSection&> (performance).getLayerIndex (index));
    // A section that belongs to no layer returns false and leaves the caller's variable as it was,
    // so the -1 set at the start is still there.
    EXPECT_EQ (index, -1);

    for (int layer = 0; layer < 4; ++layer)
    {
        auto& patch = performance.getLayerModel (layer).getProgram().getPatch();
        // Covers sections at different depths, from the patch's parts up to the layer itself. The
        // cast on the last entry gives the list a single pointer type.
        for (auto* section : { patch.getSubsection ("Filter"), patch.getModProcessorModel (1), patch.getSubsection ("Osc"),
                               static_cast<ParameterModelSection*> (&performance.getLayerModel (layer)) })
        {
            ASSERT_NE (section, nullptr);
            // Cleared before every call, so an index left over from the section before cannot make
            // the comparison pass.
            index = -1;
            EXPECT_TRUE (section->getLayerIndex (index));
            EXPECT_EQ (index, layer) << section->getName();
        }
    }
}
