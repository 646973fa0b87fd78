#pragma once

#include "Container/LinkedListGroup.h"
#include "MIDI/MidiMessage.h"
#include "Voice/NoteEvent.h"
#include "Voice/Voice.h"

#include <cstdint>

namespace Corvane
{
class TimbreVoiceAllocator;
struct VoicePoolServices;

/** The voices one note start (or one secondary trigger of a note) produced in one timbre. Timbres
    hold, release, re-pitch and steal clusters, not single voices. The pool holds all clusters in
    one array; each knows its position in it. */
class VoiceCluster
{
public:
    /** A free cluster at `index` of the pool's array. */
    VoiceCluster (const VoicePoolServices* system, std::int32_t index);

    VoiceCluster (const VoiceCluster&) = delete;
    VoiceCluster& operator= (const VoiceCluster&) = delete;

    /** Takes the cluster for a timbre: remembers the allocator, copies the note message into both
        note messages, sets the secondary flag, stamps the start, draws its random value, clears
        reusable and keeps the signature. */
    void begin (TimbreVoiceAllocator* owner, const MidiMessage& message, bool isSecondary, const VoiceSignature& startSignature);
    /** Loudness estimate in 0..1 used by the timbre's same-note limit: the raw level, lowered
        for a cluster in holding list 4 (x 0.7) or lists 1 to 3 (x 0.8), times the track's gain.
        The timbre gives the holding list it keeps the cluster in (-1: none) and its track's gain. */
    float computeLevel (std::int32_t holdingList, float trackGain);
    /** The level without holding-list factor and track gain: 0 for a secondary cluster, 1 when a
        voice has not sounded yet, else the summed squared peaks of its voices times their output
        gains, clamped to 1. Stealing scores start from it. */
    float computeRawLevel() const;
    /** The stealing score, kept as the cluster's level: the raw level, lowered by the density of
        its timbre's notes around its own, raised for the passes that spare it (kind 1 x 1.5, 2 x 2,
        4 x 3), and x 0.75 for the asking timbre's own note; 0 for a secondary cluster. */
    float computeStealScore (std::int32_t kind, const TimbreVoiceAllocator* requester, std::int32_t requestedNote);
    /** Gives the cluster back its free-state note messages (the empty system-exclusive F0 F7). */
    void clearNotes();

    /** The cluster's low note (from its note message). */
    std::int32_t getNote() const noexcept { return noteMessage.getByte (1); }
    /** The cluster's high note (from its second note message). */
    std::int32_t getSecondNote() const noexcept { return secondNoteMessage.getByte (1); }
    /** The number of voices in the cluster. */
    std::int32_t getNumVoices() const noexcept { return voices.count; }
    /** The first voice of the cluster (the one added last), or null. */
    Voice* getFirstVoice() const noexcept { return voices.first; }
    /** The voice after this one in the cluster, or null. */
    static Voice* getNextVoice (Voice& voice) noexcept { return voice.clusterNode.next; }
    /** Puts a voice at the front of the cluster's voice list and makes the cluster its own. */
    void addVoice (Voice& voice) noexcept;
    /** Takes a voice out of the cluster. */
    void removeVoice (Voice& voice) noexcept;

    /** The free-state note message: the empty system-exclusive message F0 F7. */
    static MidiMessage emptyNoteMessage() noexcept;

    //==============================================================================
    const VoicePoolServices* system;                 ///< the stamp counter's owner
    std::int32_t index;                              ///< position in the pool's cluster array
    TimbreVoiceAllocator* allocator = nullptr;       ///< the timbre that uses the cluster
    MidiMessage noteMessage;                         ///< the note that started it; its note is the low note
    MidiMessage secondNoteMessage;                   ///< copy whose note is the high note
    LinkedListHeader<Voice> voices;                  ///< the cluster's voices, newest first

    LinkedListNode<VoiceCluster> usageNode;          ///< the pool's cluster usage lists
    LinkedListNode<VoiceCluster> lowNoteNode;        ///< per-channel list keyed by the low note
    LinkedListNode<VoiceCluster> highNoteNode;       ///< per-channel list keyed by the high note
    LinkedListNode<VoiceCluster> holdingNode;        ///< the timbre's holding-state lists
    LinkedListNode<VoiceCluster> noteNode;           ///< the timbre's per-note list
    LinkedListNode<VoiceCluster> stolenNode;         ///< the timbre's stolen-cluster list

    VoiceSignature signature;                             ///< voice-assignment signature at the start
    bool secondary = false;                          ///< started by a start record, not a note-on
    bool reusable = false;                           ///< every voice may be re-pitched
    float level = 0.0f;                              ///< last loudness or stealing score
    std::int32_t startStamp = 0;                     ///< stamp when it was started
    std::int32_t releaseStamp = 0;                   ///< stamp when the pool began to end it
    float random = 0.0f;                             ///< bipolar random value drawn at the start
};
} // namespace Corvane
