#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class ChannelValuesBase;
class ModulationSourceData;
class ProgramMacroModifiers;
struct MixerBuffer;
struct MixerServices;
class Program;
class ProgramPatchBase;
class Voice;
class SoundingVoiceVector;
struct PatchEngineServices;

/** What a program and its patches need of the sound of their instrument track while it plays:
    the track's channel values, its voice allocator's release and reassignment passes and the
    unison values it keeps. The instrument track's sounding data implements it. */
class ProgramSoundingState
{
public:
    /** Nothing to release. */
    virtual ~ProgramSoundingState() = default;

    /** The track's channel values (controllers 64 and 67 among them). */
    virtual const ChannelValuesBase& getTrackChannelValues() const = 0;
    /** The channel data the program's modulators read. */
    virtual const ModulationSourceData& getChannelData() const = 0;
    /** The channel's voice lanes that modulated values are evaluated for; null: unmodulated. */
    virtual const SoundingVoiceVector* getChannelVoiceLanes() const { return nullptr; }
    /** Hands every voice of the track back to the voice pool. */
    virtual void releaseAllVoices() = 0;
    /** Releases every voice of one patch. */
    virtual void releasePatchVoices (ProgramPatchBase& patch) = 0;
    /** Frees or fast-releases the sounding voices of every patch, so that a changed assignment
        applies from the next note. */
    virtual void reassignVoices() = 0;
    /** Refreshed once per block from the program's "Voice Assign": thickness and spread in
        percent, detune in cents. */
    virtual void setUnisonValues (float thickness, std::int32_t detune, float spread) = 0;
    /** Adds to the track's voice count of a patch index and its total. */
    virtual void addVoiceCount (std::int32_t patchIndex, std::int32_t count) = 0;
    /** The engine's shares the patches draw on. */
    virtual const PatchEngineServices& getEngineServices() const = 0;
    /** Hands a finished voice back to the voice pool. */
    virtual void handBackVoice (Voice& voice) = 0;
    /** The program's macros, which the track's voices read while the program sounds (null: none). */
    virtual void setMacroSources (ProgramMacroModifiers* macros) { (void) macros; }
    /** The mixer's shares the program's effect rack sounds through, or null. */
    virtual const MixerServices* getMixerServices() const { return nullptr; }
    /** The sounding slot (0 or 1) whose mixer chain the track's sound uses. */
    virtual std::int32_t getChainIndex() const { return 0; }
    /** The track's context for a patch's engine-side initialisation, or null. */
    virtual void* getTrackContext() const { return nullptr; }
    /** The buffer a synthesis thread (0..2) renders the track's voices into, summed into the
        track's mixer channel at the next cycle; null while the sound holds no mixer slot. */
    virtual MixerBuffer* getVoiceBus (std::int32_t synthesisThread) const { (void) synthesisThread; return nullptr; }

    // What the track's timbre voice allocator reads of the track.

    /** The program the track plays, or null. */
    virtual Program* getSoundingProgram() const { return nullptr; }
    /** The track's delayed-activation state: 1 activating, 2 and 3 active. */
    virtual std::int32_t getSoundingActivationState() const { return 2; }
    /** True while the performance holding the track is busy (either busy count not 0); note
        processing then waits. */
    virtual bool isPerformanceBusy() const { return false; }
    /** The track's current linear output gain. */
    virtual float getTrackOutputGain() const { return 1.0f; }
    /** A cluster left and no voice of the track's timbre is left. */
    virtual void lastVoiceGone() {}
};
} // namespace Corvane
