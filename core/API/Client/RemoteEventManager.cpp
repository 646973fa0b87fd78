/*
 * Forwards notes and raw MIDI bytes to the instrument's event service, one blocking call per
 * event. Each method asks the client for the stub, returns quietly if there is none, and otherwise
 * sends with the default deadline. An rpcz error is swallowed and the reply is not read, so
 * callers get no sign of a lost event.
 */
#include "API/Client/RemoteEventManager.h"

#include "API/Client/Client.h"
#include "API/Message/EventMessages.rpcz.h"

#include "rpcz/rpc_error.h"

namespace Corvane
{
RemoteEventManager::RemoteEventManager (Client& c)
    : client (c)
{
}

void RemoteEventManager::noteOn (std::int32_t channel, std::int32_t note, std::int32_t velocity)
{
    auto* stub = client.getEventService();

    if (stub == nullptr)
        return;

    ZubiProtocolMessage::NoteOnRequest request;
    request.set_channel (channel);
    request.set_note (note);
    request.set_velocity (velocity);
    ZubiProtocolMessage::NoteOnResponse response;

    try
    {
        stub->NoteOn (request, &response, client.getDefaultDeadline());
    }
    catch (const rpcz::rpc_error&)
    {
    }
}

void RemoteEventManager::noteOff (std::int32_t channel, std::int32_t note, std::int32_t velocity)
{
    auto* stub = client.getEventService();

    if (stub == nullptr)
        return;

    ZubiProtocolMessage::NoteOffRequest request;
    request.set_channel (channel);
    request.set_note (note);
    request.set_velocity (velocity);
    ZubiProtocolMessage::NoteOffResponse response;

    try
    {
        stub->NoteOff (request, &response, client.getDefaultDeadline());
    }
    catch (const rpcz::rpc_error&)
    {
    }
}

void RemoteEventManager::sendRawMidiMessage (const std::uint8_t* bytes, std::size_t length)
{
    auto* stub = client.getEventService();

    // A null pointer with a positive length is refused, since the copy below would read from it.
    if (stub == nullptr || (bytes == nullptr && length > 0))
        return;

    ZubiProtocolMessage::RawMidiMessageRequest request;
    // The explicit length keeps zero data bytes, as in 0x90 0x3C 0x00.
    request.set_midi_message (reinterpret_cast<const char*> (bytes), length);
    ZubiProtocolMessage::RawMidiMessageResponse response;

    try
    {
        stub->RawMidiMessage (request, &response, client.getDefaultDeadline());
    }
    catch (const rpcz::rpc_error&)
    {
    }
}
} // namespace Corvane
