#pragma once

#include "MIDI/MidiMessageContext.h"
#include "Performance/HeldNoteList.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
class MidiMessage;
class Performance;
class Track;

/** The way every MIDI message of a sounding performance takes to its tracks: the product's MIDI
    hook, the performance's Hold, chord processor and arpeggiator, then the tracks that listen, with the key offset and the
    key and velocity zones. Every note sent on is kept in the held-note list, so that its note-off
    reaches the same tracks with the same transposition. Runs on the engine side only. */
class PerformanceMidiInput
{
public:
    /** The input of `performance`. */
    explicit PerformanceMidiInput (Performance& performance) : performance (performance) {}

    /** The entry point; `flag` is passed on to the Hold step. */
    void receiveMidi (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag);
    /** The routing after the entry point's filters: channel values, tracks, then the start of
        holding when the performance is released and no note is held any more. */
    void routeMidi (const MidiMessageContext& origin, const MidiMessage& message);
    /** The track part of the routing. */
    void routeToTracks (const MidiMessageContext& origin, const MidiMessage& message);
    /** Sends one note-on to one track when the track is active and the note in its zones, and
        records it; false when it was not sent (also when the held-note list is full). */
    bool noteOnToTrack (const MidiMessageContext& origin, const MidiMessage& message, Track& track);
    /** Ends every held note of `sourceId` (0: of any sender) on `channel`. */
    void allNotesOff (std::int64_t sourceId, std::int32_t channel);
    /** Ends every note that went to a track on output channel `channel` from `sourceId` (0: from
        any sender), through the track that got it. */
    void releaseChannelNotes (std::int64_t sourceId, std::int32_t channel);
    /** Sends the note-offs and the damper release that Hold kept back. */
    void releaseHeldNotes();
    /** Forgets every held note that went to `track`. */
    void releaseHeldNotesOfTrack (const Track& track);
    /** The held notes go (only those without a track or on the global channel with
        `globalChannelOnly`), each ending at the track or arpeggiator it went to, so that no key
        stays down there; then the active instrument tracks (only those on the global channel
        with `globalChannelOnly`) stop their voices. */
    void stopNotes (bool snap, bool globalChannelOnly);
    /** A message played by the arpeggiator: routed as kind 2 from sender 0. */
    void playArpeggiatorMessage (const MidiMessage& message);

    /** True when a held note went to `track`. */
    bool isTrackHeld (const Track* track) const noexcept { return heldNotes.holds (track); }
    /** One entry per instrument track, true while a held note went to it. */
    void getHeldInstrumentTracks (std::vector<bool>& bits) const;
    /** True when every track either holds no note or, with Hold on, listens on the global channel. */
    bool areAllNotesReleased() const;

    /** The held notes. */
    HeldNoteList& getHeldNotes() noexcept { return heldNotes; }
    /** The held notes. */
    const HeldNoteList& getHeldNotes() const noexcept { return heldNotes; }
    /** Set once a note-on went to a track. */
    bool wasNoteSeen() const noexcept { return noteSeen; }
    /** Clears the note-seen mark. */
    void clearNoteSeen() noexcept { noteSeen = false; }

    /** Folds a key outside 0..127 into the nearest octave inside. */
    static std::int32_t foldKey (std::int32_t key) noexcept;

private:
    struct Sent;
    class Outgoing;

    bool holdKeepsBack (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag);
    bool arpeggiatorTakes (const MidiMessageContext& origin, const MidiMessage& message);
    void afterChordProcessor (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag, bool holdOn);
    void feedChannelValues (const MidiMessageContext& origin, const MidiMessage& message, bool withVectorEG = true);
    bool noteOnToTrack (const MidiMessageContext& origin, Outgoing& message, Track& track);
    void sendToTrack (Track& track, Outgoing& message, std::int32_t transpose, std::int32_t outChannel);
    bool sendToArpeggiator (const MidiMessage& message, std::int32_t transpose);
    void sendNoteOff (const HeldNoteList::HeldNote& entry);
    std::int32_t keyOffsetFor (const MidiMessageContext& origin) const noexcept;
    std::int32_t trackChannel (Track& track) const;
    bool listensOnGlobalChannel (Track& track) const;
    std::int32_t outputChannel() const;
    bool isHoldOn() const;

    Performance& performance;
    HeldNoteList heldNotes;
    bool noteSeen = false;
};
} // namespace Corvane
