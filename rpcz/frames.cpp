#include "rpcz/frames.h"

#include <cerrno>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire (void* address);
extern "C" void __tsan_release (void* address);

// libzmq is not built with the thread sanitizer: its threads hand memory to each other through
// lock-free queues the sanitizer cannot see. Reports with libzmq in a stack are about that
// hand-over, not about this program. (This file is part of every program that uses the layer.)
extern "C" const char* __tsan_default_suppressions()
{
    // Both are inside third-party libraries: libzmq, and the system D-Bus library that the
    // DNS-SD library talks through.
    return "race:libzmq.so\n"
           "deadlock:libdbus-1.so\n";
}
#endif

namespace rpcz
{
namespace
{
#if defined(__SANITIZE_THREAD__)
// libzmq hands frames between threads through lock-free queues that the thread sanitizer cannot
// see; this marks every send as a release and every receive as an acquire so that the objects
// travelling in frames are not reported as races.
char handover_token;
inline void note_send() { __tsan_release (&handover_token); }
inline void note_receive() { __tsan_acquire (&handover_token); }
#else
inline void note_send() {}
inline void note_receive() {}
#endif
} // namespace

bool send_message (zmq::socket_t& socket, zmq::message_t& frame, int flags)
{
    note_send();
    for (;;)
    {
        if (zmq_msg_send (frame.handle(), socket.handle(), flags) >= 0)
            return true;
        const int error = zmq_errno();
        if (error == EINTR)
            continue;
        if (error == EAGAIN)
            return false;
        throw zmq::error_t (error);
    }
}

bool receive_message (zmq::socket_t& socket, zmq::message_t& frame, int flags)
{
    for (;;)
    {
        if (zmq_msg_recv (frame.handle(), socket.handle(), flags) >= 0)
        {
            note_receive();
            return true;
        }
        const int error = zmq_errno();
        if (error == EINTR)
            continue;
        if (error == EAGAIN)
            return false;
        throw zmq::error_t (error);
    }
}

bool send_empty_message (zmq::socket_t& socket, int flags)
{
    zmq::message_t frame;
    return send_message (socket, frame, flags);
}

bool send_string (zmq::socket_t& socket, const std::string& text, int flags)
{
    zmq::message_t frame (text.data(), text.size());
    return send_message (socket, frame, flags);
}

bool send_char (zmq::socket_t& socket, char value, int flags)
{
    zmq::message_t frame (&value, 1);
    return send_message (socket, frame, flags);
}

bool send_uint64 (zmq::socket_t& socket, std::uint64_t value, int flags)
{
    zmq::message_t frame (&value, sizeof (value));
    return send_message (socket, frame, flags);
}

bool send_pointer (zmq::socket_t& socket, const void* pointer, int flags)
{
    static_assert (sizeof (pointer) == 8);
    zmq::message_t frame (&pointer, sizeof (pointer));
    return send_message (socket, frame, flags);
}

bool forward_messages (zmq::socket_t& socket, std::vector<zmq::message_t>& frames, int flags)
{
    bool all_sent = true;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const bool last = i + 1 == frames.size();
        all_sent = send_message (socket, frames[i], last ? flags : ZMQ_SNDMORE) && all_sent;
    }
    return all_sent;
}

std::string message_to_string (const zmq::message_t& frame)
{
    return std::string (static_cast<const char*> (frame.data()), frame.size());
}

zmq::message_t string_to_message (const std::string& text)
{
    return zmq::message_t (text.data(), text.size());
}
} // namespace rpcz
