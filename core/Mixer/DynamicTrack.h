#pragma once

#include "Bank/Track.pb.h"
#include "Mixer/SignalUsers.h"
#include "Mixer/TrackKind.h"
#include "Object/NamedDynamicTypedObject.h"
#include "Storage/StorableServerObject.h"
#include "Undo/TypeChangeAction.h"

namespace Corvane
{
/** The slot of one track of a performance: "Name", "Type" (0 Off, 1 Instrument, 2 Audio, 3 Aux)
    and the concrete track of that type.

    Stand-in: type switching, naming, signal users and the stored name and type; the tracks' issue
    completes activation, sounding data and the track kinds' own stored content. */
class DynamicTrack : public StorableServerObject<ZubiProtocolMessage::Track, NamedDynamicTypedObject<TrackKind, std::int32_t, TypeChangeAction>, 1>
{
public:
    /** The track types. */
    enum Type : std::int32_t
    {
        off = 0,
        instrument = 1,
        audio = 2,
        aux = 3
    };

    /** An "Off" track. */
    explicit DynamicTrack (const char* name);
    ~DynamicTrack() override;

    /** A concrete track of the type. */
    TrackKind* createTypedObject (std::int32_t type) override;
    /** The text of the current type and " Track"; in a list, then the number of the tracks of
        that type up to this one ("Instrument Track 2"). */
    std::string getDefaultName() const override;

    /** The selectors that select this track now. */
    SignalUsers& getSignalUsers() noexcept { return signalUsers; }

    /** Sets "Type" from the variant the entry holds (first pass of reading a performance). */
    void readTypeFromMessage (const ZubiProtocolMessage::Track& message);
    /** Writes the name and the variant of the type. */
    void writeToMessage (ZubiProtocolMessage::Track& message) override;
    /** Reads the type, then the name. */
    void readFromMessage (const ZubiProtocolMessage::Track& message) override;

private:
    SignalUsers signalUsers;
};
} // namespace Corvane
