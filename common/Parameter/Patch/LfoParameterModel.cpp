/*
 * Sets up an LFO section from static tables and restricts which sources may modulate its waveform.
 * The constructor first builds the set of permitted sources, then the ConnectionTable, and finally
 * gives the "Waveform" connection a pointer to that set. createHostParameters can then use the
 * same table for the host rows. The connection and host rows are shared by all LFOs, while the
 * set, the table and the source id belong to each section.
 */
#include "common/Parameter/Patch/LfoParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/TempoValueTexts.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// The name is the key used by the host rows and by table["Waveform"]; the path leads to the value
// in the patch. The two can differ: "Curve" is stored under "Shape" and "Random Phase" under
// "Start Phase Random".
const std::array<ConnectionRow, 17> rows { {
    { .name = "Waveform", .path = "Waveform", .kind = modulatable },
    { .name = "Frequency", .path = "Frequency", .kind = modulatable, .defaultValue = floatDefault (2.0f) },
    { .name = "Curve", .path = "Shape", .kind = modulatable },
    { .name = "Curve Mode", .path = "Shape Mode" },
    { .name = "Offset", .path = "Offset", .kind = modulatable },
    { .name = "Fade", .path = "Fade", .kind = modulatable },
    { .name = "Delay", .path = "Delay", .kind = modulatable },
    { .name = "Random Phase", .path = "Start Phase Random", .kind = modulatable },
    { .name = "Start Phase", .path = "Start Phase", .kind = modulatable },
    { .name = "Sync Notes", .path = "Sync Notes" },
    { .name = "Tempo Sync", .path = "MIDI Sync|Tempo Sync", .kind = modulatable },
    { .name = "Note Length", .path = "MIDI Sync|Note Length", .kind = modulatable, .defaultValue = intDefault (3), .itemText = noteValueText },
    { .name = "Note Length Mult", .path = "MIDI Sync|Note Length Multiplier", .kind = modulatable, .defaultValue = intDefault (1) },
    { .name = "Sync Notes Mode", .path = "Sync Notes Mode" },
    { .name = "Trigger Enable", .path = "Trigger|Enable" },
    { .name = "Trigger Source", .path = "Trigger|Trigger Source" },
    { .name = "Trigger Threshold", .path = "Trigger|Trigger Threshold" },
} };

using K = HostParameterKind;

// Twelve of the 17 connections are offered to the host; "Curve Mode", "Sync Notes Mode" and the
// three trigger settings are not. The texts for the waveform and note length are held by pointer,
// so those lists have to outlive this table.
const std::array<HostParameterRow, 12>& getHostParameters()
{
    static const std::array<HostParameterRow, 12> hostParameters { {
        { "Waveform", K::choice, 0.0f, 1.0f, 0.0f, &LfoParameterModel::getWaveformNames() },
        { "Frequency", K::real, 0.0f, 1.0f, 0.1f },
        { "Curve", K::integer, -100.0f, 100.0f, 0.0f },
        { "Offset", K::integer, -100.0f, 100.0f, 0.0f },
        { "Fade", K::real, 0.0f, 5.0f, 0.0f },
        { "Delay", K::real, 0.0f, 5.0f, 0.0f },
        { "Random Phase", K::boolean, 0.0f, 1.0f, 0.0f },
        { "Start Phase", K::integer, -180.0f, 180.0f, 0.0f },
        { "Sync Notes", K::boolean, 0.0f, 1.0f, 0.0f },
        { "Tempo Sync", K::boolean, 0.0f, 1.0f, 0.0f },
        { "Note Length", K::choice, 0.0f, 1.0f, 0.0f, &noteValueChoices },
        { "Note Length Mult", K::integer, 1.0f, 32.0f, 1.0f },
    } };
    return hostParameters;
}
} // namespace

// A text's position is its waveform index, for example 4 for "Sine", so new texts in the middle
// would shift the later ones.
const juce::StringArray& LfoParameterModel::getWaveformNames()
{
    static const juce::StringArray names { "Triangle",
                                           "Saw Down",
                                           "Saw Up",
                                           "Square",
                                           "Sine",
                                           "Guitar",
                                           "Exponential Triangle",
                                           "Exponential Saw Down",
                                           "Exponential Saw Up",
                                           "Step Triangle-4",
                                           "Step Triangle-6",
                                           "Step Saw Down-4",
                                           "Step Saw Down-6",
                                           "Random1 (S/H)",
                                           "Random2 (S/H)",
                                           "Random3 (S/H)",
                                           "Random4 (Continuous)",
                                           "Random5 (Continuous)",
                                           "Random6 (Continuous)" };
    return names;
}

juce::SparseSet<int> LfoParameterModel::makeWaveformSources()
{
    // The reverb's edit sources and the effect slots' edit sources cannot drive the waveform.
    juce::SparseSet<int> sources;
    // The end of a juce::Range is not included, so this adds 0 to 701 and the next two calls take
    // out 256 to 258 and 293 to 301, which leaves 702 - 3 - 9 = 690 sources. The full range has to
    // be added first, or it would bring the removed ids back.
    sources.addRange ({ 0, 702 });
    sources.removeRange ({ 256, 259 });
    sources.removeRange ({ 293, 302 });
    return sources;
}

LfoParameterModel::LfoParameterModel (ParameterModelSection* parent, const juce::String& sectionName, int sourceId)
    : ParameterModelSection (parent, sectionName, "LFO"), waveformSources (makeWaveformSources()), modulationSourceId (sourceId),
      table (*this, rows)
{
    // The connection is given the address of the member, not a temporary set. waveformSources is
    // declared before table, so it is constructed earlier and destroyed later.
    table["Waveform"].setAllowedModulationSources (&waveformSources);
}

void LfoParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, getHostParameters());
}
} // namespace Corvane::Common
