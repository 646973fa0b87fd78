#pragma once

#include "Container/LinkedListGroup.h"
#include "Object/Object.h"
#include "Voice/NoteEvent.h"
#include "Voice/NoteEventQueue.h"
#include "Voice/PatchVoiceLists.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class MidiMessage;
class ProgramPatchBase;
class ParameterBase;
class Program;
class ProgramSoundingState;
class Voice;
class VoiceAllocatorRegistry;
class VoiceCluster;
class VoicePool;
struct StealRequest;

/** Turns the note and pedal messages of one timbre (the sounding instance of an instrument
    track's program) into voice clusters: starts them through the voice pool, keeps them in
    holding lists while keys, the sostenuto pedal or the damper hold them, releases and cuts them,
    and re-pitches existing clusters for mono, legato and poly reuse. Engine thread only. */
class TimbreVoiceAllocator : public Object::Listener
{
public:
    /** The holding lists of a timbre's clusters. */
    enum ClusterHoldingState : std::int32_t
    {
        keyHeld = 0,        ///< key down (also: re-pitched clusters)
        sostenutoHeld = 1,  ///< key up, held by the sostenuto pedal
        damperHeld = 2,     ///< key up, held by the damper pedal
        partlyHeld = 3,     ///< released, but some voice held by the voice-assignment Hold
        released = 4,       ///< released
        cut = 5,            ///< cut by the timbre, its killed voices fading out
        numHoldingStates = 6
    };

    /** An allocator on the pool's voices, registered with the registry (null: none). */
    TimbreVoiceAllocator (VoicePool& pool, VoiceAllocatorRegistry* registry);
    /** Unregisters, then frees its lists. */
    ~TimbreVoiceAllocator() override;

    TimbreVoiceAllocator (const TimbreVoiceAllocator&) = delete;
    TimbreVoiceAllocator& operator= (const TimbreVoiceAllocator&) = delete;

    //==============================================================================
    /** Remembers the track, builds the lists of its program's patches and listens to them. */
    void attach (ProgramSoundingState& track);
    /** Stops listening, deletes the patch lists and forgets the track. */
    void detach();

    /** One MIDI message of the track, after the track has fed its channel values. */
    void onMidiMessage (const MidiMessage& message);
    /** Processes queued note events that are due, within the deferred-note deadline; the number
        processed. */
    std::int32_t drainQueuedEvents (std::uint64_t deadline = ~std::uint64_t {});
    /** Counts down the delayed starts and queues those whose delay ran out. */
    void processDelayedStarts();

    /** The track became active. */
    void activate();
    /** Kills every cluster, then becomes inactive. */
    void deactivate();
    /** Re-reads the damper and sostenuto pedals from the track's channel values. */
    void refreshPedals();
    /** Cuts every voice of every patch (all sound off). */
    void cutAllVoices();
    /** Cuts every voice, then re-reads the pedals. */
    void resetControllers();
    /** Hands every cluster of the holding lists to the pool's stealing with this request. */
    void stealAll (StealRequest& request);
    /** Ends every cluster at once through the pool. */
    void killAll();
    /** The voices of a patch of the program in this timbre. */
    std::int32_t countPatchVoices (const ProgramPatchBase& patch) const noexcept;
    /** The newest sounding voice of the patch (strict: state 3 only), or null. */
    Voice* findSoundingVoice (ProgramPatchBase& patch, bool strict) const;

    //==============================================================================
    // Told by the voice pool

    /** The pool ended the cluster: it leaves every list of this timbre. */
    void onClusterEnded (VoiceCluster& cluster);
    /** The pool is ending the cluster for stealing. */
    void onClusterStolen (VoiceCluster& cluster);
    /** The pool freed the voice. */
    void onVoiceFreed (Voice& voice);
    /** The pool stole the voice. */
    void onVoiceStolen (Voice& voice);
    /** True when the cluster, about to be stolen, took the requested note instead. */
    bool reuseForSteal (VoiceCluster& cluster, const MidiMessage& message);

    //==============================================================================
    // Object::Listener

    /** A patch slot's type is about to change: every cluster is killed. */
    void objectValueAboutToChange (Object* object) override;
    /** A patch slot's type changed: its channel lists are rebuilt. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** Patches were added to the program. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Patches were removed from the program. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
    /** The program's patches were reordered. */
    void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder) override;
    /** A patch slot goes: its type is no longer listened to (the slot is gone before the list
        tells that it lost it). */
    void objectDeleted (Object* object) override;

    //==============================================================================
    /** The owning track, or null when detached. */
    ProgramSoundingState* getTrack() const noexcept { return track; }
    /** The voice pool the timbre takes its voices from. */
    VoicePool& getPool() const noexcept { return pool; }
    /** True between activate and deactivate. */
    bool isActive() const noexcept { return active; }
    /** Voices given to this timbre and not yet freed. */
    std::int32_t getVoiceCount() const noexcept { return voiceCount; }
    /** Of those, the voices the timbre released (or ended before their start) and that were
        neither freed nor re-pitched since. */
    std::int32_t getReleasedVoiceCount() const noexcept { return releasedVoiceCount; }
    /** Set whenever a note-on was accepted. */
    bool hasNoteStarted() const noexcept { return noteStarted; }
    /** Clears the note-started mark. */
    void clearNoteStarted() noexcept { noteStarted = false; }

    /** The holding list of the cluster in this timbre, or -1. */
    std::int32_t getHoldingState (VoiceCluster& cluster) const noexcept { return holding.listOf (cluster); }
    /** The clusters of a holding list. */
    std::int32_t countHolding (std::int32_t list) const noexcept { return holding.size (list); }
    /** The oldest cluster of a holding list, or null. */
    VoiceCluster* getOldestHolding (std::int32_t list) const noexcept { return holding.first (list); }
    /** The cluster after this one in its holding list, or null. */
    VoiceCluster* getNextHolding (VoiceCluster& cluster) const noexcept { return holding.next (cluster); }
    /** The clusters whose low note is this note, over all channels. */
    std::int32_t countNoteClusters (std::int32_t note) const noexcept { return notes.size (note & 127); }
    /** The clusters the pool is ending for this timbre. */
    std::int32_t countStolenClusters() const noexcept { return stolenClusters.size (0); }
    /** The lowest note of the held and released clusters; 127 when none. */
    std::int32_t getLowestNote() const noexcept { return lowestNote; }
    /** The started main clusters of a band of eight notes (entry 1..16; 0 and 17 stay 0). */
    std::int32_t getBandCount (std::int32_t band) const noexcept { return band >= 0 && band < 18 ? bandCounts[static_cast<std::size_t> (band)] : 0; }
    /** Whether another cluster of the cluster's note is in holding lists 0 to 4. */
    bool hasOtherClusterOfNote (VoiceCluster& cluster) const noexcept;
    /** The number of channel slots. */
    std::int32_t getNumChannelSlots() const noexcept { return static_cast<std::int32_t> (channelSlots.size()); }
    /** The note events waiting. */
    std::int32_t getNumQueuedEvents() const noexcept { return queuedEvents.size(); }
    /** A waiting note event, the oldest at position 0. */
    const NoteEvent& getQueuedEvent (std::int32_t position) noexcept { return queuedEvents.at (position); }
    /** The voices waiting for their start delay. */
    std::int32_t getNumDelayedStarts() const noexcept { return delayedStarts.size (0); }
    /** Whether the damper is held. */
    bool isDamperDown() const noexcept { return damperDown; }
    /** Whether the sostenuto pedal is held. */
    bool isSostenutoDown() const noexcept { return sostenutoDown; }
    /** The program of the attached track, or null. */
    Program* getProgram() const noexcept;

    //==============================================================================
    // Reuse and mono voice assignment

    /** True when the note was given to the timbre's mono cluster. */
    bool tryMonoReuse (NoteEvent& event);
    /** True when the note was given to an existing cluster of the timbre (poly). */
    bool tryPolyReuse (NoteEvent& event);
    /** The mono note filter: true when a note-on of this note does nothing. */
    bool isMonoNoteMasked (std::int32_t note) const;
    /** Re-pitches a cluster to new notes and moves it to the key-held list. */
    void repitchCluster (VoiceCluster& cluster, std::int32_t channel, std::int32_t low, std::int32_t high, std::int32_t velocity, bool legato,
                         bool retrigger);

private:
    /** Key of the stolen-cluster list. */
    class StolenKey
    {
    public:
        virtual ~StolenKey() = default;
    };
    /** Key of the delayed-start list. */
    class DelayedKey
    {
    public:
        virtual ~DelayedKey() = default;
    };

    static constexpr std::int32_t maxSameNoteClusters = 16;

    using HoldingLists = LinkedListGroup<VoiceCluster, numHoldingStates, ClusterHoldingState>;
    using NoteLists = LinkedListGroup<VoiceCluster, 128, int>;

    /** One MIDI channel slot: clusters by low note and by high note. */
    struct ChannelSlot
    {
        ChannelSlot();
        NoteLists low;
        NoteLists high;
    };

    void setDamper (bool down);
    void setSostenuto (bool down);
    void noteOn (const MidiMessage& message, bool retrigger);
    void noteOff (const MidiMessage& message);
    void startNote (NoteEvent& event);
    void queueEvent (NoteEvent& event);
    void releaseCluster (VoiceCluster& cluster, const MidiMessage& message);
    void releaseVoices (VoiceCluster& cluster, std::int32_t velocity);
    void releaseHeldList (std::int32_t list);
    void monoReturn (VoiceCluster& cluster, const MidiMessage& message);
    template <typename Next>
    std::int32_t collect (Voice* first, Next next);
    void cutVoices (std::int32_t collected);
    void cutVoice (Voice& voice);
    void cutCluster (VoiceCluster& cluster);
    void cutClusters (std::int32_t count);
    void cutList (std::int32_t list);
    void applySameNoteLimit (std::int32_t note, bool secondary, std::int32_t velocity);
    void addCluster (VoiceCluster& cluster, std::int32_t channel, std::int32_t note);
    void removeFromNoteLookups (VoiceCluster& cluster);
    void recomputeLowestNote();
    void giveBackRecords (NoteEvent& event);
    void giveBackRequest (PatchRequest& request);
    void removeFromChannelLists (VoiceCluster& cluster);
    void uncount (VoiceCluster& cluster);
    void countRelease (Voice& voice) noexcept;
    void uncountRelease (Voice& voice) noexcept;
    void resizeChannelSlots();
    static void clearNoteLists (ChannelSlot& slot) noexcept;
    void rebuildPatchChannels (PatchVoiceLists& lists);
    void listenToPatches (bool listen);
    void rebuildPatchLists();
    PatchVoiceLists* findPatchLists (const ProgramPatchBase* patch) const noexcept;
    bool isMono() const;
    std::int32_t clustersHeldOrReleased() const noexcept;
    bool isWaiting() const;
    bool isRepitchable (VoiceCluster& cluster, bool legato) const;
    std::int32_t now() const noexcept;

    VoicePool& pool;
    VoiceAllocatorRegistry* registry;
    ProgramSoundingState* track = nullptr;
    Program* listenedProgram = nullptr;
    bool active = false;
    HoldingLists holding;
    std::vector<std::unique_ptr<ChannelSlot>> channelSlots;
    NoteLists notes;
    LinkedListGroup<VoiceCluster, 1, StolenKey> stolenClusters;
    std::vector<std::unique_ptr<PatchVoiceLists>> patchLists;
    std::vector<ParameterBase*> listenedTypes;
    LinkedListGroup<Voice, 1, DelayedKey> delayedStarts;
    std::int32_t lastPeriodStamp = 0;
    std::int64_t chordStartTime = 0;
    std::bitset<128> sostenutoNotes;
    NoteEventQueue queuedEvents;
    bool damperDown = false;
    bool sostenutoDown = false;
    bool noteStarted = false;
    std::int32_t voiceCount = 0;
    std::int32_t releasedVoiceCount = 0;
    std::int32_t lowestNote = 127;
    std::array<std::int32_t, 18> bandCounts {};
    std::vector<std::uint8_t> countedNotes;   // per pool cluster: its counted low note + 1, 0 when not counted
    std::vector<Voice*> cutScratch;
    std::vector<Voice*> placedVoices;
    NoteEvent scratchEvent;
    NoteEvent drainedEvent;
};
} // namespace Corvane
