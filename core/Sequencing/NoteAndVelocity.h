#pragma once

#include "MIDI/NoteAndVelocity.pb.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** A note that the instrument plays by itself: a key ("Note", -1 for none) and its velocity. */
class NoteAndVelocity : public StorableServerObject<ZubiProtocolMessage::NoteAndVelocity, ServerObject, 0>
{
public:
    /** A note "Off" at velocity 127; the name (given by the list, its index) is not copied. */
    explicit NoteAndVelocity (const char* name);

    /** "Note" and "Velocity" as int parameters with their routings. */
    void writeToMessage (ZubiProtocolMessage::NoteAndVelocity& message) override;
    /** Both back; an absent field reads as the default parameter message (so key 0). */
    void readFromMessage (const ZubiProtocolMessage::NoteAndVelocity& message) override;

    /** The key, -1 for none. */
    std::int32_t getNote() const noexcept { return note.getStoredInt(); }
    /** The velocity, 1..127. */
    std::int32_t getVelocity() const noexcept { return velocity.getStoredInt(); }

    /** "Note". */
    IntParameter& getNoteParameter() noexcept { return note; }
    /** "Velocity". */
    IntParameter& getVelocityParameter() noexcept { return velocity; }

private:
    IntParameter note;
    IntParameter velocity;
};
} // namespace Corvane
