// The effect algorithm models apart from any instrument, as a slot in typed mode builds them:
// which model serves which type, where their connections bind, what they show and reset to.

#include "common/Parameter/EffectAlgorithms/EffectAlgorithmModels.h"
#include "common/Parameter/EffectAlgorithms/EffectLfoParameterModel.h"
#include "common/Parameter/EffectAlgorithms/EffectValueTexts.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/ParameterConnection.h"

#include <gtest/gtest.h>

#include <set>

using namespace Corvane::Common;

namespace
{
/** The single path of a connection's entry in its section, or "?" when it is not filed there. */
juce::String pathOf (ParameterConnection& connection)
{
    // The entry is matched by the connection's address, not by its name. Its paths are relative to
    // the section that files it, so "EQ Band 4|Gain" yields just "Gain". Several paths would be
    // joined with semicolons and could not equal a single expected path.
    if (auto* section = connection.getSection())
        for (const auto& entry : section->getConnectionEntries())
            if (entry.connection == &connection)
                return entry.paths.joinIntoString (";");
    // Reached for a connection without a section as well as for one its section doesn't list.
    return "?";
}

/** The names of a section's filed connections, in order. */
juce::StringArray namesOf (const ParameterModelSection& section)
{
    // Keeps the filing order, which lets tests check positions such as "Enable" at 0 and "Wet/Dry"
    // at 1.
    juce::StringArray names;
    for (const auto& entry : section.getConnectionEntries())
        names.add (entry.connection->getName());
    return names;
}

/** A slot in typed mode with the model of each type it is asked for. */
struct TypedSlot
{
    // The root is declared before the slot because the slot takes it as its parent; members are
    // destroyed in reverse, so the slot goes first.
    ParameterModelSection root { nullptr, "Program" };
    EffectParameterModelBase slot { &root, "Typed", 1 };

    EffectAlgorithmParameterModelBase& model (const char* typeName)
    {
        // The check only records a failure with the type's name and doesn't end the test. The
        // result is dereferenced right after, so callers pass only types that have a model.
        auto* model = slot.algorithmModelFor (typeName);
        EXPECT_NE (model, nullptr) << typeName;
        return *model;
    }
};
} // namespace

// Walks the catalogue by type name and checks that the slot hands out a separate model for each
// entry, the same one when asked again, and that the models know their algorithm's name and their
// parent.
TEST (EffectAlgorithmModels, EveryCatalogueTypeHasOneHeldModelNamedByItsAlgorithm)
{
    TypedSlot typed;
    const auto types = juce::StringArray { "Black Chorus/Flanger", "Black Phase", "TQ-9 Rotary Speaker", "TQ-9 Vibrato/Chorus",
                                           "Decimator", "Early Reflections", "EP Chorus", "Graphic EQ", "Guitar Amp", "Harmonic Chorus",
                                           "L/C/R Delay", "Modern Chorus", "Modern Compressor", "Modern Phaser", "Multiband Mod. Delay",
                                           "Orange Phase", "Halcyra", "Parametric EQ", "Quillon Ensemble", "Red Compressor",
                                           "Reverse Delay", "Ring Modulator", "Small Phase", "Spring Reverb", "Stereo/Cross Delay",
                                           "Talking Modulator", "Tape Echo", "Tremolo", "Vintage Chorus", "Vintage/Custom Wah",
                                           "Vintage Distortion", "Vintage Flanger", "Pellin Wah", "Wave Shaper" };
    // The list must name as many types as the slot has models, so a type added to the catalogue
    // has to be added here too.
    ASSERT_EQ (types.size(), EffectParameterModelBase::numAlgorithmModels);

    // Holds addresses, so two types that shared a model would collapse into one entry and the size
    // check after the loop would fail.
    std::set<EffectAlgorithmParameterModelBase*> models;
    for (const auto& type : types)
    {
        auto& model = typed.model (type.toRawUTF8());
        EXPECT_EQ (model.getAlgorithmName(), type);
        EXPECT_EQ (model.getHelpSectionName(), type);
        EXPECT_EQ (model.getName(), "Algorithm");
        EXPECT_EQ (model.getParent(), &typed.slot);
        EXPECT_EQ (namesOf (model)[0], "Enable") << type;
        EXPECT_EQ (namesOf (model)[1], "Wet/Dry") << type;
        // Compares addresses: a second request has to return the model already held, not an equal
        // new one, or connections taken from the first would belong to another model.
        EXPECT_EQ (typed.slot.algorithmModelFor (type), &model) << "asked again, " << type;
        models.insert (&model);
    }
    EXPECT_EQ ((int) models.size(), types.size());

    // The second version of the phase shares the first one's model and its name.
    EXPECT_EQ (typed.slot.algorithmModelFor ("Orange Phase V2"), &typed.model ("Orange Phase"));
    // The model reports the name of the first version even when it is asked for by the name of the
    // second.
    EXPECT_EQ (typed.model ("Orange Phase V2").getAlgorithmName(), "Orange Phase");

    // Outside the catalogue's range of holders nothing is built.
    EXPECT_EQ (makeEffectAlgorithmModel (typed.slot, -1), nullptr);
    // Valid indices run from 0 to numAlgorithmModels - 1, so the count itself is the first one
    // past the end.
    EXPECT_EQ (makeEffectAlgorithmModel (typed.slot, EffectParameterModelBase::numAlgorithmModels), nullptr);
}

// Looks connections up by display name and compares the path they bind to. The two often differ:
// "Decimator" finds "Sample Rate" bound to "Sampling Freq", while a lookup of "Sampling Freq"
// finds nothing. Such pairs of rows prove that the lookup goes by name and not by path.
TEST (EffectAlgorithmModels, ConnectionsAreFoundByTheirNamesAndBindWhereTheirPathsSay)
{
    TypedSlot typed;
    // An empty path: the name (or path of sections and a name) finds nothing.
    const struct
    {
        const char* type;
        // Bars separate subsections from the connection's name, as in "Band 2|LFO|Frequency". The
        // match is exact: "Base Note Reverse " is found only with its trailing space, and the row
        // without it expects nothing.
        const char* lookup;
        // Relative to the section that holds the connection. A bar here is part of the object path
        // and not a subsection: "Rotor Speed" sits directly in its model yet binds to
        // "Rotary|Speed Switch".
        const char* path;
    } cases[] {
        { "Harmonic Chorus", "Delay", "Pre Delay" },
        { "Harmonic Chorus", "Pre Delay", "" },
        { "Harmonic Chorus", "LFO|Phase L", "Phase L" },
        { "TQ-9 Rotary Speaker", "Rotor Speed", "Rotary|Speed Switch" },
        { "TQ-9 Rotary Speaker", "Speed Switch", "" },
        { "TQ-9 Vibrato/Chorus", "Mix", "Custom Mix" },
        { "Guitar Amp", "EQ Band 4|Gain", "Gain" },
        { "Decimator", "Sample Rate", "Sampling Freq" },
        { "Decimator", "Sampling Freq", "" },
        { "Graphic EQ", "Band 3", "Band3 Gain" },
        { "L/C/R Delay", "Feedback", "Feedback C" },
        { "Modern Compressor", "Sidechain Monitor", "Side-Chain Monitor" },
        { "Modern Compressor", "Side-Chain Monitor", "" },
        { "Modern Phaser", "LFO Depth", "Depth" },
        { "Modern Phaser", "Depth", "" },
        { "Modern Phaser", "LFO|Step Base Note", "Step Base Note" },
        { "Multiband Mod. Delay", "Band 3|LFO Depth", "LFO Depth" },
        { "Multiband Mod. Delay", "Band 2|LFO|Frequency", "Frequency" },
        { "Multiband Mod. Delay", "Band 2|LFO|Waveform", "" },
        { "Halcyra", "Pre EQ 2|Gain", "Gain" },
        { "Halcyra", "Gain", "" },
        { "Parametric EQ", "Band 4|Type", "Type" },
        { "Parametric EQ", "Band 2|Type", "" },
        { "Reverse Delay", "Base Note Reverse ", "Reverse Base Note" },
        { "Reverse Delay", "Base Note Reverse", "" },
        { "Ring Modulator", "Oscillator Mode", "OSC Mode" },
        { "Ring Modulator", "LFO|Shape", "Shape" },
        { "Ring Modulator", "LFO|Phase L", "" },
        { "Spring Reverb", "Decay", "Spring Decay" },
        { "Spring Reverb", "Damping", "Damping" },
        { "Stereo/Cross Delay", "Delay Time", "" },
        { "Stereo/Cross Delay", "Right Channel|Delay Time", "Delay Time" },
        { "Talking Modulator", "Bottom-Top Sweep", "Manual Voice Control" },
        { "Talking Modulator", "Manual Voice Control", "" },
        { "Tremolo", "Depth", "Tremolo Depth" },
        { "Tremolo", "Tremolo Depth", "" },
        { "Tremolo", "LFO|Phase R", "Phase R" },
        { "Vintage Flanger", "LFO Reset Trigger Source", "LFO Reset Trigger|Trigger Source" },
        { "Vintage Chorus", "LFO|Frequency", "" },
        { "Vintage/Custom Wah", "Mode", "Mode" },
        { "Vintage/Custom Wah", "LFO|Phase L", "" },
        { "Pellin Wah", "Sweep Mode", "Mode" },
        { "Pellin Wah", "Mode", "" },
    };

    for (const auto& c : cases)
    {
        auto* connection = typed.model (c.type).getConnection (c.lookup);
        // A missing connection is recorded as a failure instead of ending the test, so one wrong
        // row doesn't hide the results of the rows after it.
        if (juce::String (c.path).isEmpty())
            EXPECT_EQ (connection, nullptr) << c.type << ": " << c.lookup;
        else if (connection == nullptr)
            ADD_FAILURE() << c.type << ": " << c.lookup << " not found";
        else
            EXPECT_EQ (pathOf (*connection), c.path) << c.type << ": " << c.lookup;
    }

    // The two channels and the four bands are separate sections, each below the object of its name.
    auto& delay = typed.model ("Stereo/Cross Delay");
    // Also fails if neither channel is found, as both lookups would then give null and compare
    // equal.
    EXPECT_NE (delay.getConnection ("Left Channel|Delay Time"), delay.getConnection ("Right Channel|Delay Time"));
    juce::StringArray bandPaths;
    for (const auto& entry : typed.model ("Guitar Amp").getSubsectionEntries())
    {
        // Collected in filing order, so the comparison after the loop checks the bands' number,
        // their order and their object names at once.
        bandPaths.add (entry.relativePath);
        EXPECT_EQ (entry.section->getHelpSectionName(), "GuitarAmpEqBand");
        EXPECT_EQ (entry.section->getName(), entry.relativePath);
    }
    EXPECT_EQ (bandPaths, juce::StringArray ({ "EQ Band 1", "EQ Band 2", "EQ Band 3", "EQ Band 4" }));
}

// Checks three traits of single connections: whether they can be modulated, whether they carry a
// default of their own, and which text they show for an index.
TEST (EffectAlgorithmModels, KindsDefaultsAndTextsFollowEachAlgorithm)
{
    TypedSlot typed;
    enum Default
    {
        // The connection has no default value of its own.
        none,
        // The connection has a default value of its own, whose amount isn't compared here.
        stored
    };
    const struct
    {
        const char* type;
        const char* name;
        bool modulatable;
        // Set per algorithm and not by name alone: "Input Trim" has a default in "Wave Shaper" but
        // none in "Early Reflections", "Halcyra" or "Vintage Distortion". It doesn't follow from
        // modulatable either, as the compressor's "Ratio" is modulatable without a default.
        Default reset;
    } cases[] {
        { "Black Chorus/Flanger", "Enable", false, none },
        { "Black Chorus/Flanger", "Input Trim", true, stored },
        { "Modern Chorus", "Input Trim", true, stored },
        { "Modern Chorus", "Low EQ Freq", false, none },
        { "TQ-9 Vibrato/Chorus", "Trim", true, stored },
        { "Early Reflections", "Input Trim", true, none },
        { "Graphic EQ", "Band 7", true, stored },
        { "Graphic EQ", "Type", false, none },
        { "Multiband Mod. Delay", "Band 1|Output Level", true, stored },
        { "Multiband Mod. Delay", "Band 1|Feedback Source", false, none },
        { "Reverse Delay", "Feedback", true, none },
        { "Modern Compressor", "Envelope Control Trim", true, stored },
        { "Modern Compressor", "Gain Adjust", true, stored },
        { "Modern Compressor", "Ratio", true, none },
        { "Red Compressor", "Sidechain HPF", true, stored },
        { "Parametric EQ", "Band 1|Frequency", true, stored },
        { "Parametric EQ", "Band 3|Q", true, stored },
        { "Parametric EQ", "Band 2|Enable", true, none },
        { "Halcyra", "Input Trim", true, none },
        { "Halcyra", "Pre EQ 1|Enable", true, none },
        { "Halcyra", "Reverb Time Seconds", false, none },
        { "Talking Modulator", "Input Trim", true, stored },
        { "Tape Echo", "Tap1 Sync", false, none },
        { "Vintage Distortion", "Input Trim", true, none },
        { "Wave Shaper", "Input Trim", true, stored },
        { "Wave Shaper", "Post HEQ Fc", false, none },
        { "Vintage/Custom Wah", "Output Level", true, stored },
        { "Vintage Flanger", "LFO Reset Trigger Threshold", false, none },
        { "Pellin Wah", "Sweep Mode", true, none },
    };
    for (const auto& c : cases)
    {
        auto* connection = typed.model (c.type).getConnection (c.name);
        // Ends the test on a missing connection because the checks below dereference it.
        ASSERT_NE (connection, nullptr) << c.type << ": " << c.name;
        EXPECT_EQ (connection->isModulatable(), c.modulatable) << c.type << ": " << c.name;
        EXPECT_TRUE (connection->isNumeric()) << c.type << ": " << c.name;
        EXPECT_EQ (connection->hasDefaultValue(), c.reset == stored) << c.type << ": " << c.name;
    }

    // Every connection of the black phase resets to the middle of its range.
    for (const auto& entry : typed.model ("Black Phase").getConnectionEntries())
        EXPECT_FALSE (entry.connection->hasDefaultValue()) << entry.connection->getName();

    // Texts of the list parameters: the list's entry, else empty; note values past the list "n/a".
    const struct
    {
        const char* type;
        const char* name;
        // Zero-based position in the list. "Sweep Mode" of "Modern Phaser" has three texts, so 2
        // gives "Manual" and 3 gives the empty text, whereas "Base Note C" answers 25 with "n/a".
        int index;
        const char* text;
    } texts[] {
        { "Black Phase", "Resonance Polarity", 0, "Positive" },
        { "Black Phase", "Resonance Polarity", 1, "Negative" },
        { "Black Phase", "Resonance Polarity", 2, "" },
        { "L/C/R Delay", "Tempo Sync", 1, "System" },
        { "L/C/R Delay", "Base Note C", 25, "n/a" },
        { "Modern Phaser", "Sweep Mode", 2, "Manual" },
        { "Modern Phaser", "Sweep Mode", 3, "" },
        { "Orange Phase", "Type", 1, "100" },
        { "Orange Phase", "Type", 2, "" },
        { "Parametric EQ", "Band 4|Type", 1, "Shelf" },
        { "Parametric EQ", "Band 4|Type", 3, "" },
        { "Stereo/Cross Delay", "Stereo/Cross", 2, "" },
        { "Stereo/Cross Delay", "Left Channel|Base Note", 30, "n/a" },
        { "Tape Echo", "Tap1 Sync", 3, "" },
        { "Reverse Delay", "Feedback Mode", 1, "Rev/Fwd" },
        { "Ring Modulator", "Oscillator Mode", 0, "MIDI Note" },
        { "Vintage/Custom Wah", "Sweep Mode", 0, "Auto-Wah" },
        { "Vintage/Custom Wah", "Sweep Mode", 2, "LFO" },
        { "Vintage/Custom Wah", "Sweep Mode", 3, "" },
        { "Vintage/Custom Wah", "Mode", 1, "Custom" },
        { "Pellin Wah", "Sweep Mode", 0, "Manual" },
        { "Pellin Wah", "Sweep Mode", 1, "Auto-Wah" },
        { "Pellin Wah", "Sweep Mode", 2, "" },
        { "Pellin Wah", "Auto Polarity", 1, "Negative" },
        { "Talking Modulator", "Bottom-Top Sweep", 10, "B 10:40 C" },
        { "Modern Chorus", "LFO|Tempo Sync", 2, "BPM" },
        { "Modern Chorus", "LFO|Base Note", 99, "n/a" },
    };
    for (const auto& t : texts)
    {
        auto* connection = typed.model (t.type).getConnection (t.name);
        ASSERT_NE (connection, nullptr) << t.type << ": " << t.name;
        // The same connection name can show different lists: "Sweep Mode" at 0 reads "Auto-Wah" in
        // the "Vintage/Custom Wah" but "Manual" in the "Pellin Wah".
        EXPECT_EQ (connection->getItemText (t.index, false), t.text) << t.type << ": " << t.name << " " << t.index;
    }
    // Unlike "Base Note C" or the channels' "Base Note", this connection has no text function at
    // all, so a lookup of its item text isn't part of the table above.
    EXPECT_FALSE (typed.model ("Reverse Delay").getConnection ("Base Note Reverse ")->hasItemTextFunction());
}

TEST (EffectAlgorithmModels, ConnectionsAcceptTheSlotsSourcesButWetDryAndTriggerSources)
{
    TypedSlot typed;
    auto& phaser = typed.model ("Modern Phaser");
    auto& delay = typed.model ("Multiband Mod. Delay");
    // The address of the slot's own list. The checks compare against it, so an equal copy held by
    // a model wouldn't pass.
    const auto* slotSources = &typed.slot.getAllowedSources();

    EXPECT_EQ (phaser.getAllowedModulationSources (*phaser.getConnection ("Wet/Dry")), nullptr);
    // Null means that the slot's sources aren't offered. The threshold below belongs to the same
    // trigger and does get them, so the exception covers the source and not the whole trigger
    // group.
    EXPECT_EQ (phaser.getAllowedModulationSources (*phaser.getConnection ("EG Trigger Source")), nullptr);
    EXPECT_EQ (phaser.getAllowedModulationSources (*phaser.getConnection ("EG Trigger Threshold")), slotSources);
    // A band's or an LFO's connection asks its way up to the algorithm.
    auto& bandLfoFrequency = *delay.getConnection ("Band 1|LFO|Frequency");
    // The question goes to the connection's own section, the LFO inside the band, which is two
    // levels below the algorithm and must still arrive at the slot's list.
    EXPECT_EQ (bandLfoFrequency.getSection()->getAllowedModulationSources (bandLfoFrequency), slotSources);
}

// Pairs each list with the text function made for it, and checks that the function returns the
// list's entries inside the range and the empty text just outside it at both ends.
TEST (EffectValueTexts, EveryListShowsNothingAtItsLengthOrBelowZero)
{
    using L = EffectValueList;
    const struct
    {
        L list;
        ParameterConnection::ItemTextFunction text;
        // Written out by hand rather than taken from the list, so an entry added or lost by
        // mistake is noticed.
        int length;
    } lists[] {
        { L::polarity, effectValueText<L::polarity>, 2 },
        { L::tempoSync, effectValueText<L::tempoSync>, 3 },
        { L::wahSweepMode, effectValueText<L::wahSweepMode>, 2 },
        { L::customWahSweepMode, effectValueText<L::customWahSweepMode>, 3 },
        { L::wahMode, effectValueText<L::wahMode>, 2 },
        { L::stereoCross, effectValueText<L::stereoCross>, 2 },
        { L::oscillatorMode, effectValueText<L::oscillatorMode>, 2 },
        { L::feedbackMode, effectValueText<L::feedbackMode>, 2 },
        { L::sweepMode, effectValueText<L::sweepMode>, 3 },
        { L::orangePhaseType, effectValueText<L::orangePhaseType>, 2 },
        { L::eqBandType, effectValueText<L::eqBandType>, 3 },
    };
    for (const auto& l : lists)
    {
        const auto& texts = effectValueTexts (l.list);
        // Has to hold before the loop, which indexes the texts up to the expected length.
        ASSERT_EQ (texts.size(), l.length) << (int) l.list;
        for (int i = 0; i < l.length; ++i)
        {
            // The connection argument is null because these texts depend on the index alone. The
            // last argument is true here and false in the range checks below, and neither changes
            // the outcome expected.
            EXPECT_EQ (l.text (nullptr, i, true), texts[i]);
            EXPECT_TRUE (texts[i].isNotEmpty());
        }
        // With the two texts of the polarity list, indices 0 and 1 are filled, while 2 and -1 give
        // the empty text.
        EXPECT_EQ (l.text (nullptr, l.length, false), "") << (int) l.list;
        EXPECT_EQ (l.text (nullptr, -1, false), "") << (int) l.list;
    }
}

TEST (EffectValueTexts, TheVoicePositionRunsFromBottomOverCenterToTop)
{
    // Below the center the numbers are the index and its distance to 50, so 10 gives "B 10:40 C".
    // Above it they are the distance from 50 and the distance to 100, so 60 gives "C 10:40 T". The
    // ends and the center have words of their own, and anything outside 0 to 100 is empty.
    const std::pair<int, const char*> cases[] {
        { 0, "Bottom" },  { 1, "B 1:49 C" },  { 10, "B 10:40 C" }, { 49, "B 49:1 C" }, { 50, "Center" },
        { 51, "C 1:49 T" }, { 60, "C 10:40 T" }, { 99, "C 49:1 T" }, { 100, "Top" },    { 101, "" },
        { -1, "" },
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ (voicePositionText (nullptr, index, false), text) << index;
}

// Builds the LFO section in each combination of its two options. Five connections are always
// filed, and each option adds a pair, which makes five, seven, seven or nine.
TEST (EffectLfoParameterModel, ItsOptionsFileFiveSevenOrNineConnections)
{
    ParameterModelSection holder (nullptr, "Algorithm");
    const juce::StringArray always { "Frequency", "Tempo Sync", "BPM", "Base Note", "Times" };
    const struct
    {
        bool waveform;
        bool phase;
        // The waveform pair comes before the phase pair when both are on, and both follow the five
        // fixed names.
        juce::StringArray added;
    } layouts[] {
        { false, false, {} },
        { true, false, { "Waveform", "Shape" } },
        { false, true, { "Phase L", "Phase R" } },
        { true, true, { "Waveform", "Shape", "Phase L", "Phase R" } },
    };
    for (const auto& layout : layouts)
    {
        // Built directly below a plain section, without a slot or an algorithm, so the layout
        // depends only on the two flags.
        EffectLfoParameterModel lfo (&holder, layout.waveform, layout.phase);
        auto expected = always;
        expected.addArray (layout.added);
        EXPECT_EQ (namesOf (lfo), expected) << layout.waveform << layout.phase;
        EXPECT_EQ (lfo.getName(), "LFO");
        EXPECT_EQ (lfo.getHelpSectionName(), "EffectLFO");
        EXPECT_EQ (lfo.getConnection ("Shape") != nullptr, layout.waveform);
        for (const auto& entry : lfo.getConnectionEntries())
        {
            // Each connection binds to a single path equal to its own name, directly in the LFO's
            // object.
            EXPECT_EQ (entry.paths, juce::StringArray (entry.connection->getName()));
            // "Tempo Sync" and "Waveform" are the two exceptions; "Shape", which arrives together
            // with "Waveform", can be modulated.
            EXPECT_EQ (entry.connection->isModulatable(), entry.connection->getName() != "Tempo Sync" && entry.connection->getName() != "Waveform");
            EXPECT_FALSE (entry.connection->hasDefaultValue());
        }
        EXPECT_EQ (lfo.getConnection ("Tempo Sync")->getItemText (2, false), "BPM");
        EXPECT_EQ (lfo.getConnection ("Tempo Sync")->getItemText (3, false), "");
        EXPECT_EQ (lfo.getConnection ("Base Note")->getItemText (25, false), "n/a");
    }

    // The phaser's LFO has all nine and its three steps, under a help section of its own.
    TypedSlot typed;
    auto* phaserLfo = typed.model ("Modern Phaser").getSubsection ("LFO");
    ASSERT_NE (phaserLfo, nullptr);
    // Five fixed connections, two for the waveform, two for the phase and three steps make twelve.
    EXPECT_EQ (phaserLfo->getConnectionEntries().size(), 12);
    EXPECT_EQ (phaserLfo->getHelpSectionName(), "ModernPhaserLfo");
    // Index 9 is the first place after the nine common connections, so the steps are filed behind
    // them and leave their positions unchanged.
    EXPECT_EQ (namesOf (*phaserLfo)[9], "LFO Step Frequency");
    EXPECT_EQ (typed.model ("Ring Modulator").getSubsection ("LFO")->getHelpSectionName(), "EffectLFO");
}
