#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
/** A step of the step-sequence lanes: "Value Mode", "Step Value" (±100 %) and how it moves to the
    next step. "Value Mode" is stored as its list index, whatever the message's enum names say. */
class StepSeqStep : public StorableServerObject<ZubiProtocolMessage::StepSeqStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step at 100 %. */
    explicit StepSeqStep (const char* name);

    /** A defaults file when there is one, else the built-in values without routings; true. */
    bool loadDefaultSettings() override;
    /** Writes every field, "Value Mode" as its index. */
    void writeToMessage (ZubiProtocolMessage::StepSeqStep& message) override;
    /** Reads the values; probability and transition only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::StepSeqStep& message) override;

    /** "Value Mode". */
    IntParameter& getValueMode() noexcept { return valueMode; }
    /** "Step Value". */
    IntParameter& getStepValue() noexcept { return stepValue; }
    /** "Step Transition Type". */
    IntParameter& getTransitionType() noexcept { return transitionType; }

private:
    IntParameter valueMode;
    IntParameter stepValue;
    IntParameter transitionType;
};
} // namespace Corvane
