#pragma once

#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

namespace Corvane
{
/** The vector envelope of a performance: four-point mixes over time that modulate the sound.

    Stand-in: keeps the stored form it last read and writes it back unchanged, so that nothing
    stored is lost; the modulation issue that builds the vector envelope completes it with its
    points, loop, engine step and output names. */
class ClassicVectorEG : public StorableServerObject<ZubiProtocolMessage::ClassicVectorEG, ServerObject, 0>
{
public:
    /** The envelope named `name`, holding the empty stored form. */
    explicit ClassicVectorEG (const char* name = "Vector EG");

    /** Writes the stored form held. */
    void writeToMessage (ZubiProtocolMessage::ClassicVectorEG& message) override { message = stored; }
    /** Holds the stored form. */
    void readFromMessage (const ZubiProtocolMessage::ClassicVectorEG& message) override { stored = message; }

private:
    ZubiProtocolMessage::ClassicVectorEG stored;
};
} // namespace Corvane
