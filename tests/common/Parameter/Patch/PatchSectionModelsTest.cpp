// The patch's section models on their own, unbound: what they file, their texts, their intensity
// wiring and the modulation sources they accept.

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/Patch/AdsrParameterModel.h"
#include "common/Parameter/Patch/AmpParameterModel.h"
#include "common/Parameter/Patch/FilterParameterModel.h"
#include "common/Parameter/Patch/KeyTrackParameterModel.h"
#include "common/Parameter/Patch/LfoParameterModel.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"
#include "common/Parameter/Patch/ModulationMatrixParameterModel.h"
#include "common/Parameter/Patch/OutputParameterModel.h"
#include "common/Parameter/Patch/PitchParameterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Corvane::Common;

namespace
{
/** The names of a section's connections in filing order. */
std::vector<std::string> namesOf (const ParameterModelSection& section)
{
    std::vector<std::string> names;
    for (const auto& entry : section.getConnectionEntries())
        names.push_back (entry.connection->getName().toStdString());
    return names;
}

/** "modulated <- intensity (source) label" for each intensity entry of a connection. */
std::vector<std::string> intensitiesOf (ParameterConnection& connection)
{
    // An entry reads like "LFO 719 ''": the intensity's name, its source id and the label in
    // quotes, so that an empty label still shows.
    std::vector<std::string> entries;
    for (const auto& entry : connection.getIntensityConnections())
        entries.push_back (entry.connection->getName().toStdString() + " " + std::to_string (entry.sourceId) + " '"
                           + entry.label.toStdString() + "'");
    return entries;
}
} // namespace

TEST (PatchSectionModels, EachSectionFilesItsConnectionsInOrderAtTheirPaths)
{
    ParameterModelSection root (nullptr, "Patch");
    // The last argument decides on "Trig At Note-On": false files it as the tenth connection, true
    // leaves the section with nine.
    AdsrParameterModel filterEnvelope (&root, "Filter Env", 711, false);
    AdsrParameterModel ampEnvelope (&root, "Amp Env", 831, true);
    AmpParameterModel amp (&root, 723, 707);
    OutputParameterModel output (&root, 731);
    PitchParameterModel pitch (&root, 727, 715);
    KeyTrackParameterModel keyTrack (&root, "Filter KT", 703);
    LfoParameterModel lfo (&root, "Pan LFO", 731);
    ModProcessorParameterModel processor (&root, "Mod Proc 1", 735);
    // The ids tie the sections together. The filter takes 719, 711 and 703 as the sources of its
    // LFO, envelope and key track, and 711 and 703 are the ids given to filterEnvelope and
    // keyTrack above. In the same way output and lfo share 731.
    FilterParameterModel filter (&root, 719, 711, 703);
    ModulationMatrixParameterModel matrix (&root);

    // The amp envelope alone lacks "Trig At Note-On".
    EXPECT_EQ (namesOf (filterEnvelope), (std::vector<std::string> { "Attack", "Attack Curve", "Decay", "Decay Curve", "Sustain", "Release",
                                                                      "Release Curve", "Trigger Source", "Trigger Threshold", "Trig At Note-On" }));
    EXPECT_EQ (ampEnvelope.getConnection ("Trig At Note-On"), nullptr);
    EXPECT_EQ (ampEnvelope.getConnectionEntries().size(), 9);
    EXPECT_NE (filterEnvelope.getConnection ("Trig At Note-On"), nullptr);

    // Section identities: name, base path, help section.
    const std::vector<std::tuple<ParameterModelSection*, const char*, const char*>> identities {
        { &filterEnvelope, "Filter Env", "ADSR" }, { &ampEnvelope, "Amp Env", "ADSR" },     { &amp, "Amp", "Amp" },
        { &output, "Output", "Output" },          { &pitch, "Pitch", "Pitch" },            { &keyTrack, "Filter KT", "Key Track" },
        { &lfo, "Pan LFO", "LFO" },               { &processor, "Mod Proc 1", "Mod Processor" }, { &filter, "Filter", "Filter" },
        { &matrix, "Modulation Matrix", "Modulation Matrix" },
    };
    for (const auto& [section, name, help] : identities)
    {
        // The name belongs to the instance and the help section to the kind of section: "Filter
        // Env" and "Amp Env" both lead to "ADSR".
        EXPECT_EQ (section->getName(), name);
        EXPECT_EQ (section->getHelpSectionName(), help) << name;
    }

    // The matrix files nothing in its constructor, and looking up an unknown name gives null.
    EXPECT_TRUE (matrix.getConnectionEntries().isEmpty());
    EXPECT_EQ (matrix.getConnection ("Level"), nullptr);
    EXPECT_EQ (matrix.getSubsection ("Amp"), nullptr);

    // Counts of the nine families: 201 for the patch's sections (three envelopes, four LFOs, two
    // key tracks, two processors).
    const auto count = [] (const ParameterModelSection& s) { return (int) s.getConnectionEntries().size(); };
    // One instance of each kind is built and its count multiplied by how often the patch has it.
    // The envelopes, for example, give 2 * 10 + 9 = 29. A connection added to the LFO section
    // therefore raises the sum by four.
    EXPECT_EQ (count (pitch) + count (filter) + count (amp) + count (output) + 2 * count (filterEnvelope) + count (ampEnvelope) + 4 * count (lfo)
                   + 2 * count (keyTrack) + 2 * count (processor),
               201);

    // These paths are relative to the object of the section that files them. Within one section
    // they can start at different places: the processor's "Type" lies below "Processors|0", while
    // its "Input" is "Source" on the section's own object.
    const std::vector<std::pair<ParameterConnection*, const char*>> paths {
        { output.getConnection ("Pan LFO"), "Pan|0|Intensity" },
        { pitch.getConnection ("Tune Vel->Env"), "Tune EG Modulation|Intensity Modulations|0|Intensity" },
        { filter.getConnection ("Vel->Env"), "Object|Frequency EG Modulation|Intensity Modulations|0|Intensity" },
        { filter.getConnection ("Multi Filter Xfade"), "Object|Crossfade" },
        { processor.getConnection ("Type"), "Processors|0|Type" },
        { processor.getConnection ("Input"), "Source" },
        { processor.getConnection ("Note On Only"), "Processors|0|Object|Control at Note-On Only" },
        { lfo.getConnection ("Note Length Mult"), "MIDI Sync|Note Length Multiplier" },
        { ampEnvelope.getConnection ("Trigger Threshold"), "Trigger|Trigger Threshold" },
    };
    for (const auto& [connection, path] : paths)
    {
        ASSERT_NE (connection, nullptr) << path;
        const auto& entries = connection->getSection()->getConnectionEntries();
        // The entry is found by the connection's address, because the path is stored in the
        // section's entry. The capture copies connection under a new name, as a structured binding
        // cannot be captured directly before C++20.
        const auto at = std::find_if (entries.begin(), entries.end(), [c = connection] (const auto& e) { return e.connection == c; });
        ASSERT_NE (at, entries.end());
        // Only the first path is compared, which is the connection's own target. Linked paths
        // would follow it.
        EXPECT_EQ (at->paths[0], path);
    }
}

TEST (PatchSectionModels, ItemTextsOfCurvesFilterTypesCutoffAndNoteLengths)
{
    ParameterModelSection root (nullptr, "Patch");
    AdsrParameterModel envelope (&root, "Pitch Env", 715, false);
    FilterParameterModel filter (&root, 719, 711, 703);
    LfoParameterModel lfo (&root, "Filter LFO", 719);

    auto& attackCurve = *envelope.getConnection ("Attack Curve");
    auto& filterType = *filter.getConnection ("Filter Type");
    auto& cutoff = *filter.getConnection ("Cutoff");
    auto& noteLength = *lfo.getConnection ("Note Length");
    // The unit appears only when it is asked for: 1380 gives "+13.80 st" with it and "+13.80"
    // without.
    cutoff.setUnitText ("st");

    struct Case
    {
        ParameterConnection& connection;
        int index;
        bool withUnit;
        const char* text;
    };
    // Cutoff items are hundredths, with a sign for everything but zero: 1380 is "+13.80", -50 is
    // "-0.50" and 0 is "0.00". In the lists of names, an index one past the end gives "n/a", as 12
    // does for the twelve filter types and 25 for the note lengths, while -1 gives an empty text.
    const Case cases[] {
        { attackCurve, 0, false, "0" },    { attackCurve, 10, true, "10" },      { attackCurve, 3, false, "3" },
        { filterType, 0, false, "Quillon" }, { filterType, 11, false, "Multi Filter" }, { filterType, 12, false, "n/a" },
        { filterType, -1, false, "" },     { cutoff, 1380, false, "+13.80" },    { cutoff, 0, false, "0.00" },
        { cutoff, -50, false, "-0.50" },   { cutoff, 1380, true, "+13.80 st" },  { noteLength, 0, false, "Off" },
        { noteLength, 24, false, "2x Breve" }, { noteLength, 25, false, "n/a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.connection.getItemText (c.index, c.withUnit), c.text) << c.connection.getName() << " " << c.index;

    // A cutoff with no unit of its own still gets the blank.
    cutoff.setUnitText ({});
    // Only the start of the text is fixed here: the number and the blank after it.
    EXPECT_TRUE (cutoff.getItemText (-50, true).startsWith ("-0.50 "));
    // Resonance shows no unit: its unit is one blank.
    EXPECT_EQ (filter.getConnection ("Resonance")->getUnitText(), " ");
    // The display counts as unipolar even though the item texts go below zero.
    EXPECT_TRUE (cutoff.isUnipolarDisplay());
}

TEST (PatchSectionModels, IndexMapsOfFilterTypeProcessorTypeThresholdModesAndPortamento)
{
    ParameterModelSection root (nullptr, "Patch");
    FilterParameterModel filter (&root, 719, 711, 703);
    ModProcessorParameterModel processor (&root, "Mod Proc 2", 739);
    PitchParameterModel pitch (&root, 727, 715);

    // Position i holds the raw value that item i must map to. Filter types are neither in order
    // nor without gaps: item 0, "Quillon", is raw 6, item 11, "Multi Filter", is raw 15, and 7
    // does not occur. An item index must therefore not be written as a raw value without mapIndex.
    // The two processor modes are swapped, and the portamento type maps to itself.
    const std::vector<std::tuple<const char*, ParameterConnection*, std::vector<int>>> maps {
        { "Filter Type", filter.getConnection ("Filter Type"), { 6, 5, 10, 3, 8, 11, 13, 4, 9, 12, 14, 15 } },
        { "Below Mode", processor.getConnection ("Below Mode"), { 1, 0 } },
        { "Above Mode", processor.getConnection ("Above Mode"), { 1, 0 } },
        { "Portamento Type", pitch.getConnection ("Portamento Type"), { 0, 1 } },
    };
    for (const auto& [name, connection, values] : maps)
    {
        // The range includes both ends, so twelve filter types give 0 to 11.
        EXPECT_EQ (connection->getIndexRange(), std::make_pair (0, (int) values.size() - 1)) << name;
        for (int i = 0; i < (int) values.size(); ++i)
            EXPECT_EQ (connection->mapIndex (i), values[(size_t) i]) << name << " item " << i;
    }
}

TEST (PatchSectionModels, IntensityConnectionsAndTheirLabels)
{
    ParameterModelSection root (nullptr, "Patch");
    FilterParameterModel filter (&root, 719, 711, 703);
    AmpParameterModel amp (&root, 723, 707);
    PitchParameterModel pitch (&root, 727, 715);
    OutputParameterModel output (&root, 731);

    // The order is part of the expectation. "Vel->Env" is the one entry with a label of its own,
    // and its source is 253, which is not among the ids passed to the constructor.
    EXPECT_EQ (intensitiesOf (*filter.getConnection ("Cutoff")),
               (std::vector<std::string> { "LFO 719 ''", "Envelope 711 ''", "Key Track 703 ''", "Vel->Env 253 'Velocity -> Filter Env'" }));
    EXPECT_EQ (intensitiesOf (*amp.getConnection ("Level")), (std::vector<std::string> { "LFO 723 ''", "Key Track 707 ''" }));
    EXPECT_EQ (intensitiesOf (*pitch.getConnection ("Tune")), (std::vector<std::string> { "Tune LFO 727 ''", "Tune Envelope 715 ''" }));
    EXPECT_EQ (intensitiesOf (*output.getConnection ("Pan")), (std::vector<std::string> { "Pan LFO 731 ''" }));

    // The fixed modulations know what they modulate; the velocity amounts do not.
    const std::vector<std::tuple<ParameterConnection*, ParameterConnection*, int>> parents {
        { filter.getConnection ("LFO"), filter.getConnection ("Cutoff"), 719 },
        { filter.getConnection ("Envelope"), filter.getConnection ("Cutoff"), 711 },
        { filter.getConnection ("Key Track"), filter.getConnection ("Cutoff"), 703 },
        { filter.getConnection ("Vel->Env"), nullptr, 0 },
        { amp.getConnection ("Key Track"), amp.getConnection ("Level"), 707 },
        { pitch.getConnection ("Tune Envelope"), pitch.getConnection ("Tune"), 715 },
        { pitch.getConnection ("Tune Vel->Env"), nullptr, 0 },
        { output.getConnection ("Pan LFO"), output.getConnection ("Pan"), 731 },
    };
    // This checks the opposite direction, from the intensity to what it modulates. The two
    // directions need not agree: "Vel->Env" is listed under "Cutoff" above, yet its parent is null
    // and its source 0.
    for (const auto& [intensity, modulated, source] : parents)
    {
        EXPECT_EQ (intensity->getParentConnection(), modulated) << intensity->getName();
        EXPECT_EQ (intensity->getModulationSource(), source) << intensity->getName();
    }
}

TEST (PatchSectionModels, TheLfoWaveformAcceptsOnlyItsOwnSetOfSources)
{
    ParameterModelSection root (nullptr, "Patch");
    LfoParameterModel lfo (&root, "Amp LFO", 723);
    auto& waveform = *lfo.getConnection ("Waveform");

    // The ids sit on the borders of the accepted set: 255 passes and 256 fails, 258 fails and 259
    // passes, 292 passes and 293 fails, 301 fails and 302 passes, 701 passes and 702 fails. Moving
    // a border by one breaks a check in one of the two loops.
    for (const auto source : { 0, 255, 259, 292, 302, 701 })
        EXPECT_TRUE (waveform.canModulateFrom (source)) << source;
    for (const auto source : { 256, 258, 293, 301, 702 })
        EXPECT_FALSE (waveform.canModulateFrom (source)) << source;

    // The other connections ask the section, which here has no set above it.
    EXPECT_TRUE (lfo.getConnection ("Frequency")->canModulateFrom (702));
    // The names come from a static function, so a list can be filled without an LFO section.
    EXPECT_EQ (LfoParameterModel::getWaveformNames().size(), 19);
}
