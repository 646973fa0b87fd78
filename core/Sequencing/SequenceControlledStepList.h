#pragma once

#include <cstdint>

namespace Corvane
{
class RhythmicStepGeneratorSubRateParams;
class SequenceControl;
class ServerObject;
class SoundingVoiceVector;

/** What every step list adds to its group of steps: the link to its lane's sequence control
    (and the master control's), and the voice-level walk that combines the control's step
    walking with the steps' probability and the solo step. */
class SequenceControlledStepList
{
public:
    /** Destroys it. */
    virtual ~SequenceControlledStepList() = default;

    /** Stores the use-master byte. */
    virtual void setMasterUsage (std::uint8_t useMaster) { useMasterByte = useMaster; }
    /** The group whose children are the steps. */
    virtual ServerObject* getStepGroup() = 0;

    /** The number of steps. */
    std::int32_t getStepCount();
    /** The use-master byte. */
    std::uint8_t getMasterUsage() const noexcept { return useMasterByte; }
    /** The lane's sequence control. */
    SequenceControl* getSequenceControl() const noexcept { return control; }
    /** Sets the lane's sequence control. */
    void setSequenceControl (SequenceControl* sequenceControl) noexcept { control = sequenceControl; }
    /** The master control's sequence control, or none. */
    SequenceControl* getMasterSequenceControl() const noexcept { return master; }
    /** Sets the master control's sequence control. */
    void setMasterSequenceControlPointer (SequenceControl* sequenceControl) noexcept { master = sequenceControl; }

    /** The first step of a new note on the lane's record, with probability and solo step. */
    std::int32_t startVoiceSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The next step during play, with probability (up to three tries) and solo step. */
    std::int32_t advanceToPlayableStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Puts the record on `step`, at most the last stored step (where it stops running). */
    void setVoiceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t step);
    /** Puts the record on the start step with a fresh repeat count. */
    void restartVoiceSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The stored "End Step", at most the last step. */
    std::int32_t getLastStoredStep();
    /** The modulated "Probability" of a step; 100 for a step that does not exist. */
    std::int32_t getStepProbability (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane);

private:
    std::uint8_t useMasterByte = 0;
    SequenceControl* control = nullptr;
    SequenceControl* master = nullptr;
};
} // namespace Corvane
