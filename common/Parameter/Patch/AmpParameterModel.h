#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a patch's amplifier: level, velocity intensity, and the intensities of the
    level's fixed modulations by the patch's amp LFO and amp key track. */
class AmpParameterModel : public ParameterModelSection
{
public:
    /** The section "Amp" below parent, for the amp LFO's and amp key track's source ids. */
    AmpParameterModel (ParameterModelSection* parent, int lfoSourceId, int keyTrackSourceId);

    /** The subsections' host parameters, then level, velocity, key track and LFO. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    int sourceIds[2];
    ConnectionTable table;
};
} // namespace Corvane::Common
