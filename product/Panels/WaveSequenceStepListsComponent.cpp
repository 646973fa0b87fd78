/*
 * Creates the rows for a range of lane indices, registers each with the base and passes playing
 * positions on to them. The base's rows list holds plain pointers, while ownedRows keeps the rows
 * alive. Lookups go by a row's own lane index, since a component may hold just part of the lanes.
 */
#include "product/Panels/WaveSequenceStepListsComponent.h"

#include "common/Sequencer/PitchStepListComponent.h"
#include "common/Sequencer/SequencerComponentBase.h"
#include "common/Sequencer/ShapeStepListComponent.h"
#include "common/Sequencer/StepSeqStepListComponent.h"
#include "common/Sequencer/TimingStepListComponent.h"
#include "product/Panels/WaveSequenceGateStepListComponent.h"
#include "product/Panels/WaveSequenceSampleStepListComponent.h"
#include "product/Parameter/WaveSequence/WaveSequenceParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
constexpr int laneButtonsWidth = 55;
}

WaveSequenceStepListsComponent::WaveSequenceStepListsComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                                                                WaveSequenceParameterModel& wave, Common::SequencerComponentBase& owner,
                                                                int laneStart, int laneEnd)
    : SequencerStepListsComponent (&owner, laneButtonsWidth, true)
{
    // The range is half open: 0 and 6 give all six rows, 2 and 4 give pitch and shape.
    for (int lane = laneStart; lane < laneEnd; ++lane)
    {
        std::unique_ptr<Common::SequencerStepListComponentBase> row;

        switch (lane)
        {
            case 0: row = std::make_unique<Common::TimingStepListComponent> (manager, *this, wave.getTimingLaneModel()); break;
            case 1: row = std::make_unique<WaveSequenceSampleStepListComponent> (manager, *this, wave.getSampleLaneModel()); break;
            case 2: row = std::make_unique<Common::PitchStepListComponent> (manager, *this, wave.getPitchLaneModel()); break;
            case 3: row = std::make_unique<Common::ShapeStepListComponent> (manager, *this, wave.getShapeLaneModel()); break;
            case 4: row = std::make_unique<WaveSequenceGateStepListComponent> (manager, *this, wave.getGateLaneModel()); break;
            case 5: row = std::make_unique<Common::StepSeqStepListComponent> (dragContainer, manager, *this, wave.getStepSequencerLaneModel()); break;
            // Moves the for loop on to the next lane, so an index without a row type does not
            // reach the dereference of the empty pointer below.
            default: continue;
        }

        addAndMakeVisible (*row);
        row->setDelegate (&owner);
        // The plain pointer has to be taken before the move in the next line empties row.
        addRow (row.get());
        ownedRows.push_back (std::move (row));
    }
}

WaveSequenceStepListsComponent::~WaveSequenceStepListsComponent()
{
    // The base's destructor runs after this one, so its list gives up the plain pointers before
    // the rows behind them are destroyed.
    rows.clear();
    ownedRows.clear();
}

juce::Colour WaveSequenceStepListsComponent::getSelectionColour() { return getLookAndFeel().findColour (9); }

// A colour set on this component wins here over the look-and-feel, which the other two colours ask
// directly.
juce::Colour WaveSequenceStepListsComponent::getValueTextColour (bool, bool, int) { return findColour (36); }

juce::Colour WaveSequenceStepListsComponent::getValueBarColour (bool playing, bool, int)
{
    return playing ? juce::Colour (0xff353535) : getLookAndFeel().findColour (0);
}

void WaveSequenceStepListsComponent::setPlayingSteps (const LaneStatus& status)
{
    for (auto* row : rows)
    {
        // Lane 0 reads record 7 and lane 5 reads record 4. A status too short for the record
        // leaves the row's playing step as it was.
        const int record = statusRecordOfLane (row->getLaneIndex());
        if (record >= 0 && record < (int) status.size())
            row->setPlayingStep (status[(size_t) record]);
    }
}

Common::SequencerStepListComponentBase* WaveSequenceStepListsComponent::getRow (int laneIndex) const
{
    // With laneStart 2, lane 2 is the first entry of rows, so the lane index cannot serve as a
    // subscript.
    for (auto* row : rows)
        if (row->getLaneIndex() == laneIndex)
            return row;
    return nullptr;
}
} // namespace Corvane::Sonavex
