#pragma once

#include <string>

namespace google::protobuf
{
class Message;
}

namespace rpcz
{
/** The return path of one request on the serving side. Exactly one of the send operations is
    used per request; whoever uses it deletes the channel afterwards (rpcz::reply does both). */
class server_channel
{
public:
    /** Answers with a response message. */
    virtual void send (const google::protobuf::Message& response) = 0;

    /** Answers with APPLICATION_ERROR, this code and this text. */
    virtual void send_error (int application_error, const std::string& error_message = "") = 0;

    virtual ~server_channel() = default;

    /** Answers with pre-serialized response bytes. */
    virtual void send0 (const std::string& response) = 0;
};
} // namespace rpcz
