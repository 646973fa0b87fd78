#pragma once

#include "MIDI/ChordProcessor.pb.h"
#include "MIDI/MidiMessage.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Sequencing/ChordWithTrigger.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;

/** The performance's chord processor: a key that triggers one of its stored chords (up to 8
    chords of up to 8 notes) sends the chord's notes instead of itself, and releases them when
    the key is let go. Chords that share an advance group take turns on repeated presses of their
    trigger key, and in "Chord Mode" every other key plays the current chord moved to that key.

    The run-time state (the chord indices and one record per key of the notes that key sent) is
    fixed in size and is touched only by the thread that delivers the performance's MIDI. */
class ChordProcessor : public StorableServerObject<ZubiProtocolMessage::ChordProcessor, ServerObject, 0>
{
public:
    /** The most chords. */
    static constexpr std::int32_t maxNumChords = 8;

    /** The list "Chords". */
    using ChordList = DynamicSizeObjectGroup<ChordWithTrigger, maxNumChords>;

    /** The 3-byte messages that one incoming message makes: the note-offs of the key's previous
        chord, then the note-ons of its new one. */
    struct Output
    {
        /** The messages in the order they are sent. */
        std::array<std::array<std::uint8_t, 3>, 2 * ChordWithTrigger::maxNumNotes> messages {};
        /** How many there are. */
        std::int32_t count = 0;

        /** Appends one message. */
        void add (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;
    };

    /** A chord processor without chords, "Chord Mode" and "Fixed Velocity" off. */
    explicit ChordProcessor (const char* name = "Chord Processor");

    /** Handles one incoming message of the performance and calls `output` (target, message) for
        every message it makes; true when the incoming message was consumed (the caller drops it). */
    template <typename Target, typename Function>
    bool processMessage (const SoundingVoiceVector* voices, const Target& target, const MidiMessage& message, Function&& output)
    {
        Output made;
        const bool consumed = processMessage (voices, message, made);
        send (made, target, output);
        return consumed;
    }

    /** Plays the current chord for the message's key, moved to the key when `transposeToKey`;
        true when at least one note was sent. */
    template <typename Target, typename Function>
    bool sendChord (const SoundingVoiceVector* voices, const Target& target, const MidiMessage& message, Function&& output,
                    bool transposeToKey)
    {
        Output made;
        const bool sent = sendChord (voices, message, made, transposeToKey);
        send (made, target, output);
        return sent;
    }

    /** `processMessage` with the messages collected in `output` instead of sent. */
    bool processMessage (const SoundingVoiceVector* voices, const MidiMessage& message, Output& output);
    /** `sendChord` with the messages collected in `output` instead of sent. */
    bool sendChord (const SoundingVoiceVector* voices, const MidiMessage& message, Output& output, bool transposeToKey);

    /** One `chord` entry per chord in order, "Chord Mode" and "Fixed Velocity". */
    void writeToMessage (ZubiProtocolMessage::ChordProcessor& message) override;
    /** The chords (at most 8), "Chord Mode" and "Fixed Velocity" (off when absent), without undo. */
    void readFromMessage (const ZubiProtocolMessage::ChordProcessor& message) override;

    /** "Chords". */
    ChordList& getChords() noexcept { return chords; }
    /** "Chord Mode". */
    BoolParameter& getChordMode() noexcept { return chordMode; }
    /** "Fixed Velocity". */
    BoolParameter& getFixedVelocity() noexcept { return fixedVelocity; }

    /** The index of the chord that is played. */
    std::int32_t getCurrentChord() const noexcept { return currentChord; }

private:
    // The notes one key sent, and the channel they went on, so that its note-offs match them.
    struct KeyRecord
    {
        std::array<std::int32_t, ChordWithTrigger::maxNumNotes> notes;
        std::uint8_t channel = 0;
        bool active = false;
    };

    template <typename Target, typename Function>
    static void send (const Output& made, const Target& target, Function& output)
    {
        for (std::int32_t i = 0; i < made.count; ++i)
            output (target, MidiMessage (made.messages[static_cast<std::size_t> (i)].data(), 3));
    }

    ChordWithTrigger* getChord (std::int32_t index) const;
    void advanceWithinGroup (std::int32_t group);
    static void clear (KeyRecord& record) noexcept;

    ChordList chords { "Chords" };
    BoolParameter chordMode;
    BoolParameter fixedVelocity;

    std::int32_t lastTriggered = -1;
    std::int32_t currentChord = 0;
    std::array<KeyRecord, 128> keys;
};
} // namespace Corvane
