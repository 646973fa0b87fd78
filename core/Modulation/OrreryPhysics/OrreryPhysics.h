#pragma once

#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"

namespace Corvane
{
/** The physics pad of a performance: bodies in orbit whose positions modulate the sound.

    Stand-in: keeps the stored form it last read and writes it back unchanged, so that nothing
    stored is lost; the modulation issue that builds the physics modulator completes it with its
    settings, engine step, note handling and output names. */
class OrreryPhysics : public StorableServerObject<ZubiProtocolMessage::OrreryPhysics, ServerObject, 0>
{
public:
    /** The pad named `name`; `driven` is the product's answer whether the pad is driven. */
    explicit OrreryPhysics (bool driven, const char* name = "Orrery Physics");

    /** Whether the product drives the pad. */
    bool isDriven() const noexcept { return driven; }

    /** Writes the stored form held. */
    void writeToMessage (ZubiProtocolMessage::OrreryPhysics& message) override { message = stored; }
    /** Holds the stored form. */
    void readFromMessage (const ZubiProtocolMessage::OrreryPhysics& message) override { stored = message; }

private:
    const bool driven;
    ZubiProtocolMessage::OrreryPhysics stored;
};
} // namespace Corvane
