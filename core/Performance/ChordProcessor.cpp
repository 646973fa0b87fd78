/*
 * Replaces played keys with stored chords and records, per key, which notes were sent, so that the
 * key's release or next strike ends those notes. `processMessage` first ends the key's old chord,
 * then looks for a chord triggered by this key, and last, in chord mode, plays the current chord
 * transposed to the key. `currentChord` carries the selection from triggers to chord mode. A false
 * return can still come with note-offs in the output, when a key struck again ended its old chord
 * but started no new one.
 */
#include "Performance/ChordProcessor.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
constexpr std::uint8_t noteOff = 0x80;
constexpr std::uint8_t noteOn = 0x90;

bool isNoteMessage (std::uint8_t status) noexcept
{
    const auto kind = status & 0xF0;
    return kind == noteOff || kind == noteOn;
}

// A key moved out of 0..127 goes to the nearest octave inside.
std::int32_t foldKey (std::int32_t key) noexcept
{
    // The remainder of a negative number is negative in C++, so 12 is added: -13 gives -1, then
    // 11.
    if (key < 0)
        return (key % 12 + 12) % 12;
    // 116 and 128 are the same pitch class, so the note name is kept: 130 becomes 118.
    if (key >= 128)
        return 116 + (key - 128) % 12;
    return key;
}
} // namespace

void ChordProcessor::Output::add (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    // Messages beyond the capacity are dropped.
    if (count < static_cast<std::int32_t> (messages.size()))
        messages[static_cast<std::size_t> (count++)] = { status, data1, data2 };
}

ChordProcessor::ChordProcessor (const char* name) : StorableServerObject (name)
{
    addChild (&chords);
    addParameter (chordMode, "Chord Mode", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (fixedVelocity, "Fixed Velocity", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);

    for (auto& record : keys)
        clear (record);
}

bool ChordProcessor::processMessage (const SoundingVoiceVector* voices, const MidiMessage& message, Output& output)
{
    if (message.getRawDataSize() < 3 || ! isNoteMessage (message.getByte (0)))
        return false;

    const auto status = message.getByte (0);
    const auto key = message.getByte (1) & 0x7F;
    const auto velocity = message.getByte (2);
    const bool isNoteOn = (status & 0xF0) == noteOn && velocity > 0;

    if (auto& record = keys[static_cast<std::size_t> (key)]; record.active)
    {
        // The notes go off on the channel they were played on, whatever channel the key's
        // note-off arrives on, so that none is left sounding.
        for (const auto note : record.notes)
            if (note != -1)
                output.add (static_cast<std::uint8_t> (noteOff | record.channel), static_cast<std::uint8_t> (note & 0x7F), 0);

        // Cleared before a new chord is recorded, because `sendChord` writes just the entries it
        // needs: after a chord of four notes, one of two would leave two old notes in the record.
        clear (record);

        if (! isNoteOn)
            return true;
    }

    // A note-off for a key that started no chord is left to the caller.
    if (! isNoteOn)
        return false;

    for (std::int32_t i = 0; i < chords.getNumChildren(); ++i)
    {
        const auto* chord = getChord (i);
        if (chord == nullptr || chord->getTriggerNote() == -1 || chord->getTriggerNote() != key || ! chord->hasNotes())
            continue;

        // Striking the same trigger again moves on within its group. With chords 0, 1 and 2 in one
        // group and the trigger on chord 0, repeated strikes play 0, 1, 2 and 0 again.
        if (i == lastTriggered && chord->getTriggerAdvanceGroup() != 0)
            advanceWithinGroup (chord->getTriggerAdvanceGroup());
        else
            currentChord = i;

        // Holds the chord whose trigger matched, not the one the group moved on to; otherwise the
        // next strike would not count as a repeat.
        lastTriggered = i;

        // If no note could be sent, the search goes on to later chords with the same trigger.
        if (sendChord (voices, message, output, false))
            return true;
    }

    if (chordMode.getStoredInt() != 0)
        return sendChord (voices, message, output, true);

    return false;
}

bool ChordProcessor::sendChord (const SoundingVoiceVector* voices, const MidiMessage& message, Output& output, bool transposeToKey)
{
    const auto* chord = getChord (currentChord);
    if (chord == nullptr || chord->getNumNotes() == 0)
        return false;

    const auto status = message.getByte (0);
    const auto key = message.getByte (1) & 0x7F;
    const auto velocity = message.getByte (2);
    const std::uint8_t channel = status < 0xF0 ? (status & 0x0F) : 0;

    // Scales the stored velocities by the played one, with 0.007874016 as 1/127: a key at 64 turns
    // a stored 100 into 50.
    float velocityFactor = 0.0f;
    if ((status & 0xF0) == noteOn)
        velocityFactor = velocity == 0 ? 64.0f / 127.0f : velocity * 0.007874016f;
    else if ((status & 0xF0) == noteOff)
        velocityFactor = velocity * 0.007874016f;

    const bool scaleVelocity = fixedVelocity.getModulatedIntValues (voices)[0] == 0;

    // The chord's lowest note lands on the played key: 60, 64, 67 played from key 62 becomes 62,
    // 66, 69.
    std::int32_t lowest = 128;
    if (transposeToKey)
        for (std::int32_t i = 0; i < chord->getNumNotes(); ++i)
            if (const auto* entry = chord->getNote (i); entry != nullptr && entry->getNote() != -1)
                lowest = std::min (lowest, entry->getNote());

    auto& record = keys[static_cast<std::size_t> (key)];
    std::size_t recorded = 0;

    for (std::int32_t i = 0; i < chord->getNumNotes(); ++i)
    {
        const auto* entry = chord->getNote (i);
        if (entry == nullptr || entry->getNote() == -1)
            continue;

        auto noteVelocity = entry->getVelocity();
        if (scaleVelocity)
            noteVelocity = static_cast<std::int32_t> (std::lround (static_cast<float> (noteVelocity) * velocityFactor));
        noteVelocity = std::min (noteVelocity, 127);

        auto note = entry->getNote();
        // Notes pushed past the top are folded one by one, so the chord's order can change: the
        // same chord from key 126 gives 126, 118 and 121.
        if (transposeToKey)
            note = foldKey (note + key - lowest);

        output.add (static_cast<std::uint8_t> (noteOn | channel), static_cast<std::uint8_t> (note & 0x7F),
                    static_cast<std::uint8_t> (noteVelocity));

        if (recorded < record.notes.size())
            record.notes[recorded++] = note;
    }

    // A chord with nothing but empty entries leaves the record inactive, so the key's release is
    // not taken for a chord's.
    if (recorded == 0)
        return false;

    // The channel is kept for the note-offs, which must go where the notes went.
    record.channel = channel;
    record.active = true;
    return true;
}

void ChordProcessor::writeToMessage (ZubiProtocolMessage::ChordProcessor& message)
{
    for (std::int32_t i = 0; i < chords.getNumChildren(); ++i)
        if (auto* chord = getChord (i))
            chord->writeToMessage (*message.add_chord());

    chordMode.writeToBoolParameterMessage (*message.mutable_enable_chord_mode());
    fixedVelocity.writeToBoolParameterMessage (*message.mutable_fixed_velocity());
}

void ChordProcessor::readFromMessage (const ZubiProtocolMessage::ChordProcessor& message)
{
    chords.setNumChildren (message.chord_size());
    // Bounded by both the list and the message, so neither is read past its end.
    for (std::int32_t i = 0; i < std::min (chords.getNumChildren(), message.chord_size()); ++i)
        if (auto* chord = getChord (i))
            chord->readFromMessage (message.chord (i));

    chordMode.readFromBoolParameterMessage (message.enable_chord_mode());
    fixedVelocity.readFromBoolParameterMessage (message.fixed_velocity());
}

ChordWithTrigger* ChordProcessor::getChord (std::int32_t index) const
{
    return static_cast<ChordWithTrigger*> (chords.getChild (index));
}

void ChordProcessor::advanceWithinGroup (std::int32_t group)
{
    const auto count = chords.getNumChildren();
    // Starts after the current chord, wraps round and stops before reaching it again. If no other
    // chord of the group has notes, the current one stays and is repeated.
    for (std::int32_t step = 1; step < count; ++step)
    {
        const auto index = (currentChord + step) % count;
        const auto* chord = getChord (index);
        if (chord != nullptr && chord->getTriggerAdvanceGroup() == group && chord->hasNotes())
        {
            currentChord = index;
            return;
        }
    }
}

void ChordProcessor::clear (KeyRecord& record) noexcept
{
    // -1 marks an unused entry, which the release loop skips. The channel may keep its old value,
    // as it is read only from an active record.
    record.notes.fill (-1);
    record.active = false;
}
} // namespace Corvane
