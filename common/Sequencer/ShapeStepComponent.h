#pragma once

#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
/** A shape cell: the step's shape curve, started at its "Start Phase"; a press opens the menu of
    the shapes. */
class ShapeStepComponent : public ValueSliderStepComponent
{
public:
    /** The bar drawn as the shape's curve. */
    class ShapeStepSlider : public StepSlider
    {
    public:
        ShapeStepSlider (ModulationManagerComponent* manager, ParameterConnection* connection,
                         ShapeStepComponent& cell);
        void paint (juce::Graphics& g) override;

    private:
        ShapeStepComponent& shapeCell;
        float lineThickness = 2.0f;
    };

    /** Cell step of the shape row over shape and startPhase. */
    ShapeStepComponent (SequencerStepListComponentBase& row, ModulationManagerComponent* manager,
                        ParameterConnection* shape, ParameterConnection* startPhase, int step);
    ~ShapeStepComponent() override;

    /** Follows another "Start Phase" connection. */
    void setStartPhaseConnection (ParameterConnection* connection);
    /** The "Start Phase" connection, or null. */
    ParameterConnection* getStartPhaseConnection() const noexcept { return startPhase; }

    bool hasValueMenu (const juce::MouseEvent&) override { return true; }
    bool showsValuePopup() override { return isBound(); }
    void connectionValueChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;

private:
    ParameterConnection* startPhase = nullptr;
};
} // namespace Corvane::Common
