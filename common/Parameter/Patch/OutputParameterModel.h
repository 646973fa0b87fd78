#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a patch's output stage: pan, random pan and the intensity of the fixed pan
    modulation by the patch's pan LFO, which is the first modulation child of "Pan"; the user's
    own modulations of pan follow it. */
class OutputParameterModel : public ParameterModelSection
{
public:
    /** The section "Output" below parent, for the pan LFO's source id. */
    OutputParameterModel (ParameterModelSection* parent, int panLfoSourceId);

    /** The subsections' host parameters, then pan, random pan and pan LFO. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    int sourceIds[1];
    ConnectionTable table;
};
} // namespace Corvane::Common
