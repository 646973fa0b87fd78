#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a four-band equaliser: switch, input trim, and frequency, Q and gain of the
    bands Low, Mid 1, Mid 2 and High, of which Low and High also choose their band type. */
class EqParameterModel : public ParameterModelSection
{
public:
    /** The section "EQ" below parent, help "PerformanceEQ". */
    explicit EqParameterModel (ParameterModelSection* parent);

    /** The subsections' host parameters, then those of every connection but "Enable". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    ConnectionTable table;
};
} // namespace Corvane::Common
