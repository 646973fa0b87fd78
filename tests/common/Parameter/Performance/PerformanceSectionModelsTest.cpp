// The performance, layer, program and global sections on their own, unbound: what they file and
// where, their texts and index maps, the sources they accept and what the librarian asks of them.

#include "common/Parameter/GlobalParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/ModKnobsParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/Performance/ArpeggiatorParameterModel.h"
#include "common/Parameter/Performance/EqParameterModel.h"
#include "common/Parameter/Performance/ScaleParameterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::Common;

namespace
{
/** "name @ path" of each connection in filing order; "*" after a modulatable one, "=" after one
    with a default, "~" after a non-numeric one. */
std::vector<std::string> filed (const ParameterModelSection& section)
{
    // The marks follow in a fixed order, so "Layer Volume @ Output|Volume * =" is modulatable, has
    // a default and is numeric, while "Name @ Name ~" is neither modulatable nor numeric and has
    // no default. Only the first path of an entry is shown.
    std::vector<std::string> result;
    for (const auto& entry : section.getConnectionEntries())
    {
        auto& c = *entry.connection;
        result.push_back (c.getName().toStdString() + " @ " + entry.paths[0].toStdString() + (c.isModulatable() ? " *" : "")
                          + (c.hasDefaultValue() ? " =" : "") + (c.isNumeric() ? "" : " ~"));
    }
    return result;
}

/** The subsections as "name @ path". */
std::vector<std::string> subsectionsOf (const ParameterModelSection& section)
{
    // The name is what getSubsection looks for, and the relative path is where the object lies.
    // The two often differ, so both are listed.
    std::vector<std::string> result;
    for (const auto& entry : section.getSubsectionEntries())
        result.push_back (entry.section->getName().toStdString() + " @ " + entry.relativePath.toStdString());
    return result;
}

class Layer : public LayerParameterModel
{
public:
    using LayerParameterModel::LayerParameterModel;
    // The null answer lets the layer be tested with no program below it. The inherited
    // constructors keep the arguments of the base class.
    ParameterModelSection* getProgramModel() override { return nullptr; }
};

class Program : public ProgramParameterModel
{
public:
    using ProgramParameterModel::ProgramParameterModel;
    // As with the layer, the program here has no patch below it.
    ParameterModelSection* getPatchModel() override { return nullptr; }
};
} // namespace

TEST (PerformanceSectionModels, LayerAndArpeggiatorFileTheirConnectionsAtTheTracksPaths)
{
    ParameterModelSection root (nullptr, "Performance");
    // The index 2 given here is the one the arpeggiator reports further down.
    Layer layer (&root, 2, "C:");

    EXPECT_EQ (filed (layer), (std::vector<std::string> {
                                  "Enable @ Enable", "Layer Volume @ Output|Volume * =", "Octave @ Octave Shift", "Tune @ Tune",
                                  "Use Global MIDI Channel @ Use Global MIDI Channel", "MIDI Channel @ MIDI Input Channel",
                                  "Receive Damper @ Enable Damper", "Receive Other CCs @ Enable Other Controllers", "Top Key @ Key Zone|Top Key",
                                  "Bottom Key @ Key Zone|Bottom Key", "Top Key Fade Range @ Key Zone|Top Fade Range",
                                  "Bottom Key Fade Range @ Key Zone|Bottom Fade Range", "Top Velocity @ Velocity Zone|Top Velocity",
                                  "Bottom Velocity @ Velocity Zone|Bottom Velocity", "Top Velocity Fade Range @ Velocity Zone|Top Fade Range",
                                  "Bottom Velocity Fade Range @ Velocity Zone|Bottom Fade Range" }));
    EXPECT_TRUE (layer.getConnection ("Layer Volume")->isUnipolarDisplay());
    EXPECT_EQ (layer.getHelpSectionName(), "Layer");
    EXPECT_EQ (subsectionsOf (layer), (std::vector<std::string> { "Arpeg @ Arpeggiator|Object" }));

    // Found by its section name, not by its base path; it knows its layer.
    auto* arpeggiator = layer.getSubsection ("Arpeg");
    // This has to be an assertion, because arpeggiator is dereferenced in the checks that follow.
    ASSERT_EQ (arpeggiator, &layer.getArpeggiatorModel());
    EXPECT_EQ (layer.getSubsection ("Arpeggiator"), nullptr);
    EXPECT_EQ (arpeggiator->getHelpSectionName(), "Arpeggiator");
    // It starts at -1, so a call that returned true without writing the index would be noticed.
    int index = -1;
    EXPECT_TRUE (arpeggiator->getLayerIndex (index));
    EXPECT_EQ (index, 2);
    // The root has no layer at or above it, so the answer is false.
    EXPECT_FALSE (root.getLayerIndex (index));

    EXPECT_EQ (filed (*arpeggiator), (std::vector<std::string> { "Enable @ Enable", "Mode @ Mode", "Octave @ Octave =", "Latch @ Latch *",
                                                                 "Resolution @ Resolution *", "Gate @ Gate * =", "Sync Notes @ Sync Notes *",
                                                                 "Swing @ Swing *", "Sort @ Sort *" }));
}

TEST (PerformanceSectionModels, ProgramFilesFifteenConnectionsHoldLastAndItsThreeSlots)
{
    ParameterModelSection root (nullptr, "Layer");
    Program program (&root);

    // The paths start at the program's object. Most of the voice settings share the "Voice Assign"
    // branch, and "Trigger" reaches down into the object of the first patch.
    EXPECT_EQ (filed (program), (std::vector<std::string> {
                                    "Name @ Name ~", "Volume @ Volume =", "Transpose @ Transpose", "Trigger @ Patches|0|Object|Trigger on Key Off",
                                    "Random Pitch @ Random Pitch Range =", "Voice Assign Mode @ Voice Assign|Voice Assign Mode",
                                    "Single Trigger @ Voice Assign|Single Trigger", "Max Num Notes @ Voice Assign|Max # of Notes",
                                    "Mono Legato @ Voice Assign|Mono Legato", "Mono Priority @ Voice Assign|Mono Priority",
                                    "Unison Voices @ Voice Assign|# of Unison Voices * =", "Unison Detune @ Voice Assign|Unison Detune *",
                                    "Unison Thickness @ Voice Assign|Unison Thickness *", "Unison Stereo Spread @ Voice Assign|Unison Stereo Spread *",
                                    "Hold @ Voice Assign|Hold" }));
    EXPECT_TRUE (program.hasHoldConnection());
    EXPECT_TRUE (program.getConnection ("Volume")->isUnipolarDisplay());
    // The position of a slot is the last part of its path, so getEffectModel (1) is the slot "Mod
    // FX" at "Insert Effects|1".
    EXPECT_EQ (subsectionsOf (program), (std::vector<std::string> { "Pre FX @ Effect Rack|Insert Effects|0", "Mod FX @ Effect Rack|Insert Effects|1",
                                                                    "Delay @ Effect Rack|Insert Effects|2" }));
    // The slots' edit knobs are the program's macros 16 to 24.
    EXPECT_EQ (program.getEffectModel (1).getConnection ("Edit 1")->getName(), "Edit 1");
    EXPECT_EQ (program.getConnectionEntries().size(), 15);

    // What the librarian asks of the program.
    EXPECT_EQ (program.getDatabaseDataType(), 4);
    EXPECT_EQ (program.getDisplayTypeName(), "Program");
    EXPECT_TRUE (program.supportsSaving());
    // The program is selected through its own "Name" connection, the same object that
    // getConnection returns.
    EXPECT_EQ (program.getSelectionConnection(), program.getConnection ("Name"));
    EXPECT_EQ (program.getModulationMatrixModel().getParent(), &program);
    // The matrix has the program as its parent but is not filed as a subsection, so it can be
    // reached through getModulationMatrixModel and not by name.
    EXPECT_EQ (program.getSubsection ("Modulation Matrix"), nullptr);
}

TEST (PerformanceSectionModels, TextsIndexMapsAndTheSlotParser)
{
    ParameterModelSection root (nullptr, "sonavex");
    Layer layer (&root, 0, "A:");
    Program program (&layer);
    GlobalParameterModel global (&root, "sonavex");
    ScaleParameterModel scale (&root, "Performance Scale");

    // "Trigger" reads "Key-Off" for 5 just as for 1. The resolution names end at item 7, "1/4", so
    // 8 gives "n/a". The scale slots count from 0 but are shown from 1, so item 0 reads "1".
    const struct
    {
        ParameterConnection* connection;
        int index;
        const char* text;
    } texts[] {
        { program.getConnection ("Trigger"), 0, "Key-On" },
        { program.getConnection ("Trigger"), 1, "Key-Off" },
        { program.getConnection ("Trigger"), 5, "Key-Off" },
        { layer.getConnection ("Arpeg|Resolution"), 3, "1/16" },
        { layer.getConnection ("Arpeg|Resolution"), 7, "1/4" },
        { layer.getConnection ("Arpeg|Resolution"), 8, "n/a" },
        { scale.getConnection ("Scale Select"), 0, "1" },
        { scale.getConnection ("Scale Select"), 1, "2" },
    };
    for (const auto& t : texts)
        EXPECT_EQ (t.connection->getItemText (t.index, true), t.text) << t.connection->getName() << " " << t.index;

    // Item i of the channel is raw i; items of the clock source are raw 1 to 3.
    auto& channel = *layer.getConnection ("MIDI Channel");
    EXPECT_EQ (channel.mapIndex (0), 0);
    EXPECT_EQ (channel.mapIndex (15), 15);
    // There are sixteen values, which makes 15 the last channel item.
    EXPECT_EQ (LayerParameterModel::midiChannelValues().size(), 16);
    auto& clock = *global.getConnection ("Midi Clock Source");
    EXPECT_EQ (clock.mapIndex (0), 1);
    // The clock source is offset by one: item 0 is raw 1 and item 2 is raw 3.
    EXPECT_EQ (clock.mapIndex (2), 3);

    // Typed slot numbers count from 1 and never go below the first slot.
    const std::vector<std::pair<const char*, int>> typed { { "2", 1 }, { "1", 0 }, { " 2x", 1 }, { "0", 0 }, { "-4", 0 }, { "abc", 0 }, { "", 0 } };
    // The number is read from the start of the text and lowered by one. " 2x" is read as 2 and
    // gives slot 1, "-4" is held at slot 0, and text without a number gives 0 as well. The null
    // first argument shows that these texts are parsed without a connection.
    for (const auto& [text, slot] : typed)
        EXPECT_EQ (ScaleParameterModel::parseSlot (nullptr, text), slot) << "'" << text << "'";
}

TEST (PerformanceSectionModels, GlobalSectionFollowsTheProductNameAndFilesItsScaleOnItsOwnObject)
{
    ParameterModelSection root (nullptr, "sonavex");
    GlobalParameterModel global (&root, "sonavex");

    // The three set list paths leave the section's object with ".." and come down again through
    // the product name, so they lie on a neighbouring object. The other paths stay on the
    // section's own object.
    EXPECT_EQ (filed (global), (std::vector<std::string> {
                                   "Octave Shift @ Octave Shift", "Transpose @ Transpose", "Master Tune @ Master Tune",
                                   "HVT Hold Time @ HVT Hold Time", "Global Channel @ Global Channel", "Midi Clock Source @ Midi Clock Source",
                                   "Velocity Curve @ Velocity Curve", "Aftertouch Curve @ Aftertouch Curve", "Aftertouch Source @ Aftertouch Source",
                                   "Transpose Type @ Patch/Prog/Perf Transpose", "Set List @ ..|sonavex|Set List Select ~",
                                   "Set List Slot @ ..|sonavex|Set List Slot", "Set List Name @ ..|sonavex|Set List|Name ~",
                                   "Orrery Physics CC Assignment @ Orrery Physics CC Assignment" }));
    EXPECT_EQ (global.getHelpSectionName(), "GlobalSettings");
    EXPECT_EQ (global.getConnection ("Set List")->getDatabaseDataType(), 16);
    // "Set List" carries its own data type for the librarian but is selected through another
    // connection, "Set List Name".
    EXPECT_EQ (global.getConnection ("Set List")->getSelectionConnection(), global.getConnection ("Set List Name"));

    // Another product name addresses another object one level up.
    GlobalParameterModel other (&root, "other");
    // Entry 11, counted from 0, is "Set List Slot" in the list above. Filing a connection ahead of
    // it moves this index.
    EXPECT_EQ (other.getConnectionEntries()[11].paths[0], "..|other|Set List Slot");

    // The scale sits at ".", so its paths, such as "Scale List|0|Base Key", start from the same
    // object as those of the global section.
    EXPECT_EQ (subsectionsOf (global), (std::vector<std::string> { "Scale @ ." }));
    ASSERT_EQ (global.getSubsection ("Scale"), &global.getScaleModel());
    EXPECT_EQ (global.getSubsection ("Global Scale"), nullptr);
    EXPECT_EQ (global.getScaleModel().getHelpSectionName(), "ScaleGlobal");
    // The names count the scales from 1 and the paths from 0: "Scale 1 Key" lies in "Scale
    // List|0", and "Scale 2 Key" in "Scale List|1".
    EXPECT_EQ (filed (global.getScaleModel()), (std::vector<std::string> { "Use Global Scale @ Use Global Scale", "Scale Select @ Scale *",
                                                                           "Scale 1 Select @ Scale List|0|Scale Id ~",
                                                                           "Scale 1 Key @ Scale List|0|Base Key",
                                                                           "Scale 2 Select @ Scale List|1|Scale Id ~",
                                                                           "Scale 2 Key @ Scale List|1|Base Key" }));
    EXPECT_EQ (global.getScaleModel().getConnection ("Scale 2 Select")->getDatabaseDataType(), 8);
}

TEST (PerformanceSectionModels, PerformanceFilesItsScaleAndTheEqItsSixteenBands)
{
    ParameterModelSection root (nullptr, "sonavex");
    PerformanceParameterModel performance (&root);
    EqParameterModel eq (&performance);

    // The performance keeps its scale on a child called "Object", unlike the global section, which
    // uses ".". The name "Scale" is the same in both, and the first connection, "Use Performance
    // Scale", tells them apart.
    EXPECT_EQ (subsectionsOf (performance), (std::vector<std::string> { "Scale @ Object" }));
    EXPECT_EQ (performance.getScaleModel().getConnection ("Use Performance Scale")->getName(), "Use Performance Scale");
    EXPECT_EQ (performance.getScaleModel().getHelpSectionName(), "ScalePerformance");
    EXPECT_EQ (performance.getModulationMatrixModel().getParent(), &performance);

    EXPECT_EQ (eq.getHelpSectionName(), "PerformanceEQ");
    // Sixteen connections cover four bands: "Enable" and "Input Trim", then four for the low band,
    // three for each mid band and four for the high band. The mid bands file no "Type". "Low" is
    // "Band 1" and "High" is "Band 4".
    EXPECT_EQ (filed (eq), (std::vector<std::string> {
                               "Enable @ Enable", "Input Trim @ Input Trim * =", "Low Type @ Band 1|Type *", "Low Frequency @ Band 1|Frequency * =",
                               "Low Q @ Band 1|Q *", "Low Gain @ Band 1|Gain *", "Mid 1 Frequency @ Band 2|Frequency * =", "Mid 1 Q @ Band 2|Q *",
                               "Mid 1 Gain @ Band 2|Gain *", "Mid 2 Frequency @ Band 3|Frequency * =", "Mid 2 Q @ Band 3|Q *",
                               "Mid 2 Gain @ Band 3|Gain *", "High Type @ Band 4|Type *", "High Frequency @ Band 4|Frequency * =",
                               "High Q @ Band 4|Q *", "High Gain @ Band 4|Gain *" }));
}

TEST (PerformanceSectionModels, EachLevelAcceptsItsOwnSources)
{
    ParameterModelSection root (nullptr, "sonavex");
    PerformanceParameterModel performance (&root);
    // The parents form a chain from program to layer to performance. The order of construction
    // follows it, because each section is given the address of the one above.
    Layer layer (&performance, 0, "A:");
    Program program (&layer);
    ModKnobsParameterModel knobs (&performance, 3);

    auto& preTrim = *program.getEffectModel (0).getConnection ("Input Trim");
    // The answer depends on where the connection sits as well as on the source. Source 300 is
    // refused by the performance volume, by "Unison Detune" and by the first slot's input trim,
    // but accepted by the third slot's volume. Source 294 passes at that input trim and fails at
    // "Unison Detune", where 574 is still accepted and 575 is not.
    const struct
    {
        ParameterConnection* connection;
        int source;
        bool accepted;
    } cases[] {
        { performance.getConnection ("Volume"), 257, false },
        { performance.getConnection ("Volume"), 300, false },
        { performance.getConnection ("Volume"), 320, true },
        { performance.getConnection ("Volume"), 251, false },
        { layer.getConnection ("Layer Volume"), 320, true },
        { layer.getConnection ("Arpeg|Gate"), 257, false },
        { program.getConnection ("Unison Detune"), 294, false },
        { program.getConnection ("Unison Detune"), 300, false },
        { program.getConnection ("Unison Detune"), 574, true },
        { program.getConnection ("Unison Detune"), 575, false },
        { &preTrim, 294, true },
        { &preTrim, 300, false },
        { program.getEffectModel (2).getConnection ("Volume"), 300, true },
        { knobs.getConnection ("Mod Knob 1"), 1, false },
    };
    // The connection's name and the source go into the message, since one loop runs through cases
    // of every level.
    for (const auto& c : cases)
        EXPECT_EQ (c.connection->canModulateFrom (c.source), c.accepted) << c.connection->getName() << " " << c.source;
}
