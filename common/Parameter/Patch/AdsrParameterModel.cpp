#include "common/Parameter/Patch/AdsrParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
juce::String decimalIndex (ParameterConnection*, int index, bool)
{
    return juce::String (index);
}

constexpr auto modulatable = ConnectionKind::modulatable;

// "Trig At Note-On" comes last: the amp envelope leaves it out.
const std::array<ConnectionRow, 10> rows { {
    { .name = "Attack", .path = "Attack Time", .kind = modulatable },
    { .name = "Attack Curve", .path = "Attack Curve", .kind = modulatable, .itemText = decimalIndex },
    { .name = "Decay", .path = "Decay Time", .kind = modulatable },
    { .name = "Decay Curve", .path = "Decay Curve", .kind = modulatable, .itemText = decimalIndex },
    { .name = "Sustain", .path = "Sustain Level", .kind = modulatable },
    { .name = "Release", .path = "Release Time", .kind = modulatable },
    { .name = "Release Curve", .path = "Release Curve", .kind = modulatable, .itemText = decimalIndex },
    { .name = "Trigger Source", .path = "Trigger|Trigger Source" },
    { .name = "Trigger Threshold", .path = "Trigger|Trigger Threshold" },
    { .name = "Trig At Note-On", .path = "Trigger|Trigger At Note-On" },
} };

using K = HostParameterKind;

const std::array<HostParameterRow, 9> hostParameters { {
    { "Attack", K::real, 0.0f, 1.0f, 0.0f },
    { "Attack Curve", K::integer, 0.0f, 10.0f, 3.0f },
    { "Decay", K::real, 0.0f, 1.0f, 0.0f },
    { "Decay Curve", K::integer, 0.0f, 10.0f, 3.0f },
    { "Release", K::real, 0.0f, 1.0f, 0.0f },
    { "Release Curve", K::integer, 0.0f, 10.0f, 6.0f },
    { "Sustain", K::integer, -100.0f, 100.0f, 0.0f },
    { "Trigger Threshold", K::integer, -100.0f, 100.0f, 50.0f },
    { "Trig At Note-On", K::boolean, 0.0f, 1.0f, 1.0f },
} };
} // namespace

AdsrParameterModel::AdsrParameterModel (ParameterModelSection* parent, const juce::String& sectionName, int sourceId, bool isAmp)
    : ParameterModelSection (parent, sectionName, isAmp ? "Amp Envelope" : "Envelope"), modulationSourceId (sourceId), ampEnvelope (isAmp),
      table (*this, std::span (rows).first (isAmp ? rows.size() - 1 : rows.size()))
{
    setHelpSectionName ("ADSR");
}

void AdsrParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, std::span (hostParameters).first (ampEnvelope ? hostParameters.size() - 1 : hostParameters.size()));
}
} // namespace Corvane::Common
