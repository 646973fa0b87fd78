/*
 * Builds the shared lookup data: setting and filter texts, note values, the metadata character
 * set, LFO curves and colours. The three LFO shapes derive from one quadratic base curve, copied
 * forwards, backwards, or at every second point. Namespace-scope objects here are initialised from
 * top to bottom, so a table read by another's builder has to be defined above it. Several lists
 * are parallel and matched by index, so an entry added to one belongs at the same position in its
 * partner. The mutexes and the look-and-feel holder are instead created on first call.
 */
#include "common/Application/StartupTables.h"

#include <array>
#include <cmath>

namespace Corvane::Common
{
namespace
{
juce::StringArray makeNoteValueChoices()
{
    // Ascending by length, with a triplet two thirds and a dotted note one and a half times its
    // plain value: "1/32 T" is 1/48 of a whole note, so it precedes "1/64 dot" at 3/128.
    return { "1/32 T", "1/64 dot", "1/32", "1/16 T", "1/32 dot", "1/16", "1/8 T", "1/16 dot",
             "1/8", "1/4 T", "1/8 dot", "1/4", "1/2 T", "1/4 dot", "1/2", "Whole T",
             "1/2 dot", "Whole", "Breve T", "Whole dot", "Breve", "2x Breve T", "Breve dot", "2x Breve" };
}

juce::StringArray makeNoteValueNames()
{
    auto names = makeNoteValueChoices();
    // Shifts each index up by one: "1/4" is 11 in the choices but 12 here, so indices of the two
    // lists are not interchangeable.
    names.insert (0, "Off");
    return names;
}

juce::String makeAllowedMetadataCharacters()
{
    juce::String characters (" ");

    for (char c = 'A'; c <= 'Z'; ++c)
        characters << juce::String::charToString (c);

    for (char c = 'a'; c <= 'z'; ++c)
        characters << juce::String::charToString (c);

    for (char c = '0'; c <= '9'; ++c)
        characters << juce::String::charToString (c);

    // One space, 62 letters and digits and these 27 signs make 90. Of printable ASCII, only
    // backslash, caret, backtick and the two braces are left out.
    return characters + ":;\"!?,-.~/&'+<=>@#$%*()_[]|";
}

// The rising curve: within 0.0001 of -1 + 2 (k / 127)^2, with the stored rows where they differ.
std::array<float, 128> makeBaseCurve()
{
    std::array<float, 128> curve {};

    for (int k = 0; k < 128; ++k)
    {
        const double x = k / 127.0;
        curve[(size_t) k] = (float) (-1.0 + 2.0 * x * x);
    }

    const std::pair<int, float> storedRows[] = { { 0, -1.0f }, { 1, -0.9998779f }, { 2, -0.9995117f }, { 3, -0.9989013f },
                                                 { 8, -0.9920652f }, { 32, -0.8730430f }, { 64, -0.4921110f },
                                                 { 96, 0.1427351f }, { 126, 0.9686270f }, { 127, 1.0f } };

    // Has to follow the loop, which would otherwise overwrite these rows: at 64 the formula gives
    // about -0.492095, the stored row -0.492111.
    for (const auto& [index, value] : storedRows)
        curve[(size_t) index] = value;

    return curve;
}

// Must stay above the LFO shapes: built earlier, they would copy a still zeroed array.
const std::array<float, 128> baseCurve = makeBaseCurve();

LfoShape makeRising()
{
    LfoShape shape {};

    for (int k = 0; k < 128; ++k)
        shape[(size_t) k] = baseCurve[(size_t) k];

    // Repeats the end value, so interpolating past entry 127 holds the top instead of sliding back
    // to -1.
    shape[128] = shape[129] = 1.0f;
    return shape;
}

// The base curve reversed in time, not negated: it drops steeply from 1 and flattens out towards
// -1, with entry 64 at about -0.508.
LfoShape makeFalling()
{
    LfoShape shape {};

    for (int k = 0; k < 128; ++k)
        shape[(size_t) k] = baseCurve[(size_t) (127 - k)];

    shape[128] = shape[129] = -1.0f;
    return shape;
}

LfoShape makeTriangle()
{
    const auto falling = makeFalling();
    LfoShape shape {};

    for (int k = 0; k < 64; ++k)
        shape[(size_t) k] = baseCurve[(size_t) (2 * k)];

    // Set by hand because doubling 64 would index one past the base curve's last entry, 127.
    shape[64] = 1.0f;

    // Entry 65 reads falling[2] and entry 127 reads falling[126], which is -0.9998779, so the peak
    // is not repeated.
    for (int k = 65; k < 128; ++k)
        shape[(size_t) k] = falling[(size_t) (2 * (k - 64))];

    // Unlike the other two shapes, the extra entries wrap round: they equal entries 0 and 1, so
    // the cycle joins without a step.
    shape[128] = -1.0f;
    shape[129] = shape[1];
    return shape;
}
} // namespace

const juce::StringArray performanceSelectionOptions { "Double-click in list selects on synth", "Select in list also selects on synth",
                                                      "Use menu to select on synth" };
const juce::StringArray setListSelectionOptions { "Double-click in list opens editor",
                                                  "Double-click in list selects on synth and opens editor",
                                                  "Use menu to edit or select on synth" };
const juce::StringArray filterTypeNames { "Quillon", "Ostrane LP", "Ostrane HP", "2-pole LP", "2-pole HP", "2-pole BP",
                                          "2-pole BR", "4-pole LP", "4-pole HP", "4-pole BP", "4-pole BR", "Multi Filter" };
// Matched by position to filterTypeNames: "4-pole LP" is item 7 but has raw value 4.
const juce::Array<int> filterTypeValues { 6, 5, 10, 3, 8, 11, 13, 4, 9, 12, 14, 15 };
const juce::Array<int> thresholdModeValues { 1, 0 };
const juce::Array<int> processorTypeValues { 1, 2, 7, 3, 4, 5, 6 };
const juce::StringArray noteValueChoices = makeNoteValueChoices();
const juce::StringArray noteValueNames = makeNoteValueNames();
const juce::StringArray swingResolutionNames { "1/32 T", "1/32", "1/16 T", "1/16", "1/8 T", "1/8", "1/4 T", "1/4" };
const juce::StringArray librarianScopeNames { "All Data", "Performances", "Programs", "Wave Seqs",
                                              "WSeq Lanes", "Scales", "Effects", "Set Lists" };
// The numbers index soundObjectTypeNames: "Programs" gives 4, "Program". "WSeq Lanes" has -1, as
// lanes are split over types 13 to 15.
const juce::Array<int> librarianScopeTypes { -1, 5, 4, 9, -1, 8, 12, 16 };

// The position is the type number, so reordering or inserting would rename existing types.
const char* const soundObjectTypeNames[numSoundObjectTypeNames] = {
    "Unknown", "Sample", "Multisample", "Multisample Set", "Program", "Performance", "Arpeggio Pattern",
    "Piano Type", "Scale", "Wave Sequence", "Step Sequence", "Vector EG", "Effect", "Master Lane",
    "Timing Lane", "Value Lane", "Set List", "Motion Sequence", "Orrery Physics", "Wave Table"
};

const juce::String allowedMetadataCharacters = makeAllowedMetadataCharacters();

const LfoShape lfoShapeRising = makeRising();
const LfoShape lfoShapeFalling = makeFalling();
const LfoShape lfoShapeTriangle = makeTriangle();

const ShapeTables shapeCurveTables;

// Works out to red 42, green 122, blue 219.
const juce::Colour accentColour = brightenedColour (juce::Colour (0xff0060d4), 0.2f);
const juce::Colour colourBlack (0xff000000);
const juce::Colour colourGreen (0xff3c9a54);
const juce::Array<juce::Colour> vectorEnvelopePointColours { juce::Colour (0xff0060d4), juce::Colour (0xff3c9a54),
                                                             juce::Colour (0xffe0ce09), juce::Colour (0xffd48600) };
const juce::Colour vectorEnvelopeLineColour (0xff8f1300);

std::recursive_mutex& getRootBindingMutex()
{
    // Created on first call, which C++ makes thread-safe, so static initialisers elsewhere can use
    // it whatever their order.
    static std::recursive_mutex mutex;
    return mutex;
}

std::recursive_mutex& getContextCountMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::recursive_mutex& getLookAndFeelMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Returns the owner by reference, so assigning to it deletes the previous look-and-feel. No lock
// is taken here; callers hold getLookAndFeelMutex().
std::unique_ptr<juce::LookAndFeel>& getInstalledLookAndFeel()
{
    static std::unique_ptr<juce::LookAndFeel> installed;
    return installed;
}

juce::Colour brightenedColour (juce::Colour colour, float amount)
{
    // Shrinks the distance to 255: with amount 0.2, 212 lies 43 below, 43 / 1.2 is 35.83, and
    // 219.17 truncates to 219. Amounts from 0 up keep the result between c and 255, so the
    // narrowing cast cannot wrap.
    const auto brighten = [amount] (juce::uint8 c)
    { return (juce::uint8) (int) (255.0f - (255.0f - (float) c) / (1.0f + amount)); };

    return juce::Colour (brighten (colour.getRed()), brighten (colour.getGreen()), brighten (colour.getBlue()), colour.getAlpha());
}
} // namespace Corvane::Common
