/*
 * Supplies effect selectors with their choices, the captions of the three quick-edit controls, and
 * the way back from an effect name to its group. The constants here are the source:
 * getEffectTypeTable copies them into the one shared table, and the find functions then read
 * whichever table they are given. Until that copy has run the shared table is empty, so a group
 * lookup gives 0 and a label lookup gives "n/a". Labels and selector entries are joined by name
 * alone, so a name must be spelled the same, byte for byte, in both places.
 */
#include "Catalogue/Tables/EffectTypeTable.h"

#include <algorithm>
#include <array>

namespace Corvane
{
namespace
{
// A UUID does not identify one entry: "Compressor (All)" and "Modern Compressor" carry the same
// one and so stand for the same factory record.
const std::vector<EffectTypeEntry> preEffects {
    { "Compressor (All)", "53860f51-f78a-11f1-a344-17383d9c1724" },
    { "EQ (All)", "5386088f-f78a-11f1-89a7-f3a752e6b438" },
    { "Decimator", "53860c66-f78a-11f1-8317-a7a36513270e" },
    { "Graphic EQ", "53860cf0-f78a-11f1-a24b-d33f128b2f33" },
    { "Guitar Amp", "53860d59-f78a-11f1-a54c-5d9d1818e811" },
    { "Modern Compressor", "53860f51-f78a-11f1-a344-17383d9c1724" },
    { "Parametric EQ", "53860e03-f78a-11f1-a079-e9e20ed90475" },
    { "Red Compressor", "53860e6f-f78a-11f1-8580-099936f675cc" },
    { "Ring Modulator", "53860ed1-f78a-11f1-8478-6b0d6f03675a" },
    { "Tremolo", "53860fcc-f78a-11f1-b4eb-0f216cad4a26" },
    { "Wave Shaper", "53861031-f78a-11f1-bca3-1fb190c192cf" },
};

// Three categories repeat the UUID of a single type: Flanger that of "Vintage Flanger", Phaser
// that of "Modern Phaser" and Wah that of "Pellin Wah". The two lines of such a pair have to
// change together to stay in step.
const std::vector<EffectTypeEntry> modEffects {
    { "Chorus (All)", "53861090-f78a-11f1-a827-a17039263059" },
    { "Flanger (All)", "5386171b-f78a-11f1-853d-3f7dc7a2ea20" },
    { "Phaser (All)", "5386140a-f78a-11f1-97d5-3118a38fd547" },
    { "Wah (All)", "538617ca-f78a-11f1-95fb-e1097ebff206" },
    { "Black Chorus/Flanger", "538610e9-f78a-11f1-83f5-f39d953f48f1" },
    { "Black Phase", "53861144-f78a-11f1-9963-95e693bd04cf" },
    { "TQ-9 Vibrato/Chorus", "5386119c-f78a-11f1-8e26-f9eb0cb1e29c" },
    { "EP Chorus", "538611f2-f78a-11f1-b6f1-8f810becd7b0" },
    { "Harmonic Chorus", "5386124d-f78a-11f1-9ad3-4b232217bead" },
    { "Modern Chorus", "538612a4-f78a-11f1-8789-8b6a24ede6a4" },
    { "Modern Phaser", "5386140a-f78a-11f1-97d5-3118a38fd547" },
    { "Orange Phase", "538612fe-f78a-11f1-a3db-4ff892276658" },
    { "Quillon Ensemble", "53861357-f78a-11f1-8b91-af97d0eda82f" },
    { "Small Phase", "538613b0-f78a-11f1-a48e-95e31a61dbe2" },
    { "Talking Modulator", "53861462-f78a-11f1-ad93-8d3818f135d2" },
    { "Vintage Chorus", "538614b8-f78a-11f1-83d0-917a1012f037" },
    { "Vintage Flanger", "5386171b-f78a-11f1-853d-3f7dc7a2ea20" },
    { "Vintage/Custom Wah", "53861510-f78a-11f1-9fc5-35b99e7769b1" },
    { "Pellin Wah", "538617ca-f78a-11f1-95fb-e1097ebff206" },
};

const std::vector<EffectTypeEntry> delayEffects {
    { "Delay (All)", "53861568-f78a-11f1-9b5d-891eae2eb154" },
    { "L/C/R Delay", "538615be-f78a-11f1-9dcc-516bc6f87718" },
    { "Multiband Mod. Delay", "53861617-f78a-11f1-9d00-ed6695e761d1" },
    { "Reverse Delay", "5386166f-f78a-11f1-8fe6-4dbd5c90a958" },
    { "Stereo/Cross Delay", "538616c4-f78a-11f1-acbc-2f05cb5c7427" },
    { "Tape Echo", "53861772-f78a-11f1-a19c-4ddd930d6eaf" },
};

const std::vector<EffectTypeEntry> reverbEffects {
    { "Reverb (All)", "53861820-f78a-11f1-926d-73e6babced20" },
    { "Early Reflections", "53861876-f78a-11f1-84af-fbec9be4bcfc" },
    { "Halcyra", "538618ce-f78a-11f1-9ac2-830e1e398f10" },
};

struct LabelRow
{
    const char* name;
    const char* edit1;
    const char* edit2;
    const char* edit3;
};

// Holds one row per single effect type plus "Off"; the "(All)" categories have none. The array
// size must equal the number of rows, because a surplus element would have a null name, which must
// not be turned into the string_view that setEditLabels takes.
constexpr std::array<LabelRow, 32> labelRows { {
    { "Decimator", "Sample Rate", "LFO>SmpRate", "Timbre" },
    { "Graphic EQ", "High Bands", "Mid Bands", "Low Bands" },
    { "Guitar Amp", "Drive", "Treble Tone", "Mid/Bass" },
    { "Modern Compressor", "Amt/Ratio", "Threshold", "Atk/Release" },
    { "Parametric EQ", "Gain", "Frequency", "Q" },
    { "Red Compressor", "Sensitivity", "Attack", "Side HPF On" },
    { "Ring Modulator", "Frequency", "LFO Depth", "LFO Speed" },
    { "Tremolo", "Depth", "Speed", "Style/Env" },
    { "Wave Shaper", "Scale", "Pre LPF", "Tone" },
    { "Black Chorus/Flanger", "Depth", "Speed", "Intensity" },
    { "Black Phase", "Depth", "Speed", "Timbre" },
    { "TQ-9 Vibrato/Chorus", "Vib/Chor Mix", "Depth", "Speed" },
    { "EP Chorus", "Depth", "Speed", "(None)" },
    { "Harmonic Chorus", "Depth", "Speed", "Timbre/Dly" },
    { "Modern Chorus", "Depth", "Speed", "Delay" },
    { "Modern Phaser", "Depth", "Speed", "Timbre" },
    { "Orange Phase", "Depth", "Speed", "Timbre" },
    { "Quillon Ensemble", "Depth", "(None)", "(None)" },
    { "Small Phase", "Speed", "Color On/Off", "(None)" },
    { "Talking Modulator", "Speed/Sweep", "Resonance", "Timbre" },
    { "Vintage Chorus", "Depth", "Speed", "LFO Offset" },
    { "Vintage Flanger", "Depth", "Speed", "Timbre" },
    { "Vintage/Custom Wah", "Sensitivity", "Speed", "Timbre" },
    { "Pellin Wah", "Sensitivity", "Auto Speed", "Timbre" },
    { "L/C/R Delay", "Time", "Feedback", "Timbre" },
    { "Multiband Mod. Delay", "Time", "Feedback", "Timbre" },
    { "Reverse Delay", "Reverse Time", "Delay Time", "Fdbk/Timbre" },
    { "Stereo/Cross Delay", "Time", "Feedback", "Timbre" },
    { "Tape Echo", "Time", "Feedback", "Timbre" },
    { "Early Reflections", "Time", "Pre-Delay", "Timbre" },
    { "Halcyra", "Size", "Time", "Timbre" },
    { "Off", "n/a", "n/a", "n/a" },
} };

// Answered when "Off" is missing, i.e. before the table has been filled.
const EffectEditLabels offLabels { "n/a", "n/a", "n/a" };

// Used as a set of characters, not as a suffix to match: a name ending in "l", "A", a bracket or a
// space would lose those characters too.
constexpr std::string_view allSuffixCharacters = " (All)";
} // namespace

// Stores the three pointers, not copies of the texts, so the texts must outlive the table; the
// string literals of labelRows do. The name itself is copied into the key.
void EffectTypeTable::setEditLabels (std::string_view effectName, const char* edit1, const char* edit2, const char* edit3)
{
    // The map's transparent comparator lets this search run on the string_view, so a std::string
    // is built only for a new name.
    auto found = editLabels.find (effectName);
    if (found == editLabels.end())
        found = editLabels.emplace (std::string (effectName), EffectEditLabels {}).first;

    found->second = { edit1, edit2, edit3 };
}

EffectTypeTable& EffectTypeTable::getInstance()
{
    static EffectTypeTable table;
    return table;
}

namespace
{
// Constructs the (empty) table during static initialisation, as every other constant table.
[[maybe_unused]] EffectTypeTable& emptyAtStartUp = EffectTypeTable::getInstance();
} // namespace

// Copies from vectors that are themselves set up during static initialisation, so call it after
// that phase, not from another source file's static initialiser.
void getEffectTypeTable()
{
    auto& table = EffectTypeTable::getInstance();
    // The position in this array becomes the EffectGroup value, so the order must stay Pre FX, Mod
    // FX, Delay, Reverb.
    const std::array<const std::vector<EffectTypeEntry>*, 4> sources { &preEffects, &modEffects, &delayEffects, &reverbEffects };

    table.groups.resize (sources.size());
    for (std::size_t group = 0; group < sources.size(); ++group)
    {
        // Refilling replaces the entries, so references to elements of a group do not survive a
        // second call. Label records do, since they are overwritten in place and never erased
        // here.
        table.groups[group].clear();
        table.groups[group] = *sources[group];
    }

    for (const auto& row : labelRows)
        table.setEditLabels (row.name, row.edit1, row.edit2, row.edit3);
}

// The name is matched untrimmed, so "Tape Echo" finds its own row while "Chorus (All)" falls
// through to the labels of "Off". The reference answered points into the given table or at
// offLabels, and must not be used after that table is gone.
const EffectEditLabels& findEffectTypeByName (const EffectTypeTable& table, std::string_view effectName)
{
    if (const auto found = table.editLabels.find (effectName); found != table.editLabels.end())
        return found->second;

    if (const auto off = table.editLabels.find (std::string_view ("Off")); off != table.editLabels.end())
        return off->second;

    return offLabels;
}

EffectGroup findEffectGroupByName (const EffectTypeTable& table, std::string_view name)
{
    // Keeps the result within 0 to 3 and copes with a table that has not been filled, where the
    // loop does not run at all.
    const auto groupCount = std::min<std::size_t> (table.groups.size(), 4);

    // Only the entry's name is trimmed, not the argument: "Delay" matches "Delay (All)" and gives
    // 2, whereas the full text "Delay (All)" matches nothing and gives 0.
    for (std::size_t group = 0; group < groupCount; ++group)
        for (const auto& entry : table.groups[group])
            if (trimAllSuffix (entry.name) == name)
                return static_cast<EffectGroup> (group);

    // The same value as a real hit in Pre FX, so a caller can't tell an unknown name from a member
    // of group 0.
    return 0;
}

std::string trimAllSuffix (std::string_view text)
{
    // For "EQ (All)" the last character outside the set is the "Q" at index 1, so two characters
    // are kept and the result is "EQ".
    const auto lastKept = text.find_last_not_of (allSuffixCharacters);
    // Reached by an empty text and by one such as "All", whose characters all belong to the set.
    if (lastKept == std::string_view::npos)
        return std::string (text);

    return std::string (text.substr (0, lastKept + 1));
}
} // namespace Corvane
