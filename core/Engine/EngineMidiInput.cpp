/*
 * Incoming MIDI is split here between work done at once on the delivering thread and work left to
 * the period. Both device groups deliver to handleIncomingMidiMessage, which echoes internal notes
 * to the external group, answers System Exclusive on the spot and puts the rest, notes included,
 * into a ring buffer. The period drains that ring through processNextMidiMessage, where the curves
 * are applied and the host hears the result. Writers share queueMutex, while the reader relies on
 * the two atomic indices alone. Held notes have their own mutex, so a release reaches the pitch
 * and channel its note-on was sent with.
 */
#include "Engine/EngineMidiInput.h"

#include "Engine/MidiCurves.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::uint8_t emptyMessageBytes[] = { 0xF0, 0xF7 };

std::uint8_t status (const MidiMessage& message) noexcept { return message.getByte (0); }
// The mask drops the channel, so 0x93 gives 0x90. All system messages, 0xF0 to 0xFF, share the
// kind 0xF0.
std::uint8_t kind (const MidiMessage& message) noexcept { return static_cast<std::uint8_t> (status (message) & 0xF0); }
std::uint8_t channelOf (const MidiMessage& message) noexcept { return static_cast<std::uint8_t> (status (message) & 0x0F); }
// A note-on with velocity 0 counts as a release, as MIDI running status uses it, so this and
// isNoteOn never both hold.
bool isNoteOff (const MidiMessage& message) noexcept { return kind (message) == 0x80 || (kind (message) == 0x90 && message.getByte (2) == 0); }
bool isNoteOn (const MidiMessage& message) noexcept { return kind (message) == 0x90 && message.getByte (2) != 0; }

MidiMessage threeBytes (std::int32_t first, std::int32_t second, std::int32_t third)
{
    const std::uint8_t bytes[] = { static_cast<std::uint8_t> (first), static_cast<std::uint8_t> (second), static_cast<std::uint8_t> (third) };
    return MidiMessage (bytes, 3);
}

std::int32_t atMost127 (std::int32_t value) noexcept { return std::min (value, 127); }

/** A transposed note folded back into 0..127: below 0 to its pitch class, above 127 into the top octave. */
std::int32_t foldNote (std::int32_t note) noexcept
{
    // The second + 12 is needed because % keeps the sign in C++: -3 % 12 is -3, which becomes 9,
    // while -12 becomes 0 and not 12.
    if (note < 0)
        return ((note % 12) + 12) % 12;
    // 116 and 128 are the same pitch class (both leave 8 modulo 12), so the octave changes but the
    // note name stays: 130 becomes 118, and 140 becomes 116.
    if (note >= 128)
        return 116 + (note - 128) % 12;
    return note;
}
} // namespace

EngineMidiInput::EngineMidiInput (Host& engineHost, SharedTimerThreadManager& timers)
    : MidiInputDevice::Listener ("Engine"),
      host (engineHost),
      internalMidi (timers, "Internal MIDI"),
      externalMidi (timers, "External MIDI"),
      velocityCurve (MidiCurves::defaultVelocityCurve),
      pressureCurve (MidiCurves::defaultPressureCurve)
{
    for (auto& entry : queue)
        entry.message = MidiMessage (emptyMessageBytes, 2);
    internalMidi.addListener (this);
    externalMidi.addListener (this);
    externalMidi.enableActiveSensing();
}

EngineMidiInput::~EngineMidiInput()
{
    // The listener leaves both groups before they are emptied, so it is no longer registered while
    // their members go.
    internalMidi.removeListener (this);
    externalMidi.removeListener (this);
    internalMidi.clearMembers();
    externalMidi.clearMembers();
    externalMidi.disableActiveSensing();
}

EngineMidiInput::MidiSourceInfo EngineMidiInput::classifyMidiSource (MidiInputDevice* source, const MidiMessage& message) const
{
    MidiSourceInfo info;
    info.source = source;
    bool internal = false;
    internalMidi.forEachInputDevice ([&] (MidiInputDevice& device) { internal = internal || &device == source; });
    // A system message has no channel; its low nibble is part of its type, so 0xF8 would otherwise
    // read as channel 8. The value 255 lies outside 0 to 15 and so never matches the global
    // channel.
    const std::int32_t channel = status (message) >= 0xF0 ? 255 : channelOf (message);
    info.route = internal ? 0 : (channel == host.getGlobalChannel() ? 2 : 1);
    info.localControlOff = internal && ! host.isLocalControlOn() ? 1 : 0;
    if (kind (message) == 0x80 || kind (message) == 0x90)
        info.velocity = kind (message) == 0x90 && message.getByte (2) == 0 ? 64 : message.getByte (2);
    info.convertPosition = static_cast<std::uint8_t> (host.getConvertPosition());
    return info;
}

void EngineMidiInput::handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message)
{
    // Only arrivals are held back by the suspended flag; messages already queued are still worked
    // off. An empty message is dropped here because the code below reads its status byte.
    if (suspended.load() || message.getRawDataSize() == 0)
        return;

    // This covers 0x80 to 0x9F, note-off and note-on on every channel. The note is then queued as
    // well, so forwarding does not replace the second stage.
    if (status (message) < 0xA0 && status (message) >= 0x80)
        forwardInternalNote (source, message);

    if (status (message) == 0xF0)
    {
        handleSystemExclusive (message);
        return;
    }
    queueMidiMessage (source, message);
}

void EngineMidiInput::forwardInternalNote (MidiInputDevice* source, const MidiMessage& message)
{
    const auto info = classifyMidiSource (source, message);
    if (info.route != 0)
        return;
    std::int32_t transposition = 0;
    const bool forwarding = host.getCurrentTransposition (transposition);
    // Any convert position other than 0 sends the key's own number, but the earlier call still
    // decides whether a note-on is forwarded at all.
    if (info.convertPosition != 0)
        transposition = 0;

    const auto channel = std::clamp (host.getGlobalChannel(), 0, 15);
    const std::int32_t incoming = message.getByte (1);

    if (isNoteOn (message))
    {
        if (! forwarding)
            return;
        const auto note = foldNote (incoming + transposition);
        // The lock spans both sending and recording, so a release on another thread cannot slip in
        // between, find no entry and leave the note sounding.
        const std::lock_guard lock (noteMutex);
        externalMidi.sendMessage (threeBytes (0x90 + channel, note, atMost127 (message.getByte (2))));
        // The key is the untransposed note. With transposition 5, key 60 is stored as 60 -> (65,
        // channel), and its release still sends 65 if the transposition or global channel has
        // changed meanwhile.
        heldNotes.emplace (incoming, std::make_pair (note, channel));
        return;
    }

    // Releases do not depend on the forwarding result, so notes begun earlier still end when there
    // is no active performance. A key pressed twice has two entries and gets two note-offs; a key
    // without an entry sends nothing.
    const std::lock_guard lock (noteMutex);
    const auto [first, last] = heldNotes.equal_range (incoming);
    for (auto held = first; held != last; ++held)
        externalMidi.sendMessage (threeBytes (0x80 + held->second.second, held->second.first, atMost127 (info.velocity)));
    heldNotes.erase (first, last);
}

void EngineMidiInput::handleSystemExclusive (const MidiMessage& message)
{
    if (host.handleProductSystemExclusive (message))
        return;

    const auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();
    const auto device = message.getByte (2);
    // This is the universal Identity Request F0 7E dd 06 01 F7, where dd is the global channel or
    // 7F for all devices. The last byte is not compared.
    if (size == 6 && message.getByte (1) == 0x7E && (device == host.getGlobalChannel() || device == 0x7F) && message.getByte (3) == 0x06
        && message.getByte (4) == 0x01)
    {
        sendIdentityReply();
        return;
    }

    host.handleSettingsSystemExclusive (message);

    if (size >= 4 && bytes[1] == 0x7E && bytes[2] == 0x7F && bytes[3] == 0x0D)
    {
        // The body excludes the leading F0 and, if present, the closing F7: a 10-byte message
        // ending in F7 gives 8 bytes, one without it gives 9.
        const auto bodySize = size - (bytes[size - 1] == 0xF7 ? 2 : 1);
        for (const auto& reply : host.handleMidiCiMessage (bytes + 1, bodySize))
            externalMidi.sendMessage (reply);
    }
}

bool EngineMidiInput::queueMidiMessage (MidiInputDevice* source, const MidiMessage& message)
{
    {
        const std::lock_guard lock (queueMutex);
        const auto write = writeIndex.load();
        const auto next = (write + 1) % static_cast<std::int32_t> (queue.size());
        // One entry always stays free, because equal indices mean empty. With 129 entries, write
        // 128 and read 0, next wraps to 0 and the message is refused with 128 waiting.
        if (next == readIndex.load())
            return false;
        auto& entry = queue[static_cast<std::size_t> (write)];
        entry.source = source;
        entry.message = message;
        // The index moves only once the entry is filled, so the reader never sees a half-written
        // one.
        writeIndex.store (next);
    }
    host.wakeEngine();
    return true;
}

bool EngineMidiInput::processNextMidiMessage()
{
    const auto read = readIndex.load();
    if (read == writeIndex.load())
        return false;
    const auto& entry = queue[static_cast<std::size_t> (read)];
    processMidiMessage (entry.source, entry.message);
    // The read index advances after processing because entry is a reference into the ring; until
    // then a writer cannot reuse that place.
    readIndex.exchange ((read + 1) % static_cast<std::int32_t> (queue.size()));
    return true;
}

void EngineMidiInput::processMidiMessage (MidiInputDevice* source, const MidiMessage& message)
{
    const auto info = classifyMidiSource (source, message);
    // The switch affects this stage only; external System Exclusive has already been answered by
    // the first one.
    if (info.route != 0 && ! host.isExternalMidiInputEnabled())
        return;

    const auto channel = channelOf (message);
    MidiMessage processed = message;
    // Note-offs come out in one form: 90 3C 00 is passed on as 80 3C 40, since classifyMidiSource
    // gives it velocity 64. The curve shapes note-ons only, never release velocities.
    if (isNoteOn (message))
        processed = threeBytes (status (message), message.getByte (1), atMost127 (MidiCurves::velocity (velocityCurve.load(), info.velocity)));
    else if (isNoteOff (message))
        processed = threeBytes (0x80 + channel, message.getByte (1), atMost127 (info.velocity));
    else if (kind (message) == 0xD0)
    {
        const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0xD0 + channel), MidiCurves::pressure (pressureCurve.load(), message.getByte (1)) };
        processed = MidiMessage (bytes, 2);
    }
    else if (kind (message) == 0xA0)
        processed = threeBytes (0xA0 + channel, message.getByte (1), MidiCurves::pressure (pressureCurve.load(), message.getByte (2)));

    host.forwardMidiEvent (info, processed);
    if (kind (message) == 0xC0)
        host.handleProgramChange (processed);
}

void EngineMidiInput::sendToExternalMidi (const MidiMessage& message)
{
    // Only channel messages get a new channel: B5 becomes B2 when the global channel is 2. System
    // messages go out unchanged, as their low nibble is not a channel.
    if (message.getRawDataSize() > 0 && status (message) >= 0x80 && status (message) < 0xF0)
    {
        std::vector<std::uint8_t> bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
        bytes[0] = static_cast<std::uint8_t> ((bytes[0] & 0xF0) | std::clamp (host.getGlobalChannel(), 0, 15));
        externalMidi.sendMessage (MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size())));
        return;
    }
    externalMidi.sendMessage (message);
}

void EngineMidiInput::sendIdentityReply()
{
    std::vector<std::uint8_t> body;
    if (! host.buildIdentityReply (body))
        return;
    body.insert (body.begin(), 0xF0);
    body.push_back (0xF7);
    externalMidi.sendMessage (MidiMessage (body.data(), static_cast<std::int32_t> (body.size())));
}

void EngineMidiInput::updateCurves()
{
    // Exactly one side converts: at position 1 the preferred curves shape the input, while at 0
    // forwardInternalNote transposes what is sent out. The curves are stored separately, so a
    // message processed during the update may meet one new and one old.
    const bool converts = host.getConvertPosition() == 1;
    velocityCurve.store (converts ? host.getVelocityCurvePreference() : MidiCurves::defaultVelocityCurve);
    pressureCurve.store (converts ? host.getAftertouchCurvePreference() : MidiCurves::defaultPressureCurve);
}
} // namespace Corvane
