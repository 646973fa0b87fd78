#pragma once

#include "Bank/AuxTrack.pb.h"
#include "Mixer/AudioTrackBase.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The kind of an "Aux" track slot: a return channel that other tracks choose as their output or
    send target. It has no input selector and no "Solo". */
class AuxTrack : public StorableServerObject<ZubiProtocolMessage::AuxTrack, AudioTrackBase, 0>
{
public:
    /** An aux track of `product` (may be null) in `performance` (may be null). */
    AuxTrack (ProductContext* product, Performance* performance) : StorableServerObject (product, performance, false) {}

    /** "AuxTrack". */
    const char* getTypeName() const override { return "AuxTrack"; }
    /** Modulators, common settings, rack and MIDI control. */
    void writeToMessage (ZubiProtocolMessage::AuxTrack& message) override { writeSharedFields (message); }
    /** The same fields (no undo); absent ones give the defaults. */
    void readFromMessage (const ZubiProtocolMessage::AuxTrack& message) override { readSharedFields (message); }
};
} // namespace Corvane
