#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
/** A step of the pitch lanes: "Transpose" (±24 semitones), "Tune" (±1200 cents) and how it moves
    to the next step ("Step Transition Type"). */
class PitchStep : public StorableServerObject<ZubiProtocolMessage::PitchStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step at no transposition. */
    explicit PitchStep (const char* name);

    /** A defaults file when there is one, else the built-in values without routings; true. */
    bool loadDefaultSettings() override;
    /** Writes every field. */
    void writeToMessage (ZubiProtocolMessage::PitchStep& message) override;
    /** Reads the values; probability and transition only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::PitchStep& message) override;

    /** "Transpose". */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Tune". */
    IntParameter& getTune() noexcept { return tune; }
    /** "Step Transition Type". */
    IntParameter& getTransitionType() noexcept { return transitionType; }

private:
    IntParameter transpose;
    IntParameter tune;
    IntParameter transitionType;
};
} // namespace Corvane
