#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one LFO of a patch: waveform, frequency, curve, offset, fade, delay, phase,
    note and tempo sync, and its trigger. A modulation source dropped on the waveform is accepted
    only from waveformSources. */
class LfoParameterModel : public ParameterModelSection
{
public:
    /** The LFO named name below parent, whose modulation source is modulationSourceId. */
    LfoParameterModel (ParameterModelSection* parent, const juce::String& name, int modulationSourceId);

    /** The subsections' host parameters, then the LFO's. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The LFO's modulation source id. */
    int getModulationSourceId() const noexcept { return modulationSourceId; }
    /** The texts of the 19 waveforms. */
    static const juce::StringArray& getWaveformNames();

    /** The sources that may modulate the waveform: 0 to 701 without 256 to 258 and 293 to 301. */
    const juce::SparseSet<int> waveformSources;

private:
    static juce::SparseSet<int> makeWaveformSources();

    int modulationSourceId;
    ConnectionTable table;
};
} // namespace Corvane::Common
