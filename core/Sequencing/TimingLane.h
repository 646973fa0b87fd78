#pragma once

#include "Catalogue/Sequencing/SpeedScaleParameterDescriptor.h"
#include "Catalogue/Sequencing/SpeedScaleParameterIntensity.h"
#include "Library/DatabaseObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/TimingStepList.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include <string>

namespace Corvane
{
class ParameterDescriptor;
class RhythmicStepGenerator;

/** The lane whose steps decide when a step generator moves on: time or tempo mode, speed, swing
    and crossfades, over up to 64 timing steps. Saved to the sound library on its own as data
    type 14. */
class TimingLane
    : public StorableServerObject<ZubiProtocolMessage::TimingLane,
                                  DatabaseObject<RhythmicStepGeneratorLaneWithStepList<TimingStepList, ZubiProtocolMessage::TimingLane>>, 0>
{
public:
    /** The descriptor of "Speed" (the catalogue's "Speed Scaling"). The descriptor classes sit in
        the catalogue, below the model, so the lane names them here. */
    using SpeedScaleParameterDescriptor = Corvane::SpeedScaleParameterDescriptor;
    /** The shared intensity of "Speed" routings. */
    using SpeedScaleParameterIntensity = Corvane::SpeedScaleParameterIntensity;
    /** "Speed": 1 to 10000 hundredths, modulated multiplicatively. */
    class SpeedScaleParameter : public IntParameter
    {
    };

    /** The timing modes. */
    enum Mode : std::int32_t
    {
        time = 0,
        tempo = 1
    };

    /** A lane of `generator` (may be none) in tempo mode with no steps. */
    TimingLane (const char* name, RhythmicStepGenerator* generator, bool loopOnly);

    /** "Timing Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Prepares the timing sequence of the block once: note-on advance, then its first step. */
    void noteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Adds the master loop, begins the current step (aligned to a predecessor), sets the gate. */
    void startSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force) override;
    /** One sub-rate tick: counts the step down, fades, gates, and moves on at its end. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Begins the record's current step, without alignment. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** Begins step `step`: look-ahead past silent steps, swing, lengths and crossfades. */
    void beginStep (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool align);
    /** Restarts the gated part of the current step from the generator's pulse width. */
    void resetGate (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** True when a new note starts on a Rest step (prepares the sequence when needed). */
    bool isRestAtNoteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** True when the sounding step is a Rest step. */
    bool isOutputStepRest (const RhythmicStepGeneratorSubRateParams& params);
    /** The speed in time mode, its routings applied multiplicatively, within 0.01 .. 100. */
    float getModulatedSpeed (const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** What step and crossfade lengths are multiplied by: 1 / speed (time) or 1 / ratio (tempo). */
    float getSpeedFactor (const SoundingVoiceVector* voices, std::int32_t lane) const;

    /** The MIDI clocks of a "Note Length" index (0 for "Off" and unknown indices). */
    static float getNoteClocks (std::int32_t noteLength) noexcept;
    /** The swing grid in clocks of a "Swing Resolution" index. */
    static float getSwingGridClocks (std::int32_t resolution) noexcept;
    /** The ratio of a "Speed Ratio" index. */
    static float getSpeedRatio (std::int32_t ratio) noexcept;
    /** Enables the parameters of a new mode or crossfade type, here and in the steps. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** Writes name, identity, steps, settings and the sequence control. */
    void writeToMessage (ZubiProtocolMessage::TimingLane& message) override;
    /** Reads them; see the class notes of the storage. */
    void readFromMessage (const ZubiProtocolMessage::TimingLane& message) override;

    /** Swing, swing resolution and speed ratio in tempo mode, speed in time mode. */
    void applyMode (std::int32_t mode);
    /** Every step's durations for the mode. */
    void applyModeToSteps (std::int32_t mode);
    /** The generator's step-time descriptor (the catalogue's "RSG Step Time" without one). */
    ParameterDescriptor* getDurationTimeDescriptor() const;
    /** The generator, or none. */
    RhythmicStepGenerator* getGenerator() const noexcept { return generator; }

    /** The stored "Mode". */
    std::int32_t getMode() const noexcept { return mode.getStoredInt(); }
    /** The stored "XFade Type". */
    std::int32_t getCrossfadeType() const noexcept { return crossfadeType.getStoredInt(); }

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Mode". */
    IntParameter& getModeParameter() noexcept { return mode; }
    /** "Swing". */
    IntParameter& getSwingParameter() noexcept { return swing; }
    /** "Swing Resolution". */
    IntParameter& getSwingResolutionParameter() noexcept { return swingResolution; }
    /** "XFade Type". */
    IntParameter& getCrossfadeTypeParameter() noexcept { return crossfadeType; }
    /** "Speed". */
    SpeedScaleParameter& getSpeedParameter() noexcept { return speed; }
    /** "Speed Ratio". */
    IntParameter& getSpeedRatioParameter() noexcept { return speedRatio; }

private:
    float stepClocks (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane) const;
    float stepLength (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane) const;
    std::int32_t lookAhead (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, float factor,
                            double& skipped);
    void applySwing (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                     double skipped);
    void setStepTiming (TimingStep& current, TimingStep& next, const SoundingVoiceVector* voices, std::int32_t lane,
                        RhythmicStepGeneratorSubRateParams& params, float factor, double skipped);
    void alignToPredecessor (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    void refreshCurrentStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** False when a Gate step holds at the end of its gated part, which ends the tick. */
    bool continueStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, double d);
    bool gateHolds (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    bool isStepOfType (std::int32_t step, TimingStepType type);
    float getPulseWidth (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const;
    bool usesMaster() const;

    RhythmicStepGenerator* generator;
    ParameterBaseWithValue<std::string> nameParameter;
    IntParameter mode;
    IntParameter swing;
    IntParameter swingResolution;
    IntParameter crossfadeType;
    SpeedScaleParameter speed;
    IntParameter speedRatio;
};
} // namespace Corvane
