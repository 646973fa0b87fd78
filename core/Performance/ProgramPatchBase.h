#pragma once

#include "Modulation/CommonModulatorList.h"
#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Object/DelayedActivationBase.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Performance/PanOutput.h"
#include "Performance/VoiceVariationSettings.h"
#include "SampleBank/SampleUsageTracker.h"
#include "Voice/PatchRequest.h"
#include "Voice/PatchVectorLists.h"
#include "Voice/VoiceModulators.h"

#include <memory>

namespace ZubiProtocolMessage
{
class Modulator;
}

namespace Corvane
{
class ChannelValuesBase;
struct MixerBuffer;
class DynamicProgramPatch;
class MidiMessage;
class PatchSlotProcessingState;
class Program;
class ProgramSoundingState;
class Voice;
class SoundingVoiceVector;
class VoiceStartInfoPool;
class Track;
class VoiceModelBase;
class WaveSequenceVoiceServices;
struct PatchEngineServices;
struct PatchSlotRecord;

/** One patch (layer) of a program: what every voice model's patch has in common. It owns the
    common controls (transpose, damper control, half-damper, trigger on key off, delay, key and
    velocity zones, optional voice variation), the pan output "Output" (placed by the model's
    patch), its common modulators, and computes the note-on gain of the notes that start voices.
    A voice model's patch derives from it and fills in the voice hooks. */
class ProgramPatchBase : public ServerObject,
                         public DynamicModulatorOwner<CommonModulatorList>,
                         public DelayedActivationBase,
                         public SampleUsageTracker::Owner,
                         public VoiceModulators::VoiceModelModulatorSet
{
public:
    /** The voice model's own modulators of the patch; none in the base. */
    std::int32_t getNumVoiceModelModulators() const override { return 0; }
    /** Voice-model modulator `index`'s source when it exists and has `output`; none in the base. */
    ModulationSource* getVoiceModelModulator (std::int32_t index, std::int32_t output) const override
    {
        (void) index, (void) output;
        return nullptr;
    }

    /** The unison gain of n voices, 1 / sqrt n for 1..16 and 1 for 0. */
    static float getUnisonGain (std::int32_t n) noexcept;

    /** A patch of `program` (may be null) created by `model` (may be null), with Random Pan in its
        output when asked; `initialise` adds the children. */
    ProgramPatchBase (Program* program, VoiceModelBase* model, bool withRandomPan);
    /** A patch without program or model, named `name`, for tests of the layers below it. */
    explicit ProgramPatchBase (const char* name);
    /** Removes the modulators, then the children. */
    ~ProgramPatchBase() override;

    /** Builds the children in their order: the controls, the zones, the voice variation when the
        model has it, the modulators and the matrix. */
    virtual void initialise();

    //==============================================================================
    // What a voice model's patch may answer differently.

    /** Whether the patch holds the key; false. */
    virtual bool isKeyHeld (std::int32_t key) const;
    /** The key number of the voice's lane (first lane), 0 elsewhere. */
    virtual Float4 getVoiceKey (const Voice& voice) const;
    /** The loudness of a released voice for stealing; 0. */
    virtual Float4 getVoiceLevel (const Voice& voice) const;
    /** Whether the soft pedal leaves the velocity alone; false. */
    virtual bool ignoresSoftPedal (const ChannelValuesBase& channelValues) const;
    /** Whether "Enable Half-Damper" is a child; true. */
    virtual bool hasHalfDamper() const;
    /** Whether "Trigger on Key Off" is a child; true. */
    virtual bool hasTriggerOnKeyOff() const;
    /** 1; 2 lets the allocator group a new note's voices. */
    virtual std::int32_t getReleaseMode() const;
    /** Whether the patch plays unison voices; true. */
    virtual bool supportsUnison() const;
    /** Whether the patch plays the program chord; true. */
    virtual bool supportsChordProcessor() const;
    /** Whether the patch offers the "Duo" mono priority; false. */
    virtual bool supportsDuoPriority() const;
    /** Whether "Voice Variation" is a child; false. */
    virtual bool hasVoiceVariation() const;
    /** What to do when the key already sounds: 0 skip, 1 release first, 2 release with single trigger; 2. */
    virtual std::int32_t getSameNoteRetrigger (std::int32_t key, std::int32_t channel, std::int32_t noteGroup) const;
    /** The key's note group (0 none); 0. */
    virtual std::int32_t getNoteGroup (std::int32_t key) const;
    /** The default of "Enable Half-Damper"; false. */
    virtual bool getHalfDamperDefault() const;
    /** Whether the patch needs `initialiseOnEngine` before it activates; false. */
    virtual bool needsEngineInitialisation() const;
    /** Engine-side initialisation with the track's context; nothing. */
    virtual void initialiseOnEngine (void* trackContext, std::int32_t mode);
    /** Called before the patch is replaced; nothing. */
    virtual void aboutToBeReplaced();
    /** Whether the voice has ended; true. */
    virtual bool isVoiceFinished (const Voice& voice, bool flag) const;
    /** The voice list of the voice scope, or null. */
    virtual CommonModulatorList* getVoiceModulatorList() const;
    /** Sets a voice up again: the model's set-up. */
    virtual void setupVoice (Voice& voice, bool flag);
    /** Note off of a voice: the model's release. */
    virtual void releaseVoice (Voice& voice);
    /** The model starts its voices for the note: it takes start records from `records` and
        appends them to the request; nothing. */
    virtual void startNote (const MidiMessage& message, PatchRequest& request, VoiceStartInfoPool& records);
    /** The model's start of a voice; nothing. */
    virtual void startVoiceModel (Voice& voice);
    /** The model's set-up of a voice: its start. */
    virtual void setupVoiceModel (Voice& voice, bool flag);
    /** The model's release of a voice; nothing. */
    virtual void releaseVoiceModel (Voice& voice);
    /** A voice released fast; nothing. */
    virtual void voiceReleasedFast (Voice& voice);
    /** A voice killed; nothing. */
    virtual void voiceKilled (Voice& voice);
    /** A voice ended; nothing. */
    virtual void voiceEnded (Voice& voice);
    /** A voice event; nothing. */
    virtual void voiceEvent (Voice& voice, std::int32_t value);

    /** Whether voices of the patch sound or wait to start. */
    virtual bool hasSoundingOrPendingVoices() const { return false; }
    /** On the engine side: stops the patch's voices in the voice allocator. */
    virtual void stopVoices() {}
    /** The model's sample players let go of the multisamples they play, whose bank is about to
        be deleted; the patch's voices have been released. Nothing in the base. */
    virtual void detachSampleData() {}
    /** The model's sample players find their multisamples again by UUID once the bank has gone.
        Nothing in the base. */
    virtual void reattachSampleData() {}

    //==============================================================================
    // Stored form of the common parts, inside a voice model's patch message.

    /** Appends one entry per common modulator. */
    void writeModulatorsToMessage (google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items) const;
    /** Loads the common modulators from the entries. */
    void readModulatorsFromMessage (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items);
    /** Writes "Output". */
    void writeOutputToMessage (ZubiProtocolMessage::PanOutput& message) { output.writeToMessage (message); }
    /** Reads "Output". */
    void readOutputFromMessage (const ZubiProtocolMessage::PanOutput& message) { output.readFromMessage (message); }
    /** Writes, in order, the modulators, "Transpose", "Damper Control", "Delay", "Enable
        Half-Damper" and "Trigger on Key Off" (when children), the zones, the voice variation (when
        present) and the output into the matching fields of a model's patch message. */
    template <typename Message>
    void writeCommonToMessage (Message& message) const;
    /** Reads the same fields in the same order; absent fields read their defaults. */
    template <typename Message>
    void readCommonFromMessage (const Message& message);

    //==============================================================================
    /** The note-on path of one patch: the request is reset to this patch, then the channel test,
        gain, transposition, soft pedal and the model's `startNote`; every record it adds gets the
        gain as its note gain and this patch. */
    void prepareNoteOn (const MidiMessage& message, std::int32_t unisonCount, PatchRequest& request, VoiceStartInfoPool& records);
    /** The patch's and the track's zone gains at the note, times the unison gain; 0 for a message
        on another channel than the model takes. */
    float getNoteOnGain (const MidiMessage& message, std::int32_t unisonCount) const;
    /** The program's "Transpose" plus the patch's. */
    std::int32_t getTransposeSemitones() const;
    /** The velocity after the soft pedal (controller 67 at 64 or more lowers it by 8 to 15). */
    std::int32_t applySoftPedal (const ChannelValuesBase& channelValues, std::int32_t velocity) const;
    /** Whether the model takes messages of the status byte's channel (system messages always). */
    bool acceptsChannel (std::uint8_t status) const noexcept;

    /** The program's track, or null. */
    Track* getTrack() const;
    /** The track's sounding data (the program's sounding state), or null. */
    ProgramSoundingState* getSoundingTrackData() const;
    /** The owning program, or null. */
    Program* getProgram() const noexcept { return program; }
    /** The model that created the patch, or null. */
    VoiceModelBase* getVoiceModel() const noexcept { return voiceModel; }
    /** The position in the program's patch list, -1 when unset. */
    std::int32_t getPatchIndex() const noexcept { return patchIndex; }
    /** Set by the patch's slot. */
    void setPatchIndex (std::int32_t index) noexcept { patchIndex = index; }
    /** Whether the patch's slot holds the engine away. */
    bool isPaused() const noexcept;
    /** The slot that holds the patch (set by the slot). */
    void setSlot (DynamicProgramPatch* owner) noexcept { slot = owner; }
    /** The slot that holds the patch, or null. */
    DynamicProgramPatch* getSlot() const noexcept { return slot; }

    //==============================================================================
    // Engine side: the fixed cost, the patch slot, the voice indices and the voice vectors of the
    // patch while its program sounds. Everything here runs on the engine threads.

    /** Synthesis threads. */
    static constexpr std::int32_t numSynthesisThreads = 3;
    /** The largest voice index capacity. */
    static constexpr std::int32_t maxVoiceIndices = 128;

    /** The voice vectors of one synthesis thread. */
    using VectorList = PatchVectorLists::ThreadList;

    /** Reserves the fixed cost (a refusal disables the track), activates the modulators, counts a
        pending patch slot and starts now or two ticks later (always later when `startDelayed`, when
        slots are short or when the engine-side initialisation must run first). */
    void activate (std::int32_t mode, bool startDelayed);
    /** Takes the patch slot, fills its record and runs the activation hooks. */
    void onActivate() override;
    /** Runs the deactivation hooks, frees the slot, the modulators, the cost and the voice indices. */
    void onDeactivate() override;
    /** False while the engine-side initialisation is pending; else whether the cost is committed
        and a patch slot is held (taking one when free). */
    bool isDue() override;
    /** The activation state machine and the per-tick update of the patch. */
    void subRateTick (std::int32_t threadIndex);
    /** The voice engine renders each of the thread's voice vectors, then the model's render hooks
        run with the thread's list. */
    void renderThread (std::int32_t threadIndex);
    /** Each of the thread's voice vectors gets its model state's finishing step, then
        `voicesFinished` runs. */
    void finishThread (std::int32_t threadIndex);
    /** The slot processor's step before the voices, when the patch processes in its slot. */
    void processBeforeVoices();
    /** The slot processor's step after the voices. */
    void processAfterVoices();
    /** While active or deactivating: hands the finished voices of every vector back to the pool
        and marks the vectors still sounding as touched; repacks when a voice sounds on. */
    void checkVoices();
    /** Orders the repack list by used lanes (fewest first) and moves the voices of the emptiest
        vectors into the free lanes of the fullest while they all fit; emptied vectors go back to
        the pool, full ones leave the list. */
    void repackVoiceVectors();
    /** While active or deactivating, the track's voice allocator releases the patch's voices. */
    void releaseAllVoices();
    /** Adds to the track's count for the patch, its total and the engine's voice count. */
    void addVoiceCount (std::int32_t n);
    /** The patch's part of the voice hash: P (track index, patch index). */
    std::uint8_t getPatchHash() const;
    /** The Pearson hash of two bytes over the fixed table. */
    static std::uint8_t pearsonHash (std::uint8_t first, std::uint8_t second) noexcept;
    /** The lowest free voice index (-1 when all are taken) and its hash, without hooks. */
    void allocateVoiceIndex (Voice& voice);
    /** The voice's index leaves the set; index -1 and hash 0. */
    void freeVoiceIndex (Voice& voice);
    /** The voice's index, then `voiceIndexAssigned` and `startVoiceModel`. */
    void startVoice (Voice& voice);
    /** The voice model's fixed cost (0 without model). */
    std::int32_t getVoiceModelFixedCost() const;
    /** {0, the cost tracker's amount plus the common modulators' costs, 0}. */
    CostVector getFixedCostReport() const;
    /** Whether the patch's voice model processes it in a patch slot. */
    bool usesPatchSlotProcessing() const noexcept { return usesSlotProcessing; }
    /** The tracker of the sample starts the patch's zones take, while the patch is live (active
        or deactivating); null otherwise. */
    SampleUsageTracker* getLiveSampleUsageTracker() override;
    /** The tracker, live or not. */
    SampleUsageTracker& getSampleUsageTracker() noexcept { return sampleUsageTracker; }
    /** The held patch slot, -1 for none. */
    std::int32_t getPatchSlot() const noexcept { return patchSlot; }
    /** Whether the patch counts among the patch-slot manager's claims (activating without a slot yet). */
    bool hasPatchSlotClaim() const noexcept { return countedAsPending; }
    /** The program now plays on `track` (null: on none); nothing here. */
    virtual void trackChanged (Track* track) { (void) track; }
    /** The record of the held slot; null without one. */
    PatchSlotRecord* getSlotRecord() const;
    /** The processing state of the held slot; null without one. */
    PatchSlotProcessingState* getSlotProcessingState() const;
    /** The synthesis thread that renders the patch. */
    std::int32_t getSynthesisThread() const noexcept { return synthesisThread; }
    /** Binds the patch to a synthesis thread (and its slot record's thread fields). */
    void setSynthesisThread (std::int32_t thread);
    /** The voice vectors of one synthesis thread. */
    VectorList getThreadList (std::int32_t thread) const noexcept { return vectorLists.getThreadList (thread); }
    /** The track's voice bus of a synthesis thread, into which the model renders; null while the
        track's sound holds no mixer slot. */
    MixerBuffer* getVoiceBus (std::int32_t thread) const;
    /** Whether the engine-side initialisation is posted and has not run. */
    bool isEngineInitialisationPending() const noexcept { return engineInitialisationPending.load(); }
    /** The voice indices in use. */
    std::int32_t getNumVoiceIndices() const noexcept { return voiceIndexCount; }
    /** The cost tracker. */
    const FixedSynthesisCostAllocationTracker& getCostTracker() const noexcept { return costTracker; }

    /** First activation hook; nothing. */
    virtual void beginActivation() {}
    /** Second activation hook; nothing. */
    virtual void prepareActivation() {}
    /** Third activation hook; nothing. */
    virtual void completeActivation() {}
    /** Last activation hook; nothing. */
    virtual void activationDone() {}
    /** First deactivation hook; nothing. */
    virtual void beginDeactivation() {}
    /** Second deactivation hook; nothing. */
    virtual void completeDeactivation() {}
    /** Before the per-tick update; nothing. */
    virtual void beforeSubRateUpdate() {}
    /** The per-tick update while the model's processing flag is set; nothing. */
    virtual void subRateUpdate() {}
    /** A voice opened a new vector; nothing. */
    virtual void prepareVoiceVector (SoundingVoiceVector& vector) { (void) vector; }
    /** A voice got its index; nothing. */
    virtual void voiceIndexAssigned (Voice& voice) { (void) voice; }
    /** After a thread's vectors were rendered; nothing. */
    virtual void voicesRendered (const VectorList& list) { (void) list; }
    /** The model renders a thread's voices; nothing. */
    virtual void renderThreadVoices (const VectorList& list) { (void) list; }
    /** After a thread's vectors were finished; nothing. */
    virtual void voicesFinished (const VectorList& list) { (void) list; }
    /** What the patch offers a wave sequence's lanes for its voices; none here. */
    virtual WaveSequenceVoiceServices* getWaveSequenceServices() { return nullptr; }

    /** The cycle cost of one voice vector of the patch: its voice model's. */
    virtual std::int32_t getVoiceVectorCost() const;
    /** The output gain of a voice of the patch; 1 in the base. */
    virtual float getVoiceOutputGain (const Voice& voice) const { return (void) voice, 1.0f; }
    /** The patch's per-voice pitch value for a voice; 69 in the base. */
    virtual float getVoicePitch (const Voice& voice) const { return (void) voice, 69.0f; }
    /** How far the patch's voices may be re-pitched: 0 no reuse, 1 mono, 2 mono and poly; its voice model's. */
    virtual std::int32_t getReuseLevel() const;
    /** The number of MIDI channels the patch's voice model tells apart (at least 1). */
    std::int32_t getNumMidiChannels() const;
    /** The finished test of a started voice (lenient: the one reuse asks); in the base a voice is
        finished once it is neither sounding nor released. */
    virtual bool isVoiceDone (const Voice& voice, bool lenient) const;
    /** The velocity a re-pitched voice plays for a note velocity and the track's channel state
        (lowered while the soft pedal is down). */
    virtual std::int32_t getAdjustedVelocity (std::int32_t velocity, const ChannelValuesBase& channelValues) const
    {
        return applySoftPedal (channelValues, velocity);
    }
    /** The lists and voice counters the voice pool keeps for the patch. */
    PatchVectorLists& getVectorLists() noexcept { return vectorLists; }
    /** The lists and voice counters the voice pool keeps for the patch. */
    const PatchVectorLists& getVectorLists() const noexcept { return vectorLists; }

    //==============================================================================
    /** Itself. */
    ProgramPatchBase* getProgramPatch() const override { return const_cast<ProgramPatchBase*> (this); }
    /** The patch's own context. */
    ModulationContext* getModulationContext() const override { return const_cast<ProgramPatchBase*> (this); }
    /** The program's product; null without program. */
    ProductContext* getProduct() const override;
    /** The patch itself. */
    ServerObject& getRootObject() const override { return const_cast<ProgramPatchBase&> (*this); }
    /** "Damper Control" and "Trigger on Key Off" exclude each other. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** "Output". */
    PanOutput& getOutput() noexcept { return output; }
    /** "Transpose". */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Damper Control". */
    BoolParameter& getDamperControl() noexcept { return damperControl; }
    /** "Enable Half-Damper". */
    BoolParameter& getHalfDamper() noexcept { return halfDamper; }
    /** "Trigger on Key Off". */
    BoolParameter& getTriggerOnKeyOff() noexcept { return triggerOnKeyOff; }
    /** "Delay". */
    IntParameter& getDelay() noexcept { return delay; }
    /** "Key Zone". */
    SlopedDiscreteRange& getKeyZone() noexcept { return keyZone; }
    /** "Velocity Zone". */
    SlopedDiscreteRange& getVelocityZone() noexcept { return velocityZone; }
    /** "Voice Variation", or null. */
    VoiceVariationSettings* getVoiceVariation() const noexcept { return voiceVariation.get(); }

private:
    // Just before "Trigger on Key Off" changes, the voices of the patch are released on the engine.
    class PatchQuickReleaseListener : public Object::Listener
    {
    public:
        explicit PatchQuickReleaseListener (ProgramPatchBase& owner) : patch (owner) {}
        void objectValueAboutToChange (Object* object) override;

    private:
        ProgramPatchBase& patch;
    };

    void updateEnablement();
    void releaseVoicesOnEngine();

    PanOutput output;
    VoiceModelBase* voiceModel;
    Program* program;
    IntParameter transpose;
    BoolParameter damperControl;
    BoolParameter halfDamper;
    BoolParameter triggerOnKeyOff;
    IntParameter delay;
    SlopedDiscreteRange keyZone { "Key Zone" };
    SlopedDiscreteRange velocityZone { "Velocity Zone" };
    std::unique_ptr<VoiceVariationSettings> voiceVariation;
    PatchQuickReleaseListener quickReleaseListener { *this };
    std::int32_t patchIndex = -1;
    DynamicProgramPatch* slot = nullptr;

    const PatchEngineServices* findServices() const;
    bool takePatchSlot (const PatchEngineServices& services);
    void postEngineInitialisation();

    PatchVectorLists vectorLists;
    std::int32_t voiceIndexCapacity = maxVoiceIndices;
    std::array<std::uint64_t, 2> voiceIndexBits {};
    std::int32_t voiceIndexCount = 0;
    FixedSynthesisCostAllocationTracker costTracker;
    SampleUsageTracker sampleUsageTracker;
    std::int32_t patchSlot = -1;
    std::int32_t synthesisThread = 0;
    bool usesSlotProcessing = false;
    bool countedAsPending = false;
    std::atomic<bool> engineInitialisationPending { false };
    std::atomic<bool> engineInitialised { false };
    std::int32_t activationMode = 0;
};

template <typename Message>
void ProgramPatchBase::writeCommonToMessage (Message& message) const
{
    writeModulatorsToMessage (*message.mutable_modulator());
    transpose.writeToIntParameterMessage (*message.mutable_transpose());
    damperControl.writeToBoolParameterMessage (*message.mutable_damper_control());
    delay.writeToFloatParameterMessage (*message.mutable_delay());
    if (hasHalfDamper())
        halfDamper.writeToBoolParameterMessage (*message.mutable_half_damper());
    if (hasTriggerOnKeyOff())
        triggerOnKeyOff.writeToBoolParameterMessage (*message.mutable_trigger_on_key_off());
    keyZone.writeToMessage (*message.mutable_key_zone());
    velocityZone.writeToMessage (*message.mutable_velocity_zone());
    if (voiceVariation != nullptr)
        voiceVariation->writeToMessage (*message.mutable_voice_variation());
    const_cast<PanOutput&> (output).writeToMessage (*message.mutable_output());
}

template <typename Message>
void ProgramPatchBase::readCommonFromMessage (const Message& message)
{
    readModulatorsFromMessage (message.modulator());
    transpose.readFromIntParameterMessage (message.transpose());
    damperControl.readFromBoolParameterMessage (message.damper_control());
    delay.readFromFloatParameterMessage (message.delay());
    if (hasHalfDamper())
        halfDamper.readFromBoolParameterMessage (message.half_damper());
    if (hasTriggerOnKeyOff())
        triggerOnKeyOff.readFromBoolParameterMessage (message.trigger_on_key_off());
    keyZone.readFromMessage (message.key_zone());
    velocityZone.readFromMessage (message.velocity_zone());
    if (voiceVariation != nullptr)
        voiceVariation->readFromMessage (message.voice_variation());
    output.readFromMessage (message.output());
}
} // namespace Corvane
