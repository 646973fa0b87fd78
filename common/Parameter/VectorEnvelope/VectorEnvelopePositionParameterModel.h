#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common::VectorEnvelopeModels
{
/** One position of the vector envelope: the joystick's X and Y at that point, named by a label
    ("Position 2 X"). The section itself has no name. */
class PositionParameterModel : public ParameterModelSection
{
public:
    /** The position labelled label below the envelope parent. */
    PositionParameterModel (ParameterModelSection* parent, const juce::String& label);
    ~PositionParameterModel() override;

    /** The section base's, then X and Y as ints -127 to 127 with the prefix's first "Perf " removed. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    ModulatableParameterConnection x;
    ModulatableParameterConnection y;
};
} // namespace Corvane::Common::VectorEnvelopeModels
