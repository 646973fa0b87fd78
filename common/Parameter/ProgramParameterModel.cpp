/*
 * Builds a layer's program section from two tables, three effect slots and a set of accepted
 * modulation sources. The constructor files the connection rows first and then hangs the slots
 * below the effect rack; createHostParameters later walks the slots before the program's own rows.
 * Whether "Hold" takes part is decided by hasHold in both places, by cutting the last row off each
 * table. The remaining methods tell the librarian how to treat the program as a stored sound.
 */
#include "common/Parameter/ProgramParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// "Hold" stays last: the program panel shows it only for programs that have it.
const std::array<ConnectionRow, 15> rows { {
    { .name = "Name", .path = "Name", .kind = ConnectionKind::text },
    { .name = "Volume", .path = "Volume", .defaultValue = floatDefault (0.0f), .unipolarDisplay = true },
    { .name = "Transpose", .path = "Transpose" },
    { .name = "Trigger", .path = "Patches|0|Object|Trigger on Key Off", .itemText = ProgramParameterModel::triggerText },
    { .name = "Random Pitch", .path = "Random Pitch Range", .defaultValue = floatDefault (0.0f) },
    { .name = "Voice Assign Mode", .path = "Voice Assign|Voice Assign Mode" },
    { .name = "Single Trigger", .path = "Voice Assign|Single Trigger" },
    { .name = "Max Num Notes", .path = "Voice Assign|Max # of Notes" },
    { .name = "Mono Legato", .path = "Voice Assign|Mono Legato" },
    { .name = "Mono Priority", .path = "Voice Assign|Mono Priority" },
    { .name = "Unison Voices", .path = "Voice Assign|# of Unison Voices", .kind = modulatable, .defaultValue = intDefault (1) },
    { .name = "Unison Detune", .path = "Voice Assign|Unison Detune", .kind = modulatable },
    { .name = "Unison Thickness", .path = "Voice Assign|Unison Thickness", .kind = modulatable },
    { .name = "Unison Stereo Spread", .path = "Voice Assign|Unison Stereo Spread", .kind = modulatable },
    { .name = "Hold", .path = "Voice Assign|Hold" },
} };

using K = HostParameterKind;

// Index 0 is Key-On here and in triggerText, which spells the same two names for the connection's
// own display; keep the two in step.
const juce::StringArray triggerNames { "Key-On", "Key-Off" };
const juce::StringArray voiceAssignNames { "Poly", "Mono" };
const juce::StringArray priorityNames { "Low", "High", "Last" };

// "Name" is text and has no host row, which leaves 14 rows against 15 connections. "Hold" must
// stay last here too, because createHostParameters drops the final row when hasHold is false.
const std::array<HostParameterRow, 14> hostParameters { {
    { "Volume", K::real, -85.0f, 6.0f, 0.0f },
    { "Transpose", K::integer, -12.0f, 12.0f, 0.0f },
    { "Trigger", K::choice, 0.0f, 0.0f, 0.0f, &triggerNames },
    { "Random Pitch", K::real, 0.0f, 50.0f, 0.0f },
    { "Voice Assign Mode", K::choice, 0.0f, 0.0f, 0.0f, &voiceAssignNames },
    { "Single Trigger", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Max Num Notes", K::integer, 0.0f, 64.0f, 0.0f },
    { "Mono Legato", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Mono Priority", K::choice, 0.0f, 0.0f, 0.0f, &priorityNames },
    { "Unison Voices", K::integer, 1.0f, 16.0f, 1.0f },
    { "Unison Detune", K::integer, 0.0f, 200.0f, 0.0f },
    { "Unison Thickness", K::integer, 0.0f, 100.0f, 0.0f },
    { "Unison Stereo Spread", K::integer, 0.0f, 100.0f, 0.0f },
    { "Hold", K::boolean, 0.0f, 1.0f, 0.0f },
} };
} // namespace

// With hasHold true the table receives 15 rows, otherwise the first 14. The span only views the
// rows, so nothing is copied at this point.
ProgramParameterModel::ProgramParameterModel (ParameterModelSection* parent)
    : ParameterModelSection (parent, "Program"), table (*this, std::span (rows).first (hasHold ? rows.size() : rows.size() - 1))
{
    // The rack positions 0, 1 and 2 follow the order of getEffectModel's indices; swapping two
    // paths would make an index address another slot's effect.
    addSubsection (&preEffect, "Effect Rack|Insert Effects|0");
    addSubsection (&modEffect, "Effect Rack|Insert Effects|1");
    addSubsection (&delay, "Effect Rack|Insert Effects|2");

    // The reverb's edit sources and the insert slots' own edit sources are out: only their own slots take them.
    allowedSources.addRange ({ 0, 575 });
    allowedSources.removeRange ({ 256, 259 });
    allowedSources.removeRange ({ 293, 302 });
}

ProgramParameterModel::~ProgramParameterModel() = default;

juce::String ProgramParameterModel::triggerText (ParameterConnection*, int index, bool)
{
    return index == 0 ? "Key-On" : "Key-Off";
}

const juce::SparseSet<int>* ProgramParameterModel::getAllowedModulationSources (ParameterConnection&)
{
    return &allowedSources;
}

void ProgramParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    // Uses the same condition as the constructor, so a host row for "Hold" is passed on only when
    // its connection was filed.
    table.createHostParameters (processor, prefix, std::span (hostParameters).first (hasHold ? hostParameters.size() : hostParameters.size() - 1));
}

int ProgramParameterModel::getDatabaseDataType()
{
    return 4;
}

juce::String ProgramParameterModel::getDisplayTypeName()
{
    return "Program";
}

bool ProgramParameterModel::supportsSaving()
{
    return true;
}

ParameterConnection* ProgramParameterModel::getSelectionConnection()
{
    // The lookup goes by the row's name, so this text has to stay equal to the first entry of the
    // connection table.
    return table.find ("Name");
}
} // namespace Corvane::Common
