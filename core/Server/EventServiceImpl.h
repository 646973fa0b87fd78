#pragma once

#include "API/Message/EventMessages.rpcz.h"

namespace Corvane
{
class Server;

/** The instrument side of the event service: clients play notes and send MIDI messages as if
    they came from a MIDI input. */
class EventServiceImpl : public ZubiProtocolMessage::EventService
{
public:
    /** A service of this server. */
    explicit EventServiceImpl (Server& server);

    /** Hands a note-on to the event manager. */
    void NoteOn (const ZubiProtocolMessage::NoteOnRequest& request, rpcz::reply<ZubiProtocolMessage::NoteOnResponse> reply) override;

    /** Hands a note-off to the event manager. */
    void NoteOff (const ZubiProtocolMessage::NoteOffRequest& request, rpcz::reply<ZubiProtocolMessage::NoteOffResponse> reply) override;

    /** Hands one complete MIDI message to the event manager; anything else (empty, no status,
        data bytes above 127, a wrong length) is refused with RESULT_WRONG_PARAMETER. */
    void RawMidiMessage (const ZubiProtocolMessage::RawMidiMessageRequest& request,
                         rpcz::reply<ZubiProtocolMessage::RawMidiMessageResponse> reply) override;

private:
    Server& server;
};
} // namespace Corvane
