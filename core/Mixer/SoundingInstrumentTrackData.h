#pragma once

#include "Mixer/SoundingTrackData.h"
#include "Mixer/ThreeBandEQKernel.h"
#include "Performance/ChannelValues.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProgramSoundingState.h"

#include <cstdint>
#include <memory>

namespace Corvane
{
class InstrumentTrack;
class MidiMessage;
class Program;
class ProgramMacroModifiers;
class TimbreVoiceAllocator;

/** One sound of an instrument track: it binds the program that was current when the sound started
    to the engine for as long as the sound lasts, with a voice allocator that turns the track's
    notes and pedals into voices of that program, and two sets of channel values: the live ones that
    take the track's MIDI and feed modulation, and a copy latched at the start of each block that
    the mixer reads. A program change makes a new one and holds or fades the old, so the old program
    rings on with its own voices, effects and settings. */
class SoundingInstrumentTrackData : public SoundingTrackData, public ProgramSoundingState
{
public:
    /** Channel values of the sound: the track's performance and the allocator's voice count. */
    class SoundingInstrumentTrackDataChannelValues : public ChannelValues
    {
    public:
        /** Values of `owner`; `secondary` 1 for the latched copy. */
        SoundingInstrumentTrackDataChannelValues (SoundingInstrumentTrackData& owner, std::uint8_t secondary);
        /** The track's performance, or null. */
        Performance* getPerformance() const override;
        /** The track the sound belongs to. */
        Track* getOwningTrack() const override;
        /** Voices allocated minus voices released. */
        std::int32_t getProgramVoiceCount() const override;

    private:
        SoundingInstrumentTrackData& owner;
    };

    /** A sound of `track` playing `program` on mixer chain `chainIndex`; at full gain when
        `startActive`, else idle. The allocator is built when the engine has a voice pool. */
    SoundingInstrumentTrackData (InstrumentTrack& track, std::shared_ptr<Program> program, const MixerServices& services,
                                 std::int32_t chainIndex, bool startActive);
    /** Must have been deactivated. Lets go of the program under the object-tree lock, so that no
        reader of the tree sees a program whose last sound is being torn down. */
    ~SoundingInstrumentTrackData() override;

    //==============================================================================
    /** The instrument track. */
    InstrumentTrack& getInstrumentTrack() const noexcept { return instrumentTrack; }
    /** The program this sound plays. */
    Program& getProgram() const noexcept { return *program; }
    /** A new reference to the program. */
    std::shared_ptr<Program> getSharedProgram() const { return program; }
    /** The voice allocator, or null when the engine has no voice pool. */
    TimbreVoiceAllocator* getVoiceAllocator() const noexcept { return allocator.get(); }
    /** The live channel values, which modulation and the allocator read. */
    ChannelValues& getModulationChannelValues() noexcept { return modulationValues; }
    /** The live channel values. */
    const ChannelValues& getModulationChannelValues() const noexcept { return modulationValues; }
    /** The copy latched at the start of the block, which the mixer reads. */
    ChannelValues& getVoiceChannelValues() noexcept { return voiceValues; }

    //==============================================================================
    /** The allocator accepts notes from now on, then the base activation. */
    void activate (bool flag) override;
    /** Commits and takes its mixer slot, activates the program for this sound, then the allocator
        starts with the pedals as they stand. */
    void onActivate() override;
    /** The allocator hands its voices back, the program deactivates, then the slot and cost go. */
    void onDeactivate() override;
    /** Both channel values take the track's filter flags; a sounding allocator re-reads its pedals. */
    void refreshMidiFilter() override;
    /** The voice channel values become a copy of the live ones. */
    void latchChannelValues();
    /** The base tick, the live values' smoothing, and while sounding the program's per-block update. */
    void tick() override;
    /** While sounding, the program's insert effects for this tick. */
    void processEffects();
    /** Feeds the live values, starts a hold where needed, then (pending or sounding) the allocator. */
    void handleMidiMessage (std::int32_t source, const MidiMessage& message) override;
    /** The program's "Mixer MIDI Control". */
    const MixerMidiControl* getMixerMidiControl() const override;
    /** The latched channel values. */
    const ChannelValues* getMixerChannelValues() const override { return &voiceValues; }
    /** Both channel values take the prototype's controllers; a sounding allocator releases its
        voices as for all sound off and re-reads its pedals. */
    void resetControllers() override;
    /** The per-key pressures of both channel values go to 0. */
    void clearPolyPressure() override;
    /** While sounding, the allocator's all sound off. */
    void allSoundOff() override;
    /** The allocator's all sound off whatever the state, then the track's arpeggiator resets. */
    void panic();
    /** While sounding: phase 1 the program's patches' per-tick work of the thread, phase 2 their
        rendering of the thread's voice vectors, phase 3 their work after the voices. */
    void renderPhase (std::int32_t phase, std::int32_t synthesisThread) override;
    /** While sounding: every active, unpaused patch hands its finished voices back and repacks. */
    void checkPatchVoices() override;
    /** The program's patches let go of their sample data. */
    void detachSampleData() override;
    /** The program's patches take their sample data again. */
    void reattachSampleData() override;
    /** Called by the allocator when voices end: an inactive sound starts its hold countdown. */
    void startHoldIfInactive();
    /** All voices allocated, or (not `all`) those not yet released. */
    std::int32_t getVoiceCount (bool all) const;

    /** From the program's "Volume" in tenths of a dB: 10^(v / 200); 0 at -85.0 dB or lower. */
    float getLevelGain() const override;
    /** True when no voice is allocated, or when no note is held and both pedals are up. */
    bool isReleasable() const override;
    /** The base costs plus the program's. */
    CostVector getHeldCost() const override;
    /** The program's patches that hold or are counted for a patch slot. */
    std::int32_t getNumHeldPatchSlots() const override;
    /** True while the allocator still has voices sounding. */
    bool shouldHoldAfterRelease() const override;
    /** Every cluster of the allocator goes to the voice pool's stealing with the request. */
    void releaseVoices (StealRequest& request) override;
    /** The level gain a program "Volume" in tenths of a dB gives. */
    static float levelGainOf (std::int32_t tenthsOfDecibel) noexcept;

    //==============================================================================
    // ProgramSoundingState

    /** The live channel values. */
    const ChannelValuesBase& getTrackChannelValues() const override { return modulationValues; }
    /** The live channel values. */
    const ModulationSourceData& getChannelData() const override { return modulationValues; }
    /** The allocator cuts every voice. */
    void releaseAllVoices() override;
    /** The allocator cuts every voice (it keeps no per-patch release). */
    void releasePatchVoices (ProgramPatchBase& patch) override;
    /** The allocator cuts every voice, so that the next note uses the new assignment. */
    void reassignVoices() override;
    /** Keeps the unison values of the program. */
    void setUnisonValues (float thickness, std::int32_t detune, float spread) override;
    /** Counts voices into the engine's voice count. */
    void addVoiceCount (std::int32_t patchIndex, std::int32_t count) override;
    /** The engine's shares the patches draw on. */
    const PatchEngineServices& getEngineServices() const override { return engineServices; }
    /** Nothing: the pool frees voices through the allocator. */
    void handBackVoice (Voice& voice) override;
    /** The program link: the macros of the program while it is active for this sound. */
    void setMacroSources (ProgramMacroModifiers* macros) override { programLink = macros; }
    /** The mixer's shares, when the engine has an effect pool and timers. */
    const MixerServices* getMixerServices() const override;
    /** The mixer chain of the sound. */
    std::int32_t getChainIndex() const override { return getPerformanceChainIndex(); }
    /** The track's load-status listener, for the patches' sample requests. */
    void* getTrackContext() const override;
    /** The mixer core's bus of the synthesis thread for the sound's mixer slot; null without
        a slot or a core. */
    MixerBuffer* getVoiceBus (std::int32_t synthesisThread) const override;

    // What the voice allocator reads of the track. Declared without `override` so that they fit
    // the sounding state whether or not it declares them yet.

    /** The program this sound plays. */
    Program* getSoundingProgram() const { return program.get(); }
    /** The sound's delayed-activation state: 1 activating, 2 and 3 active. */
    std::int32_t getSoundingActivationState() const { return getActivationState(); }
    /** The track's output gain last written for the mixer. */
    float getTrackOutputGain() const;
    /** True while the track's performance holds its notes back (`Performance::isBusy`). */
    bool isPerformanceBusy() const override;
    /** The allocator's last voice went: an inactive sound starts its hold. */
    void lastVoiceGone() { startHoldIfInactive(); }

    /** The unison thickness, detune and spread last set by the program. */
    float getUnisonThickness() const noexcept { return unisonThickness; }
    /** The unison detune in cents. */
    std::int32_t getUnisonDetune() const noexcept { return unisonDetune; }
    /** The unison spread in percent. */
    float getUnisonSpread() const noexcept { return unisonSpread; }
    /** The program link: the program's macros while active for this sound, else null. */
    ProgramMacroModifiers* getProgramLink() const noexcept { return programLink; }

private:
    bool isSounding() const noexcept;
    void readPedals();

    InstrumentTrack& instrumentTrack;
    SoundingInstrumentTrackDataChannelValues modulationValues;
    SoundingInstrumentTrackDataChannelValues voiceValues;
    std::shared_ptr<Program> program;
    PatchEngineServices engineServices;
    std::unique_ptr<TimbreVoiceAllocator> allocator;
    ProgramMacroModifiers* programLink = nullptr;
    bool activationFlag = false;
    float unisonThickness = 0.0f, unisonSpread = 0.0f;
    std::int32_t unisonDetune = 0;
    ThreeBandEQKernel stillEQ;
};
} // namespace Corvane
