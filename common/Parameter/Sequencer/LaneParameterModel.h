#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common::SequencerModels
{
class StepListParameterModel;

/** One lane of a lane sequencer: its name and its sequence control (start and end step, loop
    range and mode, repeats, note-on advance, random order, solo step). Lanes are stored sounds of
    their own, which the selector label loads, saves and renames. */
class LaneParameterModel : public ParameterModelSection
{
public:
    /** The lane named name below parent; sequenceControlPath leads from the lane's object to its
        sequence control. */
    LaneParameterModel (ParameterModelSection* parent, const juce::String& name, const juce::String& sequenceControlPath);
    ~LaneParameterModel() override;

    /** The stored value lanes (15); the timing lane answers its own type. */
    int getDatabaseDataType() override;
    /** True: lanes can be saved and renamed. */
    bool supportsSaving() override;
    /** The lane's "Name". */
    ParameterConnection* getSelectionConnection() override;
    /** The subsections' host parameters, then the sequence control's. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The lane's list of steps. */
    virtual StepListParameterModel& getStepListModel() = 0;
    /** Whether the lane has its own start and end step (the editors lay out their controls by it). */
    bool hasStartAndEndSteps() const noexcept { return startAndEndSteps; }

private:
    NonNumericParameterConnection nameConnection;
    ModulatableParameterConnection startStep;
    ModulatableParameterConnection endStep;
    ModulatableParameterConnection loopStartStep;
    ModulatableParameterConnection loopEndStep;
    ParameterConnection loopMode { false, true };
    ModulatableParameterConnection repeats;
    ModulatableParameterConnection noteOnAdvance;
    ModulatableParameterConnection randomOrder;
    ParameterConnection soloStepIndex { false, true };
    bool startAndEndSteps = true;
};
} // namespace Corvane::Common::SequencerModels
