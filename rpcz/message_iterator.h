#pragma once

#include <zmq.hpp>

#include <cstddef>
#include <vector>

namespace rpcz
{
/** Reads the frames of one multipart message, frame by frame: either straight from a socket or
    from frames already received. Destroying a socket iterator discards the frames not yet read,
    so the socket's next read starts at a message boundary; it never reads into the following
    message. */
class message_iterator
{
public:
    /** An iterator at the start of the next message of `socket`. */
    explicit message_iterator (zmq::socket_t& socket) noexcept : socket_ (&socket) {}

    /** An iterator over frames received earlier, starting at `position`; the frames stay where
        they are and next() hands out references to them. */
    explicit message_iterator (std::vector<zmq::message_t>& frames, std::size_t position = 0) noexcept
        : frames_ (&frames), position_ (position)
    {
    }

    /** Discards the rest of a message read from a socket. */
    ~message_iterator();

    message_iterator (const message_iterator&) = delete;
    message_iterator& operator= (const message_iterator&) = delete;

    /** Receives the first frame of the next message without waiting; false when no message is
        there. When it answers true, the first next() returns that frame. Call before any next(). */
    bool try_receive_first();

    /** True while the message has frames not yet read. */
    bool has_more() const noexcept
    {
        if (frames_ != nullptr)
            return position_ < frames_->size();
        return first_pending_ || has_more_;
    }

    /** Receives the next frame of the message. Must only be called while has_more() is true. */
    zmq::message_t& next();

    /** Sends every remaining frame on `destination`, with ZMQ_SNDMORE on all but the last, and
        `flags` on each. Answers false when the first frame would block: the rest is then not sent. */
    bool forward_remaining (zmq::socket_t& destination, int flags = 0);

private:
    zmq::socket_t* socket_ = nullptr;
    std::vector<zmq::message_t>* frames_ = nullptr;
    std::size_t position_ = 0;
    zmq::message_t frame_;
    bool has_more_ = true;
    bool first_pending_ = false;
};
} // namespace rpcz
