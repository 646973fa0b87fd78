#pragma once

#include "common/Sequencer/StepEditComponent.h"

namespace Corvane::Common
{
/** The shape step's panel: the shape selector drawing the curve, offset, level, start phase,
    probability and scale by gate. */
class SequencerComponent::ShapeStepEditComponent : public SequencerComponent::StepEditComponentWithProbability
{
public:
    /** A vertical slider over the step's "Shape" that draws the shape's name and curve, started at
        the step's "Start Phase". */
    class ShapeSelector : public ValueSlider
    {
    public:
        ShapeSelector (ModulationManagerComponent* manager, ParameterConnection* shape, ParameterConnection* startPhase);
        ~ShapeSelector() override;

        void paint (juce::Graphics& g) override;
        void connectionValueChanged (ParameterConnection& changed) override;
        void connectionTargetChanged (ParameterConnection& changed) override;

    private:
        ParameterConnection* phaseConnection = nullptr;
    };

    ShapeStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& laneModel, StepParameterModel& stepModel);
    ~ShapeStepEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The shape selector. */
    ShapeSelector& getShapeSelector() const noexcept { return *selector; }
    /** "Offset". */
    KnobWithLabel& getOffset() const noexcept { return *offset; }
    /** "Level". */
    KnobWithLabel& getLevel() const noexcept { return *level; }
    /** "Start Phase". */
    KnobWithLabel& getStartPhase() const noexcept { return *startPhase; }
    /** "Scale by Gate". */
    WidgetWithLabel<PopupMenuLabel>& getScaleByGate() const noexcept { return *scaleByGate; }

private:
    std::unique_ptr<ShapeSelector> selector;
    std::unique_ptr<KnobWithLabel> offset;
    std::unique_ptr<KnobWithLabel> level;
    std::unique_ptr<KnobWithLabel> startPhase;
    std::unique_ptr<WidgetWithLabel<PopupMenuLabel>> scaleByGate;
};
} // namespace Corvane::Common
