#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one key-track modulator of a patch: a curve over the keyboard of three break
    keys and four slopes. */
class KeyTrackParameterModel : public ParameterModelSection
{
public:
    /** The key track named name below parent, whose modulation source is modulationSourceId. */
    KeyTrackParameterModel (ParameterModelSection* parent, const juce::String& name, int modulationSourceId);

    /** The subsections' host parameters, then the slopes and keys. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The key track's modulation source id. */
    int getModulationSourceId() const noexcept { return modulationSourceId; }

private:
    int modulationSourceId;
    ConnectionTable table;
};
} // namespace Corvane::Common
