#include "Performance/PerformanceMidiInput.h"

#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Performance/Performance.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlotBase.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Corvane
{
namespace
{
inline std::uint8_t statusOf (const MidiMessage& message) noexcept { return message.getByte (0); }
inline std::int32_t typeOf (const MidiMessage& message) noexcept { return message.getByte (0) & 0xF0; }
inline std::int32_t channelOf (const MidiMessage& message) noexcept { return message.getByte (0) & 0x0F; }
bool isNoteOn (const MidiMessage& message) noexcept { return typeOf (message) == 0x90 && message.getByte (2) > 0; }
bool isNoteOff (const MidiMessage& message) noexcept { return typeOf (message) == 0x80 || (typeOf (message) == 0x90 && message.getByte (2) == 0); }
bool isNote (const MidiMessage& message) noexcept { return typeOf (message) == 0x80 || typeOf (message) == 0x90; }
bool isController (const MidiMessage& message, std::int32_t controller) noexcept
{
    return typeOf (message) == 0xB0 && message.getByte (1) == controller;
}

/** `message` with its key moved by `transpose` (folded), on `outChannel`; a note-on with velocity
    0 becomes a note-off with velocity 64. */
MidiMessage transposed (const MidiMessage& message, std::int32_t transpose, std::int32_t outChannel)
{
    std::uint8_t bytes[3] = { message.getByte (0), message.getByte (1), message.getByte (2) };
    auto type = typeOf (message);
    if (type == 0x80 || type == 0x90 || type == 0xA0)
        bytes[1] = static_cast<std::uint8_t> (PerformanceMidiInput::foldKey (bytes[1] + transpose));
    if (type == 0x90 && bytes[2] == 0)
    {
        type = 0x80;
        bytes[2] = 64;
    }
    if (type < 0xF0)
        bytes[0] = static_cast<std::uint8_t> (type | (outChannel & 0x0F));
    return MidiMessage (bytes, std::max (1, std::min (3, message.getRawDataSize())));
}

/** True while the track's slot holds its sound. Every track reached here sits in a slot of the
    performance's "Tracks", so the parent needs no checked cast (the MIDI path asks this for
    every track of every message). */
bool isTrackActive (const Track& track) noexcept
{
    const auto* slot = static_cast<const DynamicTrack*> (track.getParent());
    return slot != nullptr && slot->isActiveOrDeactivating();
}

bool listensOn (Track& track, std::int32_t globalChannel)
{
    return isTrackActive (track) && track.getMidiRouting().get().listensOn (globalChannel);
}

MidiMessage makeMessage (std::uint8_t status, std::int32_t data1, std::int32_t data2)
{
    const std::uint8_t bytes[3] = { status, static_cast<std::uint8_t> (data1), static_cast<std::uint8_t> (data2) };
    return MidiMessage (bytes, 3);
}
} // namespace

/** The tracks one message already went to, so that each gets at most one note-off. A note-off
    asks this for every entry of its key, one per track it reached: a bit per track address in
    one word answers most of them without a search. */
struct PerformanceMidiInput::Sent
{
    bool contains (const Track* track) const noexcept
    {
        return (seen & bitOf (track)) != 0 && std::find (tracks.begin(), tracks.begin() + count, track) != tracks.begin() + count;
    }
    void add (const Track* track) noexcept
    {
        if (count < static_cast<std::ptrdiff_t> (tracks.size()))
        {
            tracks[static_cast<std::size_t> (count++)] = track;
            seen |= bitOf (track);
        }
    }
    static std::uint64_t bitOf (const Track* track) noexcept
    {
        // Fibonacci hashing: the top six bits of the product mix every bit of the address.
        return std::uint64_t { 1 } << ((reinterpret_cast<std::uintptr_t> (track) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    std::array<const Track*, 128> tracks; // only the first `count` are read
    std::ptrdiff_t count = 0;
    std::uint64_t seen = 0;
};

/** One message on its way to the tracks: the transposed copy a track gets is made once for each
    transposition and output channel in a row, not once for every track. A note-on also carries
    the key offset and output channel, read once for all its tracks. */
class PerformanceMidiInput::Outgoing
{
public:
    explicit Outgoing (const MidiMessage& message) : received (message) {}
    Outgoing (const MidiMessage& message, std::int32_t keyOffset, std::int32_t outChannel)
        : keyOffset (keyOffset), outChannel (outChannel), received (message)
    {
    }

    /** The key offset of a note-on. */
    const std::int32_t keyOffset = 0;
    /** The output channel of a note-on. */
    const std::int32_t outChannel = 0;

    /** The message as received. */
    const MidiMessage& getReceived() const noexcept { return received; }
    /** The copy moved by `transpose` (folded) on `outChannel`; valid until the next call. */
    const MidiMessage& to (std::int32_t transpose, std::int32_t outChannel)
    {
        if (! made || transpose != madeTranspose || outChannel != madeChannel)
        {
            copy = transposed (received, transpose, outChannel);
            made = true;
            madeTranspose = transpose;
            madeChannel = outChannel;
        }
        return copy;
    }

private:
    const MidiMessage& received;
    MidiMessage copy;
    bool made = false;
    std::int32_t madeTranspose = 0, madeChannel = 0;
};

std::int32_t PerformanceMidiInput::foldKey (std::int32_t key) noexcept
{
    if (key < 0)
        return ((key % 12) + 12) % 12;
    if (key > 127)
        return 116 + (key - 128) % 12;
    return key;
}

std::int32_t PerformanceMidiInput::keyOffsetFor (const MidiMessageContext& origin) const noexcept
{
    return origin.kind == 0 || origin.applyKeyOffset == 1 ? performance.getKeyOffset() : 0;
}

std::int32_t PerformanceMidiInput::trackChannel (Track& track) const
{
    if (! isTrackActive (track))
        return -1;
    const auto routing = track.getMidiRouting().get();
    return routing.useGlobalChannel != 0 ? performance.getGlobalMidiChannel() : routing.inputChannel;
}

bool PerformanceMidiInput::listensOnGlobalChannel (Track& track) const { return listensOn (track, performance.getGlobalMidiChannel()); }

std::int32_t PerformanceMidiInput::outputChannel() const
{
    const auto forced = performance.getForcedTrackMidiChannel();
    return forced >= 0 ? forced : 0;
}

bool PerformanceMidiInput::isHoldOn() const
{
    // A routing (a controller, a macro, a modulator) may turn Hold on or off.
    return performance.getHold().getModulatedIntValues (performance.getFirstChannelValues())[0] != 0;
}

//==============================================================================
void PerformanceMidiInput::receiveMidi (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag)
{
    if (message.getRawDataSize() < 1 || statusOf (message) >= 0xF0)
        return;

    if (! performance.acceptsMidi (origin, message, flag))
        return;

    // What the product's hook consumes is not played (no envelope starts); the channel values
    // still follow it.
    if (performance.dispatchToEngineHandler (origin, message))
    {
        feedChannelValues (origin, message, false);
        return;
    }

    if (origin.bypass != 0)
    {
        arpeggiatorTakes (origin, message);
        routeToTracks (origin, message);
        return;
    }

    const bool holdOn = isHoldOn() && (origin.kind == 0 || origin.kind == 2);
    if (isNote (message) && (origin.kind == 0 || origin.kind == 2))
    {
        auto& values = performance.getFirstChannelValues();
        const bool consumed = performance.getChordProcessor().processMessage (
            nullptr, values, message, [&] (const ChannelValues&, const MidiMessage& made) { afterChordProcessor (origin, made, flag, holdOn); });
        if (consumed)
            return;
    }
    afterChordProcessor (origin, message, flag, holdOn);
}

void PerformanceMidiInput::afterChordProcessor (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag, bool holdOn)
{
    if (holdOn && holdKeepsBack (origin, message, flag))
        return;
    if (arpeggiatorTakes (origin, message))
        return;
    routeMidi (origin, message);
}

void PerformanceMidiInput::feedChannelValues (const MidiMessageContext& origin, const MidiMessage& message, bool withVectorEG)
{
    if (origin.bypass == 0 && origin.kind != 1)
    {
        performance.getFirstChannelValues().processMidiMessage (message);
        // The vector envelope follows the keys and pedals the channel state has just taken.
        if (withVectorEG)
            performance.feedVectorEG (message.getByte (0), message.getByte (1), message.getByte (2));
    }
}

bool PerformanceMidiInput::holdKeepsBack (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag)
{
    auto& values = performance.getFirstChannelValues();
    if (isNoteOff (message))
    {
        feedChannelValues (origin, message);
        values.suppress ({ message.getByte (1), origin.sourceId, origin.kind, origin.bypass });
        return true;
    }
    if (isNoteOn (message))
    {
        // A fresh key after everything was let go ends what Hold sustained.
        if (values.gatePlusDamper == 0)
        {
            stopNotes (true, true);
            values.clearSuppressedNotes();
        }
        return false;
    }
    if (isController (message, 64) && flag == 0)
    {
        if (message.getByte (2) >= 64)
        {
            values.cancelPendingDamperRelease();
            return false;
        }
        feedChannelValues (origin, message);
        values.setPendingDamperRelease (origin);
        return true;
    }
    return false;
}

bool PerformanceMidiInput::sendToArpeggiator (const MidiMessage& message, std::int32_t transpose)
{
    // True when the arpeggiator passes the message on; a paused one is being replaced.
    auto& arpeggiator = performance.getArpeggiator();
    return arpeggiator.isPaused() || arpeggiator.getArpeggiator().handleMidiMessage (transposed (message, transpose, channelOf (message)));
}

bool PerformanceMidiInput::arpeggiatorTakes (const MidiMessageContext& origin, const MidiMessage& message)
{
    const bool routable = origin.bypass == 0 && (origin.kind == 0 || origin.kind == 2);
    if (isNoteOn (message))
    {
        // Only a playing arpeggiator keeps entries of its own.
        if (! routable || ! performance.getArpeggiator().isArpeggiatorActive())
            return false;
        const auto transpose = keyOffsetFor (origin);
        if (! heldNotes.add ({ message.getByte (1), origin.sourceId, channelOf (message), nullptr, 0, transpose }))
            return true; // full: not played, so every sounding note keeps its note-off
        return ! sendToArpeggiator (message, transpose);
    }
    if (isNoteOff (message))
    {
        const auto key = message.getByte (1);
        for (auto i = heldNotes.findFirst (key); i < heldNotes.size() && heldNotes[i].key == key; ++i)
        {
            const auto entry = heldNotes[i];
            if (entry.target != nullptr || entry.sourceId != origin.sourceId || entry.channel != channelOf (message))
                continue;
            heldNotes.removeAt (i);
            return ! sendToArpeggiator (message, entry.transpose);
        }
        return false;
    }
    if (! routable || ! performance.getArpeggiator().isArpeggiatorActive())
        return false;
    return ! sendToArpeggiator (message, keyOffsetFor (origin));
}

void PerformanceMidiInput::playArpeggiatorMessage (const MidiMessage& message)
{
    MidiMessageContext origin;
    origin.kind = 2;
    routeMidi (origin, message);
}

void PerformanceMidiInput::routeMidi (const MidiMessageContext& origin, const MidiMessage& message)
{
    feedChannelValues (origin, message);
    if (origin.kind == 2)
        performance.feedPad (message);
    routeToTracks (origin, message);
    performance.getAudioInputs().dispatchMidiMessage (origin.kind, message);
    performance.getAudioOutputs().dispatchMidiMessage (origin.kind, message);
    performance.startHoldingWhenReleased();
}

// Inline where its only callers are: every track of every message goes through it.
inline void PerformanceMidiInput::sendToTrack (Track& track, Outgoing& message, std::int32_t transpose, std::int32_t outChannel)
{
    track.processMidiMessage (0, message.to (transpose, outChannel));
}

void PerformanceMidiInput::routeToTracks (const MidiMessageContext& origin, const MidiMessage& message)
{
    if (isController (message, 123))
    {
        allNotesOff (origin.sourceId, channelOf (message));
        return;
    }

    const auto numTracks = performance.getTracks().getNumChildren();
    if (isNoteOff (message))
    {
        // The key's entries are taken out in one pass, then the tracks hear their note-offs.
        // Left unset: only what is taken is read, and clearing the room would cost more than the
        // note-off's own work.
        struct Taken
        {
            Track* target;
            std::int32_t transpose, outChannel;
        };
        Sent sent;
        std::array<Taken, 128> taken;
        std::size_t numTaken = 0;
        const auto key = message.getByte (1);
        const auto first = heldNotes.findFirst (key);
        auto end = first;
        while (end < heldNotes.size() && heldNotes[end].key == key)
            ++end;
        heldNotes.removeInRange (first, end, [&] (const HeldNoteList::HeldNote& entry)
        {
            if (entry.target == nullptr || entry.sourceId != origin.sourceId || entry.channel != channelOf (message)
                || sent.contains (entry.target) || numTaken == taken.size())
                return false;
            sent.add (entry.target);
            taken[numTaken++] = { entry.target, entry.transpose, entry.outChannel };
            return true;
        });
        Outgoing outgoing (message);
        for (std::size_t n = 0; n < numTaken; ++n)
            sendToTrack (*taken[n].target, outgoing, taken[n].transpose, taken[n].outChannel);
        return;
    }

    if (origin.bypass != 0)
        return;

    const auto kind1Channel = channelOf (message);
    if (! isNoteOn (message))
    {
        const auto keyOffset = keyOffsetFor (origin);
        const auto outChannel = outputChannel();
        Outgoing outgoing (message);
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            auto* track = performance.getTrackAt (i);
            if (track == nullptr)
                continue;
            const bool addressed = origin.kind == 1 ? trackChannel (*track) == kind1Channel : listensOnGlobalChannel (*track);
            if (addressed)
                sendToTrack (*track, outgoing, typeOf (message) == 0xA0 ? keyOffset + track->getMidiRouting().get().transpose : 0, outChannel);
        }
        return;
    }

    Outgoing noteOn (message, keyOffsetFor (origin), outputChannel());
    if (origin.kind == 1)
    {
        for (std::int32_t i = 0; i < numTracks; ++i)
            if (auto* track = performance.getTrackAt (i); track != nullptr && isTrackActive (*track) && trackChannel (*track) == kind1Channel)
                noteOnToTrack (origin, noteOn, *track);
        return;
    }

    auto& rotation = performance.getLayerRotate();
    if (rotation.isActiveOnEngine() && rotation.getEnable().getStoredInt() != 0)
    {
        LayerRotate::ChosenLayers chosen;
        rotation.chooseLayers (chosen);
        for (std::int32_t n = 0; n < chosen.count; ++n)
        {
            auto* slot = performance.findTrack (DynamicTrack::instrument, chosen.indices[static_cast<std::size_t> (n)]);
            auto* track = slot != nullptr ? slot->getTypedObject() : nullptr;
            if (track != nullptr && listensOnGlobalChannel (*track))
                noteOnToTrack (origin, noteOn, *track);
        }
        for (std::int32_t i = 0; i < numTracks; ++i)
        {
            auto* slot = static_cast<DynamicTrack*> (performance.getTracks().getChild (i));
            auto* track = performance.getTrackAt (i);
            if (track != nullptr && slot->getType() != DynamicTrack::instrument && listensOnGlobalChannel (*track))
                noteOnToTrack (origin, noteOn, *track);
        }
        return;
    }

    // The slots are walked here rather than through `getTrackAt` and each track's parent: every
    // note-on asks every slot, and the slot already tells whether its track is active.
    const auto globalChannel = performance.getGlobalMidiChannel();
    auto& slots = performance.getTracks();
    for (std::int32_t i = 0; i < numTracks; ++i)
    {
        const auto* slot = static_cast<const DynamicTrack*> (slots.getChild (i));
        auto* track = slot != nullptr ? slot->getTypedObject() : nullptr;
        if (track != nullptr && slot->isActiveOrDeactivating() && track->getMidiRouting().get().listensOn (globalChannel))
            noteOnToTrack (origin, noteOn, *track);
    }
}

bool PerformanceMidiInput::noteOnToTrack (const MidiMessageContext& origin, const MidiMessage& message, Track& track)
{
    if (! isTrackActive (track))
        return false;
    Outgoing outgoing (message, keyOffsetFor (origin), outputChannel());
    return noteOnToTrack (origin, outgoing, track);
}

// Every caller has seen the track active.
bool PerformanceMidiInput::noteOnToTrack (const MidiMessageContext& origin, Outgoing& outgoing, Track& track)
{
    const auto& message = outgoing.getReceived();
    const auto routing = track.getMidiRouting().get();
    const auto velocity = message.getByte (2) == 0 ? 64 : message.getByte (2);
    const auto keyOffset = outgoing.keyOffset;
    // The zone sees the key the track will get: a key moved past either end is folded first.
    if (! routing.inZones (foldKey (message.getByte (1) + keyOffset), velocity))
        return false;
    const auto transpose = keyOffset + routing.transpose;
    const auto outChannel = outgoing.outChannel;
    if (! heldNotes.add ({ message.getByte (1), origin.sourceId, channelOf (message), &track, outChannel, transpose }))
        return false; // full: a note that could never be ended is not played
    sendToTrack (track, outgoing, transpose, outChannel);
    noteSeen = true;
    return true;
}

void PerformanceMidiInput::allNotesOff (std::int64_t sourceId, std::int32_t channel)
{
    channel = std::clamp (channel, 0, 15);
    for (std::size_t i = 0; i < heldNotes.size();)
    {
        const auto entry = heldNotes[i];
        if ((sourceId != 0 && entry.sourceId != sourceId) || entry.channel != channel)
        {
            ++i;
            continue;
        }
        heldNotes.removeAt (i);
        sendNoteOff (entry);
    }
}

void PerformanceMidiInput::sendNoteOff (const HeldNoteList::HeldNote& entry)
{
    const auto off = makeMessage (static_cast<std::uint8_t> (0x80 | (entry.channel & 0x0F)), entry.key, 0);
    Outgoing outgoing (off);
    if (entry.target != nullptr)
        sendToTrack (*entry.target, outgoing, entry.transpose, entry.outChannel);
    else
        sendToArpeggiator (off, entry.transpose);
}

void PerformanceMidiInput::releaseChannelNotes (std::int64_t sourceId, std::int32_t channel)
{
    for (std::size_t i = 0; i < heldNotes.size();)
    {
        const auto entry = heldNotes[i];
        if (entry.target == nullptr || (sourceId != 0 && entry.sourceId != sourceId) || entry.outChannel != channel)
        {
            ++i;
            continue;
        }
        heldNotes.removeAt (i);
        const auto off = makeMessage (static_cast<std::uint8_t> (0x80 | (channel & 0x0F)), entry.key, 0);
        Outgoing outgoing (off);
        sendToTrack (*entry.target, outgoing, entry.transpose, entry.outChannel);
    }
}

void PerformanceMidiInput::releaseHeldNotes()
{
    auto& values = performance.getFirstChannelValues();
    const auto channel = std::clamp (performance.getGlobalMidiChannel(), 0, 15);
    // Taken out first: routing the note-offs may not find them again.
    const auto count = values.getNumSuppressedNotes();
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto note = values.getSuppressedNotes()[i];
        MidiMessageContext origin;
        origin.sourceId = note.sourceId;
        origin.kind = note.kind;
        origin.bypass = note.bypass;
        const auto off = makeMessage (static_cast<std::uint8_t> (0x80 | channel), note.key, 0);
        if (! arpeggiatorTakes (origin, off))
            routeMidi (origin, off);
    }
    const bool damper = values.hasPendingDamperRelease();
    const auto damperOrigin = values.getPendingDamperOrigin();
    values.clearSuppressedNotes();
    if (damper)
    {
        const auto release = makeMessage (static_cast<std::uint8_t> (0xB0 | channel), 64, 0);
        if (! arpeggiatorTakes (damperOrigin, release))
            routeMidi (damperOrigin, release);
    }
}

void PerformanceMidiInput::releaseHeldNotesOfTrack (const Track& track)
{
    heldNotes.removeIf ([&track] (const HeldNoteList::HeldNote& entry) { return entry.target == &track; });
    performance.startHoldingWhenReleased();
}

void PerformanceMidiInput::stopNotes (bool snap, bool globalChannelOnly)
{
    // A note that leaves the list ends where it went first: otherwise the track (or the
    // arpeggiator) would keep its key down, and the key's own note-off would no longer find it.
    const auto drops = [this, globalChannelOnly] (const HeldNoteList::HeldNote& entry) {
        return ! globalChannelOnly || entry.target == nullptr || listensOnGlobalChannel (*entry.target);
    };
    for (std::size_t i = 0; i < heldNotes.size();)
    {
        if (! drops (heldNotes[i]))
        {
            ++i;
            continue;
        }
        const auto entry = heldNotes[i];
        heldNotes.removeAt (i);
        const auto expected = heldNotes.size();
        sendNoteOff (entry);
        // The arpeggiator may end notes of its own on the way: look again from the start.
        if (heldNotes.size() < expected)
            i = 0;
    }

    // The voices go after the note-offs, so that nothing those start (a mono key that comes
    // back, a release) outlives the stop.
    const auto numTracks = performance.getTracks().getNumChildren();
    for (std::int32_t i = 0; i < numTracks; ++i)
    {
        auto* slot = static_cast<DynamicTrack*> (performance.getTracks().getChild (i));
        auto* track = performance.getTrackAt (i);
        if (track == nullptr || slot->getType() != DynamicTrack::instrument || ! isTrackActive (*track))
            continue;
        if (globalChannelOnly && ! listensOnGlobalChannel (*track))
            continue;
        track->allSoundOff();
    }
    if (snap)
        performance.snapAudioOutputs();
}

void PerformanceMidiInput::getHeldInstrumentTracks (std::vector<bool>& bits) const
{
    bits.assign (static_cast<std::size_t> (performance.countTracksOfType (DynamicTrack::instrument)), false);
    if (performance.getMachine().getState() == HvtStateMachine::idle)
        return;
    std::size_t n = 0;
    for (std::int32_t i = 0; i < performance.getTracks().getNumChildren(); ++i)
    {
        auto* slot = dynamic_cast<DynamicTrack*> (performance.getTracks().getChild (i));
        if (slot == nullptr || slot->getType() != DynamicTrack::instrument)
            continue;
        if (n < bits.size())
            bits[n] = heldNotes.holds (slot->getTypedObject());
        ++n;
    }
}

bool PerformanceMidiInput::areAllNotesReleased() const
{
    const bool holdOn = isHoldOn();
    for (std::int32_t i = 0; i < performance.getTracks().getNumChildren(); ++i)
    {
        auto* track = performance.getTrackAt (i);
        if (track == nullptr || ! heldNotes.holds (track))
            continue;
        if (! (holdOn && listensOnGlobalChannel (*track)))
            return false;
    }
    return true;
}
} // namespace Corvane
