#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
/** A step of the Gate lane: the share of the step that is gated ("Step Value", 0 to 100 %). */
class PulseWidthStep : public StorableServerObject<ZubiProtocolMessage::PulseWidthStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step at 100 %. */
    explicit PulseWidthStep (const char* name);

    /** Writes "Step Value" and "Probability". */
    void writeToMessage (ZubiProtocolMessage::PulseWidthStep& message) override;
    /** Reads "Step Value"; "Probability" only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::PulseWidthStep& message) override;

    /** "Step Value". */
    IntParameter& getStepValue() noexcept { return stepValue; }

private:
    IntParameter stepValue;
};
} // namespace Corvane
