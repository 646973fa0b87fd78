#include "Server/EventServiceImpl.h"

#include "Server/EventManager.h"
#include "Server/ServerRoot.h"
#include "Server/Server.h"

namespace Corvane
{
EventServiceImpl::EventServiceImpl (Server& s)
    : server (s)
{
}

void EventServiceImpl::NoteOn (const ZubiProtocolMessage::NoteOnRequest& request, rpcz::reply<ZubiProtocolMessage::NoteOnResponse> reply)
{
    server.getContext().getEventManager().noteOn (request.channel(), request.note(), request.velocity());
    ZubiProtocolMessage::NoteOnResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    reply.send (response);
}

void EventServiceImpl::NoteOff (const ZubiProtocolMessage::NoteOffRequest& request, rpcz::reply<ZubiProtocolMessage::NoteOffResponse> reply)
{
    server.getContext().getEventManager().noteOff (request.channel(), request.note(), request.velocity());
    ZubiProtocolMessage::NoteOffResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    reply.send (response);
}

void EventServiceImpl::RawMidiMessage (const ZubiProtocolMessage::RawMidiMessageRequest& request,
                                       rpcz::reply<ZubiProtocolMessage::RawMidiMessageResponse> reply)
{
    const auto& message = request.midi_message();
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (message.data());
    ZubiProtocolMessage::RawMidiMessageResponse response;

    // Bytes from the network reach tables indexed by note and controller: only whole messages pass.
    if (EventManager::isWellFormedMessage (bytes, message.size()))
    {
        server.getContext().getEventManager().receiveRawMidi (bytes, message.size());
        response.set_result (ZubiProtocolMessage::RESULT_OK);
    }
    else
    {
        response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    }

    reply.send (response);
}
} // namespace Corvane
