#pragma once

#include "Container/LinkedListGroup.h"
#include "Modulation/VectorEGPool/VectorEGVoice.h"
#include "Voice/VoiceStartInfo.h"

#include <cstdint>

namespace Corvane
{
class ChannelValuesBase;
class MidiMessage;
class ProgramPatchBase;
class SoundingVoiceVector;
class VectorEGPool;
class VoiceCluster;
struct VoicePoolServices;
class VoiceStartInfo;

/** One voice: one sounding instance of a patch's voice model, living in a fixed lane of a
    sounding voice vector, four to a vector. Voices are made with their vector and recycled, never
    created at run time. Its per-note values (note, velocity, randoms, gate) live in the vector's
    lane so that four voices are processed together. */
class Voice
{
public:
    /** Voice states. */
    enum State : std::int32_t
    {
        free = 0,                ///< not in use
        prepared = 1,            ///< start record bound, waiting to start
        releasedBeforeStart = 2, ///< prepared, and its note already ended
        sounding = 3,            ///< started
        released = 4,            ///< in its release phase
        killed = 5,              ///< cut short by its own timbre
        stolen = 6               ///< cut short by the pool
    };

    /** A free voice at `index` (vector index x 4 + lane) of `vector`. */
    Voice (SoundingVoiceVector& vector, std::int32_t index) noexcept : vector (&vector), index (index) {}

    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

    //==============================================================================
    /** Binds the start record, writes the lane values, sets the vector's legato flag of the lane,
        draws the lane's randoms and the start countdown; state 1. */
    void prepare (VoiceStartInfo& record, bool legato);
    /** Gate on, the voice model starts the voice, state 3, the record's listener is told; a voice
        released before its start is released at once with its kept release velocity. */
    void start();
    /** Keeps min (velocity, 64) as the lane's release velocity and lets the model release; state 4. */
    void release (std::int32_t velocity);
    /** The note ended before the voice started: state 2, the release velocity kept for the start. */
    void setDeferredRelease (std::int32_t velocity) noexcept;
    /** Stores min (velocity, 64) as the lane's release velocity, nothing else. */
    void setReleaseVelocity (std::int32_t velocity) noexcept;
    /** The model cuts the voice for its own timbre; state 5. */
    void kill();
    /** The model cuts the voice for the pool, the gate goes off; state 6. */
    void steal();
    /** Tells the model that the same note struck again in the timbre with this velocity. */
    void sameNoteStruck (std::int32_t velocity);
    /** Tells a started voice's model that its key went up while held: 0 not held, 1 sostenuto, 2 damper. */
    void holdChanged (std::int32_t releaseVelocity, std::int32_t holdKind);
    /** Re-pitches a voice that keeps sounding to a new note of `owner`; state 3. */
    void retrigger (const MidiMessage& noteMessage, const MidiMessage& secondNoteMessage, VoiceCluster& owner, bool legato, bool retriggerFlag);
    /** Counts the start delay down by the elapsed stamps; true once it has run out. */
    bool countDown (std::int32_t elapsed) noexcept;
    /** Whether the note is held by the voice-assignment Hold, or else by the patch's own hold test. */
    bool isHeld() const;
    /** The voice whose note this one continues, or null: the next older started voice of the
        same patch among its neighbours, first in the patch's per-note list, then in its cluster. */
    Voice* findRelatedVoice() const noexcept;
    /** Stores the slot of the patch's voice index set and its tag. */
    void assignPatchVoiceIndex (std::int32_t slot);
    /** Ends the voice as the pool frees it: the model finishes it, the record goes back to the
        start-record pool, state 0 and gate off; the vector's lanes are reset once none of its
        voices is active or waiting to start. */
    void end();

    //==============================================================================
    /** The vector that holds the voice. */
    SoundingVoiceVector& getVoiceVector() const noexcept { return *vector; }
    /** The vector's services of the system root, or null. */
    const VoicePoolServices* getSystem() const noexcept;
    /** The voice's index: vector index x 4 + lane. */
    std::int32_t getIndex() const noexcept { return index; }
    /** The voice's lane in its vector. */
    std::int32_t getLane() const noexcept { return index & 3; }
    /** The voice's state. */
    std::int32_t getState() const noexcept { return state; }
    /** Whether the voice is in use (any state but free). */
    bool isInUse() const noexcept { return state != free; }
    /** Whether the voice has started (state 3 or more). */
    bool hasStarted() const noexcept { return state >= sounding; }
    /** The cluster the voice belongs to, or null. */
    VoiceCluster* getCluster() const noexcept { return cluster; }
    /** The start record the voice plays, or null. */
    VoiceStartInfo* getStartInfo() const noexcept { return startInfo; }
    /** The patch of the record, or null. */
    ProgramPatchBase* getPatch() const noexcept;
    /** The lane's folded note. */
    std::int32_t getNote() const noexcept;
    /** The lane's folded second note. */
    std::int32_t getSecondNote() const noexcept;
    /** The lane's velocity. */
    std::int32_t getVelocity() const noexcept;
    /** The lane's release velocity. */
    std::int32_t getReleaseVelocity() const noexcept;
    /** The MIDI channel of the record's message; 255 for a system message or without a record. */
    std::int32_t getMidiChannel() const noexcept;
    /** What the voice's note event gives its amplifier (the start record's gain and the model's
        factors); the neutral gains without a record. */
    NoteGains getNoteGains() const noexcept { return startInfo != nullptr ? startInfo->getNoteGains() : NoteGains {}; }
    /** The record's voice weight; 0 without a record. */
    std::int32_t getVoiceWeight() const noexcept;
    /** The track channel values of the vector's owner, or null. */
    const ChannelValuesBase* getTrackChannelValues() const;
    /** The start countdown left. */
    std::int32_t getStartCountdown() const noexcept { return startCountdown; }
    /** The kept release velocity of a voice released before its start. */
    std::uint8_t getDeferredReleaseVelocity() const noexcept { return deferredReleaseVelocity; }
    /** The slot in the patch's voice index set, -1 for none. */
    std::int32_t getPatchVoiceIndex() const noexcept { return patchVoiceIndex; }
    /** The tag of that slot. */
    std::uint8_t getPatchVoiceTag() const noexcept { return patchVoiceTag; }

    /** Folds a note into 0..127 by octaves: below 0 into 0..11, from 128 into 116..127. */
    static std::int32_t foldNote (std::int32_t note) noexcept;
    /** The 8-bit tag of a patch voice slot: Pearson hash over the patch's byte and the slot. */
    static std::uint8_t computePatchVoiceTag (std::uint8_t patchByte, std::uint8_t slot) noexcept;

    //==============================================================================
    // Pool-side fields, in the order the pool and the timbres use them.

    /** The vector that holds the voice. */
    SoundingVoiceVector* vector;
    /** Vector index x 4 + lane. */
    std::int32_t index;
    /** The cluster the voice belongs to; null when free. */
    VoiceCluster* cluster = nullptr;
    /** The start record the voice plays; null when free. */
    VoiceStartInfo* startInfo = nullptr;
    /** Release velocity kept when the note ended before the voice started. */
    std::uint8_t deferredReleaseVelocity = 0;
    /** The voice state. */
    std::int32_t state = free;
    /** Stamp units left before a delayed start. */
    std::int32_t startCountdown = 0;
    /** Slot in the patch's 128-slot voice index set; -1 when none. */
    std::int32_t patchVoiceIndex = -1;
    /** Tag of that slot. */
    std::uint8_t patchVoiceTag = 0;
    /** Whether its timbre counts the voice among its released ones. */
    bool releaseCounted = false;
    /** The voice's part of the vector envelope: the run it plays (reserved when it is prepared,
        attached when it starts, detached when it ends) and its vector's rows the run writes. */
    VectorEGVoice vectorEG;

    LinkedListNode<Voice> clusterNode;       ///< the cluster's voice list
    LinkedListNode<Voice> usageNode;         ///< the pool's voice usage lists
    LinkedListNode<Voice> patchNode;         ///< the patch's voice list
    LinkedListNode<Voice> patchNoteNode;     ///< the patch's per-channel per-note voice list
    LinkedListNode<Voice> exclusiveNode;     ///< the patch's exclusive-group list
    LinkedListNode<Voice> delayedStartNode;  ///< the timbre's delayed-start list

    /** Writes the record's note, second note, velocity, release velocity 0, random value and
        pressure start into the voice's lane. */
    void writeLaneValues();

private:
    void drawLaneRandoms();
    void reserveVectorEnvelopeRun();

    VectorEGPool* vectorEGPool = nullptr; // the pool of the run the voice reserved, or null

};
} // namespace Corvane
