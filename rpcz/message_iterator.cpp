#include "rpcz/message_iterator.h"

#include "rpcz/frames.h"

#include <google/protobuf/stubs/logging.h>

namespace rpcz
{
message_iterator::~message_iterator()
{
    if (socket_ == nullptr)
        return;
    first_pending_ = false;
    try
    {
        while (has_more_)
            next();
    }
    catch (const zmq::error_t&)
    {
        // The context is going away; there is no message boundary left to keep.
    }
}

bool message_iterator::try_receive_first()
{
    GOOGLE_CHECK (socket_ != nullptr);
    if (! receive_message (*socket_, frame_, ZMQ_DONTWAIT))
    {
        has_more_ = false;
        return false;
    }
    has_more_ = frame_.more();
    first_pending_ = true;
    return true;
}

zmq::message_t& message_iterator::next()
{
    if (frames_ != nullptr)
    {
        GOOGLE_CHECK (position_ < frames_->size()) << "Read past the end of a message";
        return (*frames_)[position_++];
    }
    if (first_pending_)
    {
        first_pending_ = false;
        return frame_;
    }
    GOOGLE_CHECK (has_more_) << "Read past the end of a message";
    receive_message (*socket_, frame_);
    has_more_ = frame_.more();
    return frame_;
}

bool message_iterator::forward_remaining (zmq::socket_t& destination, int flags)
{
    bool first = true;
    while (has_more())
    {
        zmq::message_t& frame = next();
        const int more = has_more() ? ZMQ_SNDMORE : 0;
        const bool sent = send_message (destination, frame, more | flags);
        if (first && ! sent)
            return false; // a multipart message is accepted whole or not at all
        first = false;
    }
    return true;
}
} // namespace rpcz
