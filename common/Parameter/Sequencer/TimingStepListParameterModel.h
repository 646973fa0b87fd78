#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** Durations and crossfades of all timing steps: per step its time, note and note multiplier, and
    the crossfade's time, note and note multiplier. */
class TimingStepListParameterModel : public StepListParameterModel
{
public:
    /** The step list "Step" of the timing lane parent. */
    explicit TimingStepListParameterModel (ParameterModelSection* parent);

    /** The base's, then every step's time (0 to 10) and note (the note values without "Off"). */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
};
} // namespace Corvane::Common::SequencerModels
