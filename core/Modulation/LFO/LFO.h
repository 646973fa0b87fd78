#pragma once

#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"
#include "Modulation/LFO/IntParameterExcludingVoiceModulation.h"
#include "Modulation/LFO/LfoSubRateParams.h"
#include "Modulation/MidiSync.h"
#include "Modulation/ModulatorWithTriggerBase.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/LFO/LFO.pb.h"

#include <memory>

namespace Corvane
{
/** The periodic modulator: 19 waveforms with shape and offset, a start phase (fixed or random),
    delay and fade-in, a rate in hertz or synced to the tempo, and a per-voice spread of rate,
    delay and fade. Each lane runs its own phase; in voice scope "Sync Notes" lets a new note
    continue the others' phase or follow one free-running shared LFO. */
class LFO : public StorableServerObject<ZubiProtocolMessage::LFO, ModulatorWithTriggerBase<LfoSubRateParams>, 0>
{
public:
    /** An LFO whose evaluation stands for `tickCount` ticks, resolving its sources in `context`;
        only `withSyncNotes` (voice scope) gives it "Sync Notes" and "Sync Notes Mode". */
    LFO (ModulationContext* context, std::int32_t tickCount, bool withSyncNotes);
    ~LFO() override;

    /** A block with zero variation rows and residue. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "LFO". */
    const char* getModulatorTypeName() const override;
    /** 2 (LFO). */
    std::int32_t getKind() const override;
    /** True. */
    bool hasSharedState() const override;
    /** True with "Sync Notes" on in "Free Run" mode. */
    bool isSharedStateActive() const override;
    /** One evaluation of the masked lanes. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** True with "Sync Notes" on. */
    bool wantsVoiceHandover (const Voice& voice) const override;
    /** Restarts lane 0 of the shared block when its trigger fires. */
    void processShared (const ModulationSourceData& data, ModulatorBaseSubRateParams& shared) override;
    /** 1300. */
    std::int32_t getFixedCost() const override;
    /** One more user of the program's "Pitch LFO Frequency" (on the engine thread). */
    void incrementUseCount() override;
    /** One user less (on the engine thread), never below 0. */
    void decrementUseCount() override;
    /** The voice's spread of rate, delay and fade. */
    void prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& block, std::int32_t modulatorIndex) override;
    /** Clears the lane (fade and sync-notes rows too), then starts it. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** Restarts the lane. */
    void onLaneTriggered (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane) override;
    /** Continues the other block's lane. */
    bool handoverLane (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane, LfoSubRateParams& other,
                       std::int32_t otherLane) override;
    /** "Waveform" and "Start Phase Random" decide which start-phase controls are enabled. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes every setting with its routings (`speed_adjust_percent` is not kept). */
    void writeToMessage (ZubiProtocolMessage::LFO& message) override;
    /** Reads the settings; a message without `shape_mode` reads "Asymmetric". */
    void readFromMessage (const ZubiProtocolMessage::LFO& message) override;
    /** Writes into the holder's `lfo` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `lfo` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** The length of note-length index 1..24 in MIDI clocks (24 = a quarter note); 0 for "Off". */
    static double noteLengthInClocks (std::int32_t index) noexcept;

    /** "Waveform". */
    IntParameter& getWaveformParameter() noexcept { return waveform; }
    /** "Frequency" in thousandths of a hertz. */
    IntParameter& getFrequencyParameter() noexcept { return frequency; }
    /** "Shape Mode". */
    IntParameter& getShapeModeParameter() noexcept { return shapeMode; }
    /** "Shape". */
    IntParameter& getShapeParameter() noexcept { return shape; }
    /** "Offset". */
    IntParameter& getOffsetParameter() noexcept { return offset; }
    /** "Fade", in evaluations. */
    IntParameter& getFadeParameter() noexcept { return fade; }
    /** "Delay", in evaluations. */
    IntParameter& getDelayParameter() noexcept { return delay; }
    /** "Start Phase Random". */
    BoolParameter& getStartPhaseRandomParameter() noexcept { return startPhaseRandom; }
    /** "Start Phase". */
    IntParameter& getStartPhaseParameter() noexcept { return startPhase; }
    /** "Sync Notes" (unparented in common scope). */
    BoolParameter& getSyncNotesParameter() noexcept { return syncNotes; }
    /** "Sync Notes Mode" (unparented in common scope). */
    IntParameter& getSyncNotesModeParameter() noexcept { return syncNotesMode; }
    /** "MIDI Sync". */
    MidiSync& getMidiSync() noexcept { return *midiSync; }
    /** Built-in users of the "Pitch LFO Frequency" modifier. */
    std::int32_t getPitchLfoFrequencyUsers() const noexcept { return pitchLfoFrequencyUsers; }

private:
    using Lanes = ModulatorBaseSubRateParams::FloatLanes;

    /** The block whose lane 0 a voice lane continues: that of the first voice of the vector the
        lane's voice follows, when it holds one of this LFO's list position; else null. */
    const LfoSubRateParams* findFollowedBlock (const ModulationSourceData& data, std::int32_t lane) const;
    void restartLane (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane, const LfoSubRateParams* other,
                      std::int32_t otherLane);
    void advancePhase (const ModulationSourceData& data, LfoSubRateParams& block, const Mask& mask, std::int32_t wave);
    void computeOutput (const ModulationSourceData& data, LfoSubRateParams& block, const Mask& mask, std::int32_t wave, Lanes& value,
                        Lanes& step);
    std::int32_t currentWaveform (const ModulationSourceData& data) const;
    float frequencyShift (const ModulationSourceData& data) const;
    static float voiceVariation (const ModulationSourceData& data);
    bool hasSyncNotes() const noexcept { return withSyncNotes; }
    void updateStartPhaseEnablement();

    const bool withSyncNotes;
    /** Phase units per hertz in one evaluation. */
    const double unitsPerHertz;
    SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor delayDescriptor;
    SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor fadeDescriptor;
    IntParameterExcludingVoiceModulation waveform;
    IntParameter frequency;
    IntParameter shapeMode;
    IntParameter shape;
    IntParameter offset;
    IntParameter fade;
    IntParameter delay;
    BoolParameter startPhaseRandom;
    IntParameter startPhase;
    BoolParameter syncNotes;
    IntParameter syncNotesMode;
    std::unique_ptr<MidiSync> midiSync;
    std::int32_t clockIndex = 0;
    std::int32_t pitchLfoFrequencyUsers = 0;
};
} // namespace Corvane
