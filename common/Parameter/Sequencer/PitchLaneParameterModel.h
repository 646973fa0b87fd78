#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/PitchStepListParameterModel.h"
#include "common/Parameter/Sequencer/PitchStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** A value lane whose steps each transpose and tune the sound, optionally held to a scale with a
    base key. */
class PitchLaneParameterModel : public LaneParameterModel
{
public:
    /** The lane "Pitch Lane" below the sequencer parent; the additional type names the stored lanes
        it offers. */
    PitchLaneParameterModel (ParameterModelSection* parent, const juce::String& additionalType);

    /** The additional type given to the constructor. */
    juce::StringArray getSelectionFilters() override;
    /** "Pitch Lane". */
    juce::String getDisplayTypeName() override;
    /** The lane's host parameters, then shape, scale, base key and scale type. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
    /** The step list. */
    StepListParameterModel& getStepListModel() override { return stepList; }
    /** The step model. */
    PitchStepParameterModel& getStepModel() noexcept { return step; }

private:
    ConnectionTable table;
    PitchStepListParameterModel stepList { this };
    PitchStepParameterModel step { this };
    juce::String additionalType;
};
} // namespace Corvane::Common::SequencerModels
