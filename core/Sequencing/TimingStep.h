#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
class SoundingVoiceVector;
class TimingLane;

/** The kinds of timing step. */
enum class TimingStepType : std::int32_t
{
    note = 0, ///< sounds for its duration
    rest = 1, ///< takes its duration silently
    gate = 2  ///< holds its position at its end while the gate holds
};

/** A step of the timing lane: its type, its duration as a note length with a multiplier (tempo)
    or as a time in sub-rate ticks (time), the crossfade into the next step in the same two forms,
    and the shapes of the two fades. */
class TimingStep : public StorableServerObject<ZubiProtocolMessage::TimingStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step of `lane` (may be none) with the initial values. */
    TimingStep (const char* name, TimingLane* lane);

    /** A defaults file for the type when there is one, else the built-in values; true. */
    bool loadDefaultSettings() override;
    /** Writes every field (Gate as its own number 2). */
    void writeToMessage (ZubiProtocolMessage::TimingStep& message) override;
    /** Reads every field; the older millisecond fields win, an absent probability is kept. */
    void readFromMessage (const ZubiProtocolMessage::TimingStep& message) override;

    /** Enables the durations of the lane's mode and crossfade type (nothing without a lane). */
    void applyLaneSettings();
    /** Enables the note durations in tempo mode (not 0), the time otherwise. */
    void applyLaneMode (std::int32_t mode);
    /** Enables the crossfade durations of the type (1 time, 2 tempo) and the shapes unless Off. */
    void applyCrossfadeType (std::int32_t type);
    /** Gives the step a lane. */
    void setLane (TimingLane* newLane) noexcept { lane = newLane; }

    /** "Duration Time" of one voice lane with its modulation, to the nearest tick. */
    std::int32_t getDurationTicks (const SoundingVoiceVector* voices, std::int32_t voiceLane) const;
    /** A duration in ticks with its routings applied through its time descriptor, to the nearest
        tick; the stored value when it has none. */
    static std::int32_t getModulatedTicks (const IntParameter& time, const SoundingVoiceVector* voices, std::int32_t voiceLane);

    /** "Step Type". */
    IntParameter& getStepType() noexcept { return stepType; }
    /** "Duration Note". */
    IntParameter& getDurationNote() noexcept { return durationNote; }
    /** "Duration Note Multiplier". */
    IntParameter& getDurationNoteMultiplier() noexcept { return durationNoteMultiplier; }
    /** "Duration Time". */
    IntParameter& getDurationTime() noexcept { return durationTime; }
    /** "XFade Duration Note". */
    IntParameter& getCrossfadeNote() noexcept { return crossfadeNote; }
    /** "XFade Duration Note Multiplier". */
    IntParameter& getCrossfadeNoteMultiplier() noexcept { return crossfadeNoteMultiplier; }
    /** "XFade Duration Time". */
    IntParameter& getCrossfadeTime() noexcept { return crossfadeTime; }
    /** "Fade-in Shape". */
    IntParameter& getFadeInShape() noexcept { return fadeInShape; }
    /** "Fade-out Shape". */
    IntParameter& getFadeOutShape() noexcept { return fadeOutShape; }

private:
    void setTicksFromMilliseconds (IntParameter& parameter, std::int32_t milliseconds);

    TimingLane* lane;
    IntParameter stepType;
    IntParameter durationNote;
    IntParameter durationNoteMultiplier;
    IntParameter durationTime;
    IntParameter crossfadeNote;
    IntParameter crossfadeNoteMultiplier;
    IntParameter crossfadeTime;
    IntParameter fadeInShape;
    IntParameter fadeOutShape;
};
} // namespace Corvane
