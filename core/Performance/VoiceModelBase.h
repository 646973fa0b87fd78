#pragma once

#include "Utility/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class MultiSampleSet;
}

namespace Corvane
{
class Context;
class PatchProcessor;
class Program;
class ProgramPatchBase;
class Voice;
class SoundingVoiceVector;

/** A kind of sound engine that a patch can use, registered with the voice model manager and
    named by its type UUID.
    It creates the patches of its kind for programs and the per-voice, per-vector and per-slot
    states of its voices. */
class VoiceModelBase
{
public:
    /** Per-voice memory a model asks for: the voice's, the voice vector's and a third block. */
    struct VoiceMemoryRequirement
    {
        std::size_t voiceSize = 0;       ///< per voice
        std::size_t voiceVectorSize = 0; ///< per voice vector
        std::size_t thirdSize = 0;       ///< per voice, a further block
    };

    /** Memory a model asks for per patch slot. */
    struct PatchSlotMemoryRequirement
    {
        std::size_t slotSize = 0;   ///< the slot's block
        std::size_t secondSize = 0; ///< a second block (no reader)
    };

    /** A model of this type UUID, not registered yet (index -1); while `processingFlag` is not 0
        its patches run their per-tick slot update. */
    explicit VoiceModelBase (const Uuid& typeUuid, std::int32_t processingFlag = 0) noexcept
        : typeUuid (typeUuid), processingFlag (processingFlag)
    {
    }

    /** Nothing to release. */
    virtual ~VoiceModelBase() = default;

    VoiceModelBase (const VoiceModelBase&) = delete;
    VoiceModelBase& operator= (const VoiceModelBase&) = delete;

    /** The model's type number (0 for "Off"). */
    virtual std::int32_t getTypeNumber() const = 0;
    /** The name that the "Patch Voice Type" list shows. */
    virtual std::string getName() const = 0;
    /** The text the registry keeps for the model, given the index it is about to get. */
    virtual std::string getRegistrationText (std::int32_t futureIndex) const = 0;
    /** The per-voice memory for that text. */
    virtual VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string& registrationText) const = 0;
    /** The patch-slot memory, given the text, this model's voice size and the largest voice size so far. */
    virtual PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string& registrationText, std::size_t voiceSize,
                                                                      std::size_t largestVoiceSize) const = 0;
    /** Prepares the model for the engine of this system root. */
    virtual void initialiseForEngine (Context& systemRoot) = 0;

    /** A new patch of this model for the program, initialised (owned by the caller). */
    virtual std::unique_ptr<ProgramPatchBase> createPatch (Program* program) = 0;
    /** Whether the model's patches process in a patch slot; false. */
    virtual bool usesPatchSlot() const { return false; }
    /** Channels whose messages start voices; 1. */
    virtual std::int32_t getNumChannels() const { return 1; }
    /** The model's state of a voice in its buffer; null. */
    virtual void* createVoiceState (void* buffer) { (void) buffer; return nullptr; }
    /** The model's state of a voice vector in its buffer; null. */
    virtual void* createVectorState (void* buffer) { (void) buffer; return nullptr; }
    /** The model's state of a patch slot in its buffer; null. */
    virtual void* createSlotState (void* buffer) { (void) buffer; return nullptr; }
    /** The per-patch processor in the buffer of a patch slot; null. */
    virtual PatchProcessor* createPatchProcessor (void* buffer, std::int32_t modelIndex) { (void) buffer; (void) modelIndex; return nullptr; }
    /** The cost of a started group of four voices; 0. */
    virtual std::int32_t getVoiceVectorCost() const { return 0; }
    /** The fixed synthesis cost a patch of the model reserves on activation; 0. */
    virtual std::int32_t getFixedCost() const { return 0; }

    /** The number of MIDI channels the model tells apart; 1. */
    virtual std::int32_t getNumMidiChannels() const { return 1; }
    /** How far its voices may be re-pitched: 0 no reuse, 1 mono reuse, 2 mono and poly reuse; 0. */
    virtual std::int32_t getReuseLevel() const { return 0; }

    /** Starts a prepared voice: a vector not yet in use is prepared by the voice's patch, the
        lane keeps the voice's key and is marked fresh, and the patch starts the voice (its voice
        index, then the model's start). */
    virtual void startVoice (Voice& voice);
    /** Lets a voice go into its release: the patch's release. */
    virtual void releaseVoice (Voice& voice);
    /** Cuts a voice short for its own timbre: the patch's fast release. */
    virtual void killVoice (Voice& voice);
    /** Cuts a voice short for the pool's stealing: the patch's kill. */
    virtual void stealVoice (Voice& voice);
    /** Finishes a started voice that the pool frees: the patch's end of the voice, then its voice
        index is freed and the lane's flags cleared. */
    virtual void endVoice (Voice& voice);
    /** The finishing step of the model's state of a vector, after a synthesis thread rendered it;
        nothing in the base. */
    virtual void finishVectorState (SoundingVoiceVector& vector) { (void) vector; }
    /** Copies a lane of the model's optional per-vector object of one voice vector into a lane
        of another vector's object, as a voice moves between the vectors of a patch; nothing in
        the base. */
    virtual void copyObjectLane (void* target, std::int32_t targetLane, const void* source, std::int32_t sourceLane) noexcept
    {
        (void) target;
        (void) targetLane;
        (void) source;
        (void) sourceLane;
    }
    /** The same for the model's state object of a vector (the one `createVectorState` built);
        nothing in the base. */
    virtual void copyStateLane (void* target, std::int32_t targetLane, const void* source, std::int32_t sourceLane) noexcept
    {
        (void) target;
        (void) targetLane;
        (void) source;
        (void) sourceLane;
    }
    /** Re-pitches a sounding voice (legato or not); nothing in the base. */
    virtual void retriggerVoice (Voice& voice, bool legato) { (void) voice; (void) legato; }
    /** The same note struck again in the voice's timbre with this velocity; nothing in the base. */
    virtual void sameNoteStruck (Voice& voice, std::int32_t velocity) { (void) voice; (void) velocity; }
    /** The voice's key went up with this release velocity while held (0 not, 1 sostenuto, 2 damper); nothing in the base. */
    virtual void holdChanged (Voice& voice, std::int32_t releaseVelocity, std::int32_t holdKind)
    {
        (void) voice;
        (void) releaseVelocity;
        (void) holdKind;
    }

    /** Points the sample references held in the model's stored patch data through the table
        (old multisample UUID to new), logging each like the library's remapping; answers how
        many changed. The base holds no references: 0, nothing changed. */
    virtual int remapPatchSampleReferences (std::string& patchData, const std::map<Uuid, Uuid>& table, std::string& log)
    {
        (void) patchData;
        (void) table;
        (void) log;
        return 0;
    }
    /** Appends copies of the multisample sets the stored patch data uses; none in the base. */
    virtual void collectPatchMultiSampleSets (const std::string& patchData, std::vector<ZubiProtocolMessage::MultiSampleSet>& sets)
    {
        (void) patchData;
        (void) sets;
    }

    /** Non-zero while the model's patches run their per-tick slot update. */
    std::int32_t getProcessingFlag() const noexcept { return processingFlag; }
    /** The type UUID. */
    const Uuid& getTypeUuid() const noexcept { return typeUuid; }
    /** The index in the registry, -1 before registration. */
    std::int32_t getRegistrationIndex() const noexcept { return registrationIndex; }
    /** Set by the registry. */
    void setRegistrationIndex (std::int32_t index) noexcept { registrationIndex = index; }

private:
    Uuid typeUuid;
    std::int32_t processingFlag;
    std::int32_t registrationIndex = -1;
};
} // namespace Corvane
