/*
 * Describes the filter section in static tables and supplies the texts for its type and cutoff. On
 * construction the rows, the intensity links and the three source ids go to the ConnectionTable;
 * createHostParameters later gives that table the host rows. Names tie the tables together, while
 * paths, with "|" between their levels, lead to the values in the patch. The section also follows
 * the modulation list of the envelope intensity, because one connection points at that list's
 * first entry.
 */
#include "common/Parameter/Patch/FilterParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/ParameterConnection.h"

#include <array>
#include <cstdio>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// The velocity's modulation source.
constexpr int velocitySourceId = 253;

// Every path except that of "Filter Type" starts at "Object", the part that changes with the type.
// "Vel->Env" lies deeper than "Envelope": it is the intensity of modulation 0 on the envelope's
// own intensity.
const std::array<ConnectionRow, 24> rows { {
    { .name = "Filter Type", .path = "Type", .indexMap = &filterTypeValues, .itemText = FilterParameterModel::filterTypeText },
    { .name = "Cutoff", .path = "Object|Frequency", .kind = modulatable, .defaultValue = floatDefault (138.0f),
      .itemText = FilterParameterModel::cutoffText, .unipolarDisplay = true },
    { .name = "LFO", .path = "Object|Frequency LFO Modulation|Intensity", .kind = modulatable },
    { .name = "Envelope", .path = "Object|Frequency EG Modulation|Intensity", .kind = modulatable },
    { .name = "Key Track", .path = "Object|Frequency Key Track Modulation|Intensity", .kind = modulatable },
    { .name = "Vel->Env", .path = "Object|Frequency EG Modulation|Intensity Modulations|0|Intensity" },
    { .name = "Resonance", .path = "Object|Resonance", .kind = modulatable, .defaultValue = floatDefault (0.0f), .unitText = " " },
    { .name = "Bass", .path = "Object|Resonance Bass" },
    { .name = "Gain", .path = "Object|Gain" },
    { .name = "Resonance Type", .path = "Object|Resonance Type" },
    { .name = "Input Trim", .path = "Object|Input Trim", .kind = modulatable, .defaultValue = floatDefault (100.0f) },
    { .name = "Output Level", .path = "Object|Output Level", .kind = modulatable, .defaultValue = floatDefault (100.0f) },
    { .name = "Multi Filter Mode 1", .path = "Object|Mode 1" },
    { .name = "Multi Filter Mode 2", .path = "Object|Mode 2" },
    { .name = "Multi Filter Preset", .path = "Object|Preset" },
    { .name = "Multi Filter Xfade", .path = "Object|Crossfade", .kind = modulatable },
    { .name = "Manual 1 LP", .path = "Object|Manual 1 LP", .kind = modulatable },
    { .name = "Manual 1 HP", .path = "Object|Manual 1 HP", .kind = modulatable },
    { .name = "Manual 1 BP", .path = "Object|Manual 1 BP", .kind = modulatable },
    { .name = "Manual 1 Dry", .path = "Object|Manual 1 Dry", .kind = modulatable },
    { .name = "Manual 2 LP", .path = "Object|Manual 2 LP", .kind = modulatable },
    { .name = "Manual 2 HP", .path = "Object|Manual 2 HP", .kind = modulatable },
    { .name = "Manual 2 BP", .path = "Object|Manual 2 BP", .kind = modulatable },
    { .name = "Manual 2 Dry", .path = "Object|Manual 2 Dry", .kind = modulatable },
} };

// Source 0 is the filter LFO, 1 the filter envelope, 2 the filter key track.
const std::array<IntensityRow, 4> intensities { {
    { .modulated = "Cutoff", .intensity = "LFO", .sourceIndex = 0 },
    { .modulated = "Cutoff", .intensity = "Envelope", .sourceIndex = 1 },
    { .modulated = "Cutoff", .intensity = "Key Track", .sourceIndex = 2 },
    { .modulated = "Cutoff", .intensity = "Vel->Env", .fixedSourceId = velocitySourceId, .label = "Velocity -> Filter Env", .linksParent = false },
} };

using K = HostParameterKind;

const juce::StringArray bassNames { "Full", "Tight" };
const juce::StringArray gainNames { "High", "Normal" };
const juce::StringArray resonanceTypeNames { "Standard", "High" };

// 22 of the 24 connections appear here; "Filter Type" and "Multi Filter Preset" get no host
// parameter. The numbers are low end, high end and default. Choice rows hold 0.0 to 1.0 even with
// 22 routing names, so that pair is not an index range. The order differs from that of the
// connection rows, so compare the two by name and not by position.
const std::array<HostParameterRow, 22>& getHostParameters()
{
    static const std::array<HostParameterRow, 22> hostParameters { {
        { "Cutoff", K::real, 8.0f, 136.0f, 136.0f },
        { "Envelope", K::real, -100.0f, 100.0f, 0.0f },
        { "Vel->Env", K::real, -100.0f, 100.0f, 0.0f },
        { "LFO", K::real, -100.0f, 100.0f, 0.0f },
        { "Key Track", K::real, -100.0f, 100.0f, 0.0f },
        { "Resonance", K::real, 0.0f, 100.0f, 0.0f },
        { "Bass", K::choice, 0.0f, 1.0f, 0.0f, &bassNames },
        { "Gain", K::choice, 0.0f, 1.0f, 1.0f, &gainNames },
        { "Resonance Type", K::choice, 0.0f, 1.0f, 0.0f, &resonanceTypeNames },
        { "Input Trim", K::real, 0.0f, 100.0f, 100.0f },
        { "Output Level", K::real, 0.0f, 100.0f, 100.0f },
        { "Multi Filter Mode 1", K::choice, 0.0f, 1.0f, 0.0f, &FilterParameterModel::getMultiFilterRoutingNames() },
        { "Multi Filter Mode 2", K::choice, 0.0f, 1.0f, 0.0f, &FilterParameterModel::getMultiFilterRoutingNames() },
        { "Multi Filter Xfade", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 1 LP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 1 HP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 1 BP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 1 Dry", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 2 LP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 2 HP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 2 BP", K::real, 0.0f, 100.0f, 0.0f },
        { "Manual 2 Dry", K::real, 0.0f, 100.0f, 0.0f },
    } };
    return hostParameters;
}
} // namespace

// The position of a text is the routing's index: "Low Pass" is 0 and "Manual" 21, and a text
// inserted in the middle renumbers those after it. The list is a function static, so the address
// kept in the host parameter rows stays valid for as long as they are used.
const juce::StringArray& FilterParameterModel::getMultiFilterRoutingNames()
{
    static const juce::StringArray names { "Low Pass", "High Pass", "Band Pass", "Band Reject", "LP+BP",     "LP-BP",     "LP-HP",     "BP+HP",
                                           "BP-HP",    "Dry+LP",    "Dry-LP",    "Dry+BP",      "Dry-BP",    "Dry+LP-HP", "Dry+LP-BP", "Dry+BP-LP",
                                           "Dry+BP-HP", "Dry+HP-LP", "Dry+HP-BP", "LP+HP+BP",   "All On",    "Manual" };
    return names;
}

juce::String FilterParameterModel::filterTypeText (ParameterConnection*, int index, bool)
{
    if (index < 0)
        return {};

    // The limit is the size of filterTypeValues but the text comes from filterTypeNames, so both
    // lists have to keep the same length and order.
    return index < filterTypeValues.size() ? filterTypeNames[index] : juce::String ("n/a");
}

juce::String FilterParameterModel::cutoffText (ParameterConnection* connection, int index, bool withUnit)
{
    const auto t = (float) index * 0.01f;
    char digits[48];
    std::snprintf (digits, sizeof (digits), "%.2f", (double) t);
    // Negative numbers already carry their minus from the "%.2f" format, so just the plus is added
    // here: index 725 gives "+7.25" and index -1 gives "-0.01".
    juce::String text (t > 0.0f ? "+" : "");
    text << digits;

    // Without a connection there is nothing to ask for the unit, so the text stays a bare number
    // even when withUnit is set.
    if (withUnit && connection != nullptr)
        text << " " << connection->getUnitText();

    return text;
}

// sourceIndex 0, 1 and 2 pick from sourceIds in the order listed here; velocity needs no slot
// because its row has a fixed id. envelopeModulations is already constructed when the body
// registers it.
FilterParameterModel::FilterParameterModel (ParameterModelSection* parent, int lfoSourceId, int envelopeSourceId, int keyTrackSourceId)
    : ParameterModelSection (parent, "Filter"), sourceIds { lfoSourceId, envelopeSourceId, keyTrackSourceId },
      table (*this, rows, intensities, sourceIds)
{
    // "Vel->Env" names the first modulation of the envelope intensity: rebinding when that list
    // changes binds or unbinds it.
    addFollowedGroup (envelopeModulations, "Object|Frequency EG Modulation|Intensity Modulations");
}

void FilterParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, getHostParameters());
}
} // namespace Corvane::Common
