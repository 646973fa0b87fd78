/*
 * Binds the X and Y of one envelope point under names made from its label, and registers both with
 * the host as whole numbers centred on 0.
 */
#include "common/Parameter/VectorEnvelope/VectorEnvelopePositionParameterModel.h"

#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

namespace Corvane::Common::VectorEnvelopeModels
{
PositionParameterModel::PositionParameterModel (ParameterModelSection* parentSection, const juce::String& label)
    : ParameterModelSection (parentSection, {})
{
    addConnections (makeConnectionEntry (this, &x, label + " X", "X Position"), makeConnectionEntry (this, &y, label + " Y", "Y Position"));
}

PositionParameterModel::~PositionParameterModel() = default;

void PositionParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    // The base call above gets the prefix unshortened; the short form applies to X and Y alone, as
    // in the duration sections.
    const auto shortPrefix = VectorEnvelopeParameterModel::withoutPerformanceWord (prefix);
    createHostParameterInt (x, processor, shortPrefix, -127, 127, 0);
    createHostParameterInt (y, processor, shortPrefix, -127, 127, 0);
}
} // namespace Corvane::Common::VectorEnvelopeModels
