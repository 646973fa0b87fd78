/*
 * Builds the editor for one layer's wave sequence from a scrolling area of step rows plus one lane
 * panel and one step panel per lane. The constructor takes six lane models from the wave sequence
 * model and hands each one to its two panels, so both edit the same lane. Lanes are known by index
 * throughout: the position of a panel in its array is the lane number used for selection. Panels
 * start hidden, and lane 0 is selected once they exist. The destructor takes the children down
 * explicitly, before the base class goes.
 */
#include "product/Panels/WaveSequenceComponent.h"

#include "common/Sequencer/LaneEditComponent.h"
#include "common/Sequencer/PitchLaneEditComponent.h"
#include "common/Sequencer/ShapeLaneEditComponent.h"
#include "common/Sequencer/StepSeqLaneEditComponent.h"
#include "common/Sequencer/TimingLaneEditComponent.h"
#include "common/Sequencer/PitchStepEditComponent.h"
#include "common/Sequencer/ShapeStepEditComponent.h"
#include "common/Sequencer/StepSeqStepEditComponent.h"
#include "common/Sequencer/TimingStepEditComponent.h"
#include "product/Panels/WaveSequenceGateLaneEditComponent.h"
#include "product/Panels/WaveSequenceGateStepEditComponent.h"
#include "product/Panels/WaveSequenceSampleLaneEditComponent.h"
#include "product/Panels/WaveSequenceSampleStepEditComponent.h"
#include "product/Panels/WaveSequenceStepListsComponent.h"
#include "product/Parameter/WaveSequence/WaveSequenceParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
// Must equal the number of panels added to each array in the constructor, because the loop there
// indexes both arrays up to this value.
constexpr int numLanes = 6;
constexpr int zoomOf16Steps = 4;
} // namespace

WaveSequenceComponent::WaveSequenceComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                                              Common::ModulationManagerComponent* manager, WaveSequenceParameterModel& wave, int layer)
    : SequencerComponent (popupOwner, manager, wave, layer)
{
    setMasterControlComponent (std::make_unique<Common::DatabaseSaveLoadIncDecComponent> (
        manager, popupOwner, wave.getMasterControlModel(), juce::Font (11.0f, juce::Font::plain), true, juce::String()));

    stepLists = std::make_unique<WaveSequenceStepListsComponent> (dragContainer, manager, wave, *this, 0, numLanes);
    stepLists->setVisible (true);
    // The false leaves ownership with stepLists. The viewport only borrows the pointer, which is
    // why the destructor detaches it first.
    viewport->setViewedComponent (stepLists.get(), false);

    // The order of these calls fixes the lane numbers: timing 0, sample 1, pitch 2, shape 3, gate
    // 4, step sequence 5. The step panels below must follow the same order.
    laneEditPanels.add (new TimingLaneEditComponent (popupOwner, manager, wave.getTimingLaneModel()));
    laneEditPanels.add (new SampleLaneEditComponent (popupOwner, manager, wave.getSampleLaneModel()));
    laneEditPanels.add (new PitchLaneEditComponent (popupOwner, manager, wave.getPitchLaneModel()));
    laneEditPanels.add (new ShapeLaneEditComponent (popupOwner, manager, wave.getShapeLaneModel()));
    laneEditPanels.add (new GateLaneEditComponent (popupOwner, manager, wave.getGateLaneModel()));
    laneEditPanels.add (new StepSeqLaneEditComponent (popupOwner, manager, wave.getStepSequencerLaneModel()));

    auto& timing = wave.getTimingLaneModel();
    auto& sample = wave.getSampleLaneModel();
    auto& pitch = wave.getPitchLaneModel();
    auto& shape = wave.getShapeLaneModel();
    auto& gate = wave.getGateLaneModel();
    auto& stepSeq = wave.getStepSequencerLaneModel();
    stepEditPanels.add (new TimingStepEditComponent (manager, timing, timing.getStepModel()));
    stepEditPanels.add (new SampleStepEditComponent (popupOwner, manager, sample, sample.getStepModel()));
    stepEditPanels.add (new PitchStepEditComponent (manager, pitch, pitch.getStepModel()));
    stepEditPanels.add (new ShapeStepEditComponent (manager, shape, shape.getStepModel()));
    stepEditPanels.add (new GateStepEditComponent (manager, gate, gate.getStepModel()));
    stepEditPanels.add (new StepSeqStepEditComponent (manager, stepSeq, stepSeq.getStepModel()));

    for (int lane = 0; lane < numLanes; ++lane)
    {
        addChildComponent (laneEditPanels[lane]);
        addChildComponent (stepEditPanels[lane]);
    }

    // Selecting a lane comes after both panel arrays are filled, so that the panels for lane 0 are
    // already children when the selection is made.
    stepLists->selectLane (0);
    setZoom (zoomOf16Steps);
}

WaveSequenceComponent::~WaveSequenceComponent()
{
    // The panels and rows listen to the model's connections: they go before the frame.
    viewport->setViewedComponent (nullptr, false);
    stepEditPanels.clear();
    laneEditPanels.clear();
    stepLists.reset();
}

WaveSequenceStepListsComponent& WaveSequenceComponent::getWaveSequenceStepLists() const
{
    // The cast is unchecked. It holds because the constructor stores exactly this type in
    // stepLists, and the reference is valid until the destructor resets it.
    return static_cast<WaveSequenceStepListsComponent&> (*stepLists);
}

juce::Colour WaveSequenceComponent::getLightAccentColour()
{
    static const juce::Colour light = []
    {
        const juce::Colour accent (0xff0060d4);
        // Shrinks a channel's distance to 255 by a sixth and truncates. For the accent 0x0060d4,
        // red 0 gives 42.5 and so 42 (0x2a), green 96 gives 122 (0x7a) and blue 212 gives 219
        // (0xdb).
        const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255 - c) * 0.8333333); };
        return juce::Colour (lighten (accent.getRed()), lighten (accent.getGreen()), lighten (accent.getBlue()), accent.getAlpha());
    }();
    return light;
}
} // namespace Corvane::Sonavex
