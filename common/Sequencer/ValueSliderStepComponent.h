#pragma once

#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Widgets/ValueSlider.h"

namespace Corvane::Common
{
class ModulationManagerComponent;

/** A step cell whose main parameter shows as a vertical value bar that a drag changes. */
class ValueSliderStepComponent : public SequencerStepComponentBase
{
public:
    /** The bar: it drags relative to the press, draws no modulation outline and leaves the wheel
        to the step view. */
    class StepSlider : public ValueSlider
    {
    public:
        StepSlider (ModulationManagerComponent* manager, ParameterConnection* connection, ValueSliderStepComponent& cell);
        /** The cell. */
        ValueSliderStepComponent& getCell() const noexcept { return cell; }
        void paint (juce::Graphics& g) override;

    protected:
        /** The bar and the value text. */
        void paintValueBar (juce::Graphics& g);

    private:
        ValueSliderStepComponent& cell;
    };

    /** Cell stepIndex of lane laneIndex in row over connection, with a plain StepSlider. */
    ValueSliderStepComponent (SequencerStepListComponentBase& row, ModulationManagerComponent* manager, ParameterConnection* connection,
                              int laneIndex, int stepIndex);
    ~ValueSliderStepComponent() override;

    /** Replaces the slider (the kinds that draw their own). */
    void setSlider (std::unique_ptr<StepSlider> newSlider);
    /** The slider. */
    StepSlider& getSlider() const noexcept { return *slider; }

    void setConnection (ParameterConnection* newConnection) override;
    bool showsValuePopup() override;
    void resized() override;

protected:
    std::unique_ptr<StepSlider> slider;
    std::unique_ptr<juce::Component> extra;
};
} // namespace Corvane::Common
