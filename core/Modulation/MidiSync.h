#pragma once

#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"

namespace ZubiProtocolMessage
{
class MidiSync;
}

namespace Corvane
{
/** The tempo sync settings of a modulator: whether it follows the tempo, the note length and its
    multiplier. The modulator turns them into its rate; this object computes nothing. */
class MidiSync : public ServerObject
{
public:
    /** Off, a quarter note, multiplier 1. */
    explicit MidiSync (const char* name = "MIDI Sync");
    ~MidiSync() override;

    /** Writes the three settings with their routings. */
    void writeToMessage (ZubiProtocolMessage::MidiSync& message) const;
    /** Reads the settings; without a stored `duration` the note length returns to a quarter
        note without routings. */
    void readFromMessage (const ZubiProtocolMessage::MidiSync& message);

    /** "Tempo Sync". */
    BoolParameter& getTempoSyncParameter() noexcept { return tempoSync; }
    /** "Note Length" (index into the note lengths, "Off" excluded). */
    IntParameter& getNoteLengthParameter() noexcept { return noteLength; }
    /** "Note Length Multiplier". */
    IntParameter& getMultiplierParameter() noexcept { return multiplier; }

    /** The note-length index of a quarter note. */
    static constexpr std::int32_t quarterNote = 12;

private:
    BoolParameter tempoSync;
    IntParameter noteLength;
    IntParameter multiplier;
};

} // namespace Corvane
