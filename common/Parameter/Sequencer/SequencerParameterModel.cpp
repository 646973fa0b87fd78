/*
 * Describes one sequencer section through a single connection table, with the timing lane as its
 * subsection. Host parameters are made in three passes: first the base's, then the switches under
 * the caller's prefix, then the master duration under a shortened prefix. The host rows refer to
 * the connection table by name, so the strings in the tables must match.
 */
#include "common/Parameter/Sequencer/SequencerParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/TempoValueTexts.h"

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

constexpr ConnectionRow rows[] {
    { .name = "Name", .path = "Name", .kind = ConnectionKind::text },
    { .name = "Sync All Notes", .path = "Sync All Notes" },
    { .name = "Use Master", .path = "Use Master" },
    { .name = "Master Duration Time", .path = "Master Control|Master Duration Time", .kind = modulatable, .defaultValue = floatDefault (5.0f) },
    { .name = "Master Duration Note", .path = "Master Control|Master Duration Note", .kind = modulatable, .defaultValue = intDefault (0),
      .itemText = noteValueText },
    { .name = "Master Duration Note Mult", .path = "Master Control|Master Duration Note Multiplier", .kind = modulatable,
      .defaultValue = intDefault (1) },
};

// Kept apart from masterRows because the two groups are registered under different prefixes.
const HostParameterRow switchRows[] {
    { .connection = "Sync All Notes", .kind = HostParameterKind::boolean },
    { .connection = "Use Master", .kind = HostParameterKind::boolean },
};

const HostParameterRow masterRows[] {
    { .connection = "Master Duration Time", .kind = HostParameterKind::real, .low = 0, .high = 120, .defaultValue = 2 },
    { .connection = "Master Duration Note", .kind = HostParameterKind::choice, .items = &noteValueChoices },
    { .connection = "Master Duration Note Mult", .kind = HostParameterKind::integer, .low = 1, .high = 32, .defaultValue = 1 },
};
} // namespace

SequencerParameterModel::SequencerParameterModel (ParameterModelSection* parentSection)
    : ParameterModelSection (parentSection, "Wave Seq"), table (*this, rows)
{
    addSubsection (&timingLane, "Timing Lane");
}

SequencerParameterModel::~SequencerParameterModel() = default;

// The lookup uses the row name, so renaming the "Name" row in the table means changing this string
// as well.
ParameterConnection* SequencerParameterModel::getSelectionConnection()
{
    return table.find ("Name");
}

void SequencerParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, switchRows);

    // The master duration is named without the section's name.
    auto masterPrefix = prefix;
    // For example, with the section name "Wave Seq", the prefix "Layer A Wave Seq " matches at 8,
    // and nine characters, the name and its space, are cut to leave "Layer A ". Only the first
    // match is removed.
    const auto at = masterPrefix.indexOf (getName() + " ");

    // indexOf returns -1 when the prefix does not contain the name followed by a space; the master
    // rows then use the same prefix as the switches.
    if (at >= 0)
        masterPrefix = masterPrefix.replaceSection (at, getName().length() + 1, {});

    table.createHostParameters (processor, masterPrefix, masterRows);
}
} // namespace Corvane::Common
