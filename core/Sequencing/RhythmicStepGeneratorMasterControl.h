#pragma once

#include "Library/DatabaseObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Sequencing/SequenceControl.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include <string>

namespace Corvane
{
/** The master control of a step generator: a sequence of its own (fixed range 0 to 63) and the
    length of the master loop, as a time or as a note length with a multiplier. Saved to the
    sound library on its own as data type 13. */
class RhythmicStepGeneratorMasterControl
    : public StorableServerObject<ZubiProtocolMessage::RhythmicStepGeneratorMasterControl, DatabaseObject<ServerObject>, 0>
{
public:
    /** A master control with a 5000-tick loop, or eight eighth notes. */
    RhythmicStepGeneratorMasterControl (const char* name, bool loopOnly);

    /** Writes name, identity, the mode as "Master Duration", the durations and the sequence. */
    void writeToMessage (ZubiProtocolMessage::RhythmicStepGeneratorMasterControl& message) override;
    /** Reads them; a stored duration of 0 or not a number reads as 2 seconds. */
    void readFromMessage (const ZubiProtocolMessage::RhythmicStepGeneratorMasterControl& message) override;

    /** Enables the note durations in tempo mode (1), the time otherwise. */
    void enableDurationsForMode (std::int32_t mode);

    /** "Sequence Control". */
    SequenceControl& getSequenceControl() noexcept { return sequenceControl; }
    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Master Mode". */
    IntParameter& getMasterMode() noexcept { return masterMode; }
    /** "Master Duration Time" in ticks. */
    IntParameter& getDurationTime() noexcept { return durationTime; }
    /** "Master Duration Note". */
    IntParameter& getDurationNote() noexcept { return durationNote; }
    /** "Master Duration Note Multiplier". */
    IntParameter& getDurationNoteMultiplier() noexcept { return durationNoteMultiplier; }

private:
    SequenceControl sequenceControl;
    ParameterBaseWithValue<std::string> nameParameter;
    IntParameter masterMode;
    IntParameter durationTime;
    IntParameter durationNote;
    IntParameter durationNoteMultiplier;
};
} // namespace Corvane
