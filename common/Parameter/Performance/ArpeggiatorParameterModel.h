#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a layer's arpeggiator: switch, mode, octave range, latch, note resolution,
    gate, sync, swing and sort. Found in its layer as "Arpeg". */
class ArpeggiatorParameterModel : public ParameterModelSection
{
public:
    /** The section "Arpeg" (base path "Arpeggiator") below parent. */
    explicit ArpeggiatorParameterModel (ParameterModelSection* parent);

    /** The subsections' host parameters, then the nine connections'. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

private:
    ConnectionTable table;
};
} // namespace Corvane::Common
