#pragma once

#include "API/Client/EventManagerBase.h"

namespace Corvane
{
class Client;

/** Plays notes on the instrument through its event service, so the editor's keyboard sounds the
    current performance. Owned by the client connection. Calls block up to the ordinary deadline;
    failures are dropped. */
class RemoteEventManager : public EventManagerBase
{
public:
    /** A manager sending through this client. */
    explicit RemoteEventManager (Client& client);

    /** Sends NoteOn. */
    void noteOn (std::int32_t channel, std::int32_t note, std::int32_t velocity) override;

    /** Sends NoteOff with the given release velocity. */
    void noteOff (std::int32_t channel, std::int32_t note, std::int32_t velocity) override;

    /** Sends RawMidiMessage with exactly these bytes. */
    void sendRawMidiMessage (const std::uint8_t* bytes, std::size_t length) override;

private:
    Client& client;
};
} // namespace Corvane
