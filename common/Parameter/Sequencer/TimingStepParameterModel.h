#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** One timing step: its duration as time or note, its step type, its crossfade and the fade
    shapes. */
class TimingStepParameterModel : public StepParameterModel
{
public:
    /** The step section "Timing Step" below the timing lane parent. */
    explicit TimingStepParameterModel (ParameterModelSection* parent);

    /** Whether the step editor offers the crossfade controls. */
    bool offersCrossfade() const noexcept { return crossfadeControls; }

private:
    ConnectionTable table;
    bool crossfadeControls = true;
};
} // namespace Corvane::Common::SequencerModels
