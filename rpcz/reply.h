#pragma once

#include "rpcz/server_channel.h"

#include <memory>
#include <string>

namespace rpcz
{
/** The handle through which a service method answers one call. Use it once: send or send_error
    answers the caller and frees the call's server channel (and the request it owns). A reply that
    is never used keeps both alive; it may be answered later and from any thread, or abandoned. */
template <typename MessageType>
class reply
{
public:
    /** A reply over the call's channel; takes over the channel. */
    explicit reply (server_channel* channel) noexcept : channel_ (channel) {}

    /** Answers the call with a response. */
    void send (const MessageType& response)
    {
        std::unique_ptr<server_channel> spent (channel_);
        channel_ = nullptr;
        spent->send (response);
    }

    /** Answers the call with an application error. */
    void send_error (int application_error, const std::string& error_message = "")
    {
        std::unique_ptr<server_channel> spent (channel_);
        channel_ = nullptr;
        spent->send_error (application_error, error_message);
    }

    /** Gives the call up unanswered and frees its channel; for a server that goes away with calls
        it never answered. The caller learns of it only when its session ends. */
    void abandon() noexcept
    {
        delete channel_;
        channel_ = nullptr;
    }

private:
    server_channel* channel_;
};
} // namespace rpcz
