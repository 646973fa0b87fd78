#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/SequenceControlStepIndex.h"
#include "Sequencing/SequencePositionRecord.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class RhythmicStepGeneratorSubRateParams;
class SequenceControlledStepList;
class SoundingVoiceVector;

/** Which steps of a lane play and in which order: first and last step, a loop with its type and
    repeat count, note-on advance, randomization and a solo step. Its engine side walks a
    position record of a generator block through the steps.

    Edited and stored on the object side; the walk runs on the engine's sub-rate processing and
    writes only blocks, their records and pool rows. The object side reaches the engine side only
    through the reset-pending flag. */
class SequenceControl : public StorableServerObject<ZubiProtocolMessage::SequenceControlParams, ServerObject, 0>
{
public:
    /** How the loop is walked. */
    enum LoopType : std::int32_t
    {
        forward = 0,
        backwardForward = 1,
        backward = 2
    };

    /** A control for the record of `laneSlot` (0 to 5 value lanes, 6 master, 7 timing lane);
        `fixedRange` for the master control, whose indices range over 0 to 63. */
    SequenceControl (const char* name, std::int32_t laneSlot, bool fixedRange, bool loopOnly);

    /** Makes the four step indices follow the list's steps (none: they keep their range). */
    void setStepList (SequenceControlledStepList* list);
    /** The list followed, or none. */
    SequenceControlledStepList* getStepList() const noexcept { return stepList; }
    /** The lane slot. */
    std::int32_t getLaneSlot() const noexcept { return laneSlot; }
    /** The owner's loop-only flag (every owner passes false). */
    bool isLoopOnly() const noexcept { return loopOnly; }

    /** A proposed step index after the constraints between the indices ("None" is exempt). */
    Value constrainStepIndex (const SequenceControlStepIndex& index, const Value& proposed) const;
    /** Pulls the loop points after the end, and marks the shared record for reloading. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes the eight stored parameters (the solo step is not stored). */
    void writeToMessage (ZubiProtocolMessage::SequenceControlParams& message) override;
    /** Clears the solo step, reads the indices end first, keeps the loop points within the end. */
    void readFromMessage (const ZubiProtocolMessage::SequenceControlParams& message) override;

    //==============================================================================
    // Engine side. `voices` is the four-voice vector whose modulated values are read, `lane`
    // its voice lane 0 to 3. A row pointer points at the random-order row of the record in use;
    // operations given one answer steps mapped through the random order.

    /** The number of steps of the list; without a list the stored end minus start plus 1. */
    std::int32_t getStepCount() const;
    /** The first step of a new note; see the class notes. `outStart` receives the unmapped
        start, `outEnd` the end step. */
    std::int32_t getStartStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                               std::int32_t* row, bool ignoreNoteOnAdvance, std::int32_t* outStart, std::int32_t* outEnd);
    /** The modulated end step, at most the last step. */
    std::int32_t getEndStep (const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** The modulated loop start, within 0 .. the loop end. */
    std::int32_t getLoopStartStep (const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** The modulated loop end, at most the last step. */
    std::int32_t getLoopEndStep (const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** Moves the record to its next step; the step to play. */
    std::int32_t advanceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                              SequencePositionRecord& record, std::int32_t* row);
    /** The step `advanceStep` would reach from `current`, changing nothing but random rows. */
    std::int32_t peekNextStep (std::int32_t current, const SoundingVoiceVector* voices, std::int32_t lane,
                               RhythmicStepGeneratorSubRateParams& params, std::int32_t* row, const SequencePositionRecord& record);
    /** The step that will follow the first step of the next note. */
    std::int32_t peekStepAfterStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                     std::int32_t* row);
    /** A step through the random order of the record's row (borrowing or refilling it). */
    std::int32_t mapRandomOrder (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane,
                                 RhythmicStepGeneratorSubRateParams& params, std::int32_t* row);
    /** The sounding step of a position, for displays. */
    std::int32_t mapReportedStep (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane, std::int32_t row,
                                  const RhythmicStepGeneratorSubRateParams& params) const;
    /** The note-on advance of a new note (reloads the shared record when marked). */
    void handleNoteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** "Solo Step Index" lowered to the last step. */
    std::int32_t getSoloStep() const;
    /** True unless the record is still inside a loop pass that has not passed `step`. */
    static bool checkLoopPass (std::int32_t step, std::int32_t passCount, const SequencePositionRecord& record) noexcept;

    /** One probability draw of the block: r in 0..10000. */
    static std::int32_t drawProbability (RhythmicStepGeneratorSubRateParams& params) noexcept;
    /** True when a step of probability `p` (0..100) sounds against the draw `r`. */
    static constexpr bool sounds (std::int32_t p, std::int32_t r) noexcept { return p != 0 && p * 100 >= r; }

    /** Marks the shared note-on-advance record for reloading at the next note. */
    void markResetPending() noexcept { resetPending.store (1); }
    /** True while the shared record waits to be reloaded. */
    bool isResetPending() const noexcept { return resetPending.load() != 0; }
    /** The record that "Note On Advance" walks, one per control. */
    const SequencePositionRecord& getNoteOnAdvanceRecord() const noexcept { return noteOnAdvance; }

    /** The modulated value of a parameter for one voice lane. */
    template <typename Parameter>
    static std::int32_t modulated (const Parameter& parameter, const SoundingVoiceVector* voices, std::int32_t lane)
    {
        return parameter.getModulatedIntValues (voices)[static_cast<std::size_t> (lane & 3)];
    }

    /** "Start Step". */
    SequenceControlStepIndex& getStartStepParameter() noexcept { return startStep; }
    /** "End Step". */
    SequenceControlStepIndex& getEndStepParameter() noexcept { return endStep; }
    /** "Loop Start Step". */
    SequenceControlStepIndex& getLoopStartStepParameter() noexcept { return loopStartStep; }
    /** "Loop End Step". */
    SequenceControlStepIndex& getLoopEndStepParameter() noexcept { return loopEndStep; }
    /** "Loop Repeat Count". */
    IntParameter& getLoopRepeatCountParameter() noexcept { return loopRepeatCount; }
    /** "Loop Type". */
    IntParameter& getLoopTypeParameter() noexcept { return loopType; }
    /** "Note On Advance". */
    BoolParameter& getNoteOnAdvanceParameter() noexcept { return noteOnAdvanceParameter; }
    /** "Randomization". */
    BoolParameter& getRandomizationParameter() noexcept { return randomization; }
    /** "Solo Step Index". */
    IntParameter& getSoloStepIndexParameter() noexcept { return soloStepIndex; }

private:
    std::int32_t peekUnmapped (std::int32_t current, const SoundingVoiceVector* voices, std::int32_t lane,
                               const RhythmicStepGeneratorSubRateParams& params, const SequencePositionRecord& record) const;
    void redraw (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t* row,
                 std::int32_t end);

    SequenceControlStepIndex startStep;
    SequenceControlStepIndex endStep;
    SequenceControlStepIndex loopStartStep;
    SequenceControlStepIndex loopEndStep;
    IntParameter loopRepeatCount;
    IntParameter loopType;
    BoolParameter noteOnAdvanceParameter;
    BoolParameter randomization;
    IntParameter soloStepIndex;

    std::int32_t laneSlot;
    SequenceControlledStepList* stepList = nullptr;
    bool loopOnly;
    bool reading = false;
    SequencePositionRecord noteOnAdvance;
    std::atomic<std::uint8_t> resetPending { 1 };
};
} // namespace Corvane
