#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one ADSR envelope of a patch: times, levels and curves, and its trigger. The
    amp envelope has no "Trig At Note-On". */
class AdsrParameterModel : public ParameterModelSection
{
public:
    /** The envelope named name below parent, whose modulation source is modulationSourceId. */
    AdsrParameterModel (ParameterModelSection* parent, const juce::String& name, int modulationSourceId, bool isAmpEnvelope);

    /** The subsections' host parameters, then the envelope's. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The envelope's modulation source id, for the envelope panels. */
    int getModulationSourceId() const noexcept { return modulationSourceId; }
    /** Whether this is the amp envelope. */
    bool isAmpEnvelope() const noexcept { return ampEnvelope; }

private:
    int modulationSourceId;
    bool ampEnvelope;
    ConnectionTable table;
};
} // namespace Corvane::Common
