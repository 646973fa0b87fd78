#pragma once

#include "Object/Object.h"
#include "Voice/NoteEvent.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
class MidiMessage;
class ProgramPatchBase;
class SoundingInstrumentTrackData;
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
    void attach (SoundingInstrumentTrackData& track);
    /** Stops listening, deletes the patch lists and forgets the track. */
    void detach();

    /** One MIDI message of the track, after the track has fed its channel values. */
    void onMidiMessage (const MidiMessage& message);
    /** Processes queued note events that are due, within the deferred-note deadline; the number
        processed. */
    std::int32_t drainQueuedEvents();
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

    //==============================================================================
    /** The owning track, or null when detached. */
    SoundingInstrumentTrackData* getTrack() const noexcept { return track; }
    /** True between activate and deactivate. */
    bool isActive() const noexcept { return active; }
    /** Voices given to this timbre and not yet freed. */
    std::int32_t getVoiceCount() const noexcept { return voiceCount; }
    /** Set whenever a note-on was accepted. */
    bool hasNoteStarted() const noexcept { return noteStarted; }
    /** Clears the note-started mark. */
    void clearNoteStarted() noexcept { noteStarted = false; }

private:
    VoicePool& pool;
    VoiceAllocatorRegistry* registry;
    SoundingInstrumentTrackData* track = nullptr;
    bool active = false;
    bool noteStarted = false;
    std::int32_t voiceCount = 0;
};
} // namespace Corvane
