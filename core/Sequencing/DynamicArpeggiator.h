#pragma once

#include "Bank/Arpeggiator.pb.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The arpeggiator of a performance or a track: its "Type" chooses the arpeggiator slot (the
    standard arpeggiator or the note repeater) that plays the notes.

    Stand-in: keeps the stored form it last read and writes it back unchanged, so that nothing
    stored is lost; the arpeggiator issue completes it with its type switch, slots and engine
    side. */
class DynamicArpeggiator : public StorableServerObject<ZubiProtocolMessage::DynamicArpeggiator, ServerObject, 0>
{
public:
    /** The arpeggiator named `name`, holding the empty stored form. */
    explicit DynamicArpeggiator (const char* name = "Arpeggiator");

    /** Writes the stored form held. */
    void writeToMessage (ZubiProtocolMessage::DynamicArpeggiator& message) override { message = stored; }
    /** Holds the stored form. */
    void readFromMessage (const ZubiProtocolMessage::DynamicArpeggiator& message) override { stored = message; }

private:
    ZubiProtocolMessage::DynamicArpeggiator stored;
};
} // namespace Corvane
