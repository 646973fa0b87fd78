#pragma once

#include "Object/ServerObject.h"
#include "Sequencing/SequenceControl.h"

#include <cstdint>

namespace ZubiProtocolMessage
{
class RhythmicStepGeneratorLane;
}

namespace Corvane
{
class RhythmicStepGeneratorSubRateParams;
class SequenceControlledStepList;
class Voice;
class SoundingVoiceVector;
class TimingLane;
class WaveSequenceVoiceServices;

/** What every lane of a step generator shares: its "Sequence Control" as first child, and the
    operations through which the generator starts, advances and ticks it per voice lane. The
    engine operations run on the sub-rate processing; they write only the block. */
class RhythmicStepGeneratorLaneBase : public ServerObject
{
public:
    /** A lane whose control reads the record of `laneSlot`. */
    RhythmicStepGeneratorLaneBase (const char* name, std::int32_t laneSlot, bool loopOnly);

    /** The prefix of the lane's default name (empty here). */
    virtual const char* getDisplayNamePrefix() const;
    /** A new note: the note-on advance of the control. */
    virtual void noteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The first step of a note, then the output. */
    virtual void startSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force);
    /** A note that continues another instance: nothing here. */
    virtual void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The list that the sequence walks. */
    virtual SequenceControlledStepList* getStepListForSequence();
    /** The next playable step, then the output. */
    virtual void advanceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Puts the sequence on a step, then the output. */
    virtual void setStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t step);
    /** Back to the start step, then the output. */
    virtual void restartSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** The gated part of a step ended: nothing here. */
    virtual void gateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** One sub-rate tick: nothing here. */
    virtual void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Computes the output for the record's current step: nothing here. */
    virtual void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** Marks the shared note-on-advance record for reloading and hands the use-master byte on. */
    virtual void markSequenceChanged (std::uint8_t useMaster);
    /** The group of steps. */
    virtual ServerObject* getStepGroup();
    /** The step list's sequence part. */
    virtual SequenceControlledStepList* getSequenceControlledStepList() = 0;
    /** The number of steps. */
    virtual std::int32_t getStepCount();
    /** Keeps the master control's sequence control in the step list; the step list. */
    virtual SequenceControlledStepList* setMasterSequenceControl (SequenceControl* master);

    /** A value lane writes its own case of the slot's message; nothing here. */
    virtual void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message);
    /** A value lane reads its own case of the slot's message (its default when the message holds
        another case); nothing here. */
    virtual void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message);

    /** "Sequence Control". */
    SequenceControl& getSequenceControl() noexcept { return sequenceControl; }

    /** The curves of step transitions. */
    enum TransitionCurve : std::int32_t
    {
        noCurve = 0,
        linearCurve = 1,
        exponentialCurve = 2,
        logarithmicCurve = 3
    };

    /** The curve of a lane's "Step Smoothing" (4: the step's own "Step Transition Type", where any
        type beyond the list counts as linear); other lane values give none. */
    static std::int32_t selectTransitionCurve (std::int32_t laneSetting, std::int32_t stepSetting) noexcept;
    /** g, g x g or 1 - (g - 1)^2; 0 without a curve. */
    static float applyTransitionCurve (std::int32_t curve, float g) noexcept;
    /** One draw of the block's random state as a bipolar factor, -1 to 1. */
    static float drawBipolar (RhythmicStepGeneratorSubRateParams& params) noexcept;

protected:
    /** The voice a lane writes to: the note's active voice of a wave-sequence block, else the
        vector's voice at the lane; none without either. */
    static Voice* getTargetVoice (const SoundingVoiceVector* voices, std::int32_t lane,
                                          const RhythmicStepGeneratorSubRateParams& params) noexcept;
    /** What the voice's patch offers wave sequences, or none. */
    static WaveSequenceVoiceServices* getServices (const Voice* voice) noexcept;
    /** The timing lane of the block's generator, or none. */
    static TimingLane* getTimingLane (const RhythmicStepGeneratorSubRateParams& params) noexcept;
    /** True when the timing lane's sounding step is a Rest step. */
    static bool isOutputStepRest (const RhythmicStepGeneratorSubRateParams& params);

    /** The first child. */
    SequenceControl sequenceControl;
};
} // namespace Corvane
