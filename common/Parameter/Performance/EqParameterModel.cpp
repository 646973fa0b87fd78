/*
 * Sets up a four-band equaliser from two tables that share their setting names. The constructor
 * passes the connection rows to the ConnectionTable, and createHostParameters later passes it the
 * host rows. The tables differ in length by one, because "Enable" is a connection without a host
 * parameter. A new setting needs a connection row, and a host row as well if the host is to
 * control it.
 */
#include "common/Parameter/Performance/EqParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// The names speak of Low, Mid 1, Mid 2 and High, while the paths count bands from 1 to 4, so "Mid
// 2 Gain" leads to "Band 3|Gain". Only the two outer bands have a Type row.
const std::array<ConnectionRow, 16> rows { {
    { .name = "Enable", .path = "Enable" },
    { .name = "Input Trim", .path = "Input Trim", .kind = modulatable, .defaultValue = floatDefault (0.0f) },
    { .name = "Low Type", .path = "Band 1|Type", .kind = modulatable },
    { .name = "Low Frequency", .path = "Band 1|Frequency", .kind = modulatable, .defaultValue = floatDefault (80.0f) },
    { .name = "Low Q", .path = "Band 1|Q", .kind = modulatable },
    { .name = "Low Gain", .path = "Band 1|Gain", .kind = modulatable },
    { .name = "Mid 1 Frequency", .path = "Band 2|Frequency", .kind = modulatable, .defaultValue = floatDefault (1000.0f) },
    { .name = "Mid 1 Q", .path = "Band 2|Q", .kind = modulatable },
    { .name = "Mid 1 Gain", .path = "Band 2|Gain", .kind = modulatable },
    { .name = "Mid 2 Frequency", .path = "Band 3|Frequency", .kind = modulatable, .defaultValue = floatDefault (6300.0f) },
    { .name = "Mid 2 Q", .path = "Band 3|Q", .kind = modulatable },
    { .name = "Mid 2 Gain", .path = "Band 3|Gain", .kind = modulatable },
    { .name = "High Type", .path = "Band 4|Type", .kind = modulatable },
    { .name = "High Frequency", .path = "Band 4|Frequency", .kind = modulatable, .defaultValue = floatDefault (10000.0f) },
    { .name = "High Q", .path = "Band 4|Q", .kind = modulatable },
    { .name = "High Gain", .path = "Band 4|Gain", .kind = modulatable },
} };

using K = HostParameterKind;

// Shared by both type rows below, whose default index 1 selects Shelving.
const juce::StringArray bandTypeNames { "Peaking", "Shelving", "Cut" };

// The default frequencies 80, 1000, 6300 and 10000 repeat those of the connection rows; change
// both together, or the two tables disagree about the same setting.
const std::array<HostParameterRow, 15> hostParameters { {
    { "Input Trim", K::real, -85.0f, 0.0f, 0.0f },
    { "Low Type", K::choice, 0.0f, 0.0f, 1.0f, &bandTypeNames },
    { "Low Frequency", K::integer, 20.0f, 20000.0f, 80.0f },
    { "Low Q", K::real, 0.5f, 10.0f, 1.0f },
    { "Low Gain", K::real, -85.0f, 18.0f, 0.0f },
    { "Mid 1 Frequency", K::integer, 20.0f, 20000.0f, 1000.0f },
    { "Mid 1 Q", K::real, 0.5f, 10.0f, 1.0f },
    { "Mid 1 Gain", K::real, -85.0f, 18.0f, 0.0f },
    { "Mid 2 Frequency", K::integer, 20.0f, 20000.0f, 6300.0f },
    { "Mid 2 Q", K::real, 0.5f, 10.0f, 1.0f },
    { "Mid 2 Gain", K::real, -85.0f, 18.0f, 0.0f },
    { "High Type", K::choice, 0.0f, 0.0f, 1.0f, &bandTypeNames },
    { "High Frequency", K::integer, 20.0f, 20000.0f, 10000.0f },
    { "High Q", K::real, 0.5f, 10.0f, 1.0f },
    { "High Gain", K::real, -85.0f, 18.0f, 0.0f },
} };
} // namespace

EqParameterModel::EqParameterModel (ParameterModelSection* parent) : ParameterModelSection (parent, "EQ"), table (*this, rows)
{
    // The help name differs from the section's own name "EQ", which stays in use for finding the
    // section.
    setHelpSectionName ("PerformanceEQ");
}

void EqParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
