#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/TimingStepListParameterModel.h"
#include "common/Parameter/Sequencer/TimingStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** The timing lane of a lane sequencer: when each step starts and how long it lasts (mode, speed
    by time or tempo, swing, crossfade type), with its step list and step models. */
class TimingLaneParameterModel : public LaneParameterModel
{
public:
    /** The lane "Timing Lane" below the sequencer parent. */
    explicit TimingLaneParameterModel (ParameterModelSection* parent);

    /** Stored timing lanes (14). */
    int getDatabaseDataType() override;
    /** "Timing Lane". */
    juce::String getDisplayTypeName() override;
    /** The lane's and the subsections' host parameters, then the timing settings'. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
    /** The timing step list. */
    StepListParameterModel& getStepListModel() override { return stepList; }
    /** The timing step model. */
    TimingStepParameterModel& getStepModel() noexcept { return step; }

private:
    ConnectionTable table;
    TimingStepListParameterModel stepList { this };
    TimingStepParameterModel step { this };
    bool crossfadeTypeHostParameter = true;
};
} // namespace Corvane::Common::SequencerModels
