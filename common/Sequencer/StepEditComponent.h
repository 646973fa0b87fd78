#pragma once

#include "common/Sequencer/SequencerComponent.h"
#include "common/Widgets/PopupMenuLabel.h"

namespace Corvane::Common
{
/** The panel of a selected step: a title, the "Multiple Steps Selected" cover and the step's
    "Probability"; the lane kinds add their step's parameters. */
class SequencerComponent::StepEditComponentWithProbability : public SequencerComponentBase::StepEditComponentBase
{
public:
    /** The panel over laneModel and stepModel. */
    StepEditComponentWithProbability (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
    ~StepEditComponentWithProbability() override;

    void setMultipleSelection (bool multiple) override;
    void setTitle (const juce::String& text) override;
    void resized() override;

    /** The title. */
    juce::Label& getTitleLabel() noexcept { return title; }
    /** The cover shown while several steps are selected. */
    juce::Label& getCover() noexcept { return cover; }
    /** "Probability". */
    KnobWithLabel& getProbability() const noexcept { return *probability; }

protected:
    /** Top of the controls. */
    int getControlsTop() const { return juce::jmin (getHeight(), 23); }

    std::unique_ptr<KnobWithLabel> probability;

private:
    juce::Label title;
    juce::Label cover { "Multiple Steps Selected", "Multiple Steps Selected" };
};
} // namespace Corvane::Common
