#pragma once

#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Single frames on ZeroMQ sockets: the building blocks of the internal command protocol and of
// the request and response messages. Every send returns true when the frame was queued and false
// when the socket would block (the frame is then dropped); other transport failures raise
// zmq::error_t. Frames that carry pointers or objects are meaningful only inside this process.
namespace rpcz
{
/** Sends one frame, retrying when interrupted by a signal; the frame is emptied when queued. */
bool send_message (zmq::socket_t& socket, zmq::message_t& frame, int flags = 0);

/** Receives one frame, retrying when interrupted; false when a non-blocking receive finds nothing. */
bool receive_message (zmq::socket_t& socket, zmq::message_t& frame, int flags = 0);

/** Sends a zero-length frame. */
bool send_empty_message (zmq::socket_t& socket, int flags = 0);

/** Sends the bytes of a string as one frame. */
bool send_string (zmq::socket_t& socket, const std::string& text, int flags = 0);

/** Sends a 1-byte frame (the internal command codes). */
bool send_char (zmq::socket_t& socket, char value, int flags = 0);

/** Sends an 8-byte frame holding the value in native byte order. */
bool send_uint64 (zmq::socket_t& socket, std::uint64_t value, int flags = 0);

/** Sends a pointer as an 8-byte frame; the frame does not own what it points to. */
bool send_pointer (zmq::socket_t& socket, const void* pointer, int flags = 0);

/** Sends each frame in order, all but the last with ZMQ_SNDMORE and the last with `flags`. */
bool forward_messages (zmq::socket_t& socket, std::vector<zmq::message_t>& frames, int flags = 0);

/** A copy of a frame's bytes. */
std::string message_to_string (const zmq::message_t& frame);

/** A new frame holding a copy of the text. */
zmq::message_t string_to_message (const std::string& text);

/** A fixed-size value copied from the start of a frame that holds exactly that many bytes. */
template <typename T>
T read_value (const zmq::message_t& frame)
{
    static_assert (std::is_trivially_copyable_v<T>);
    GOOGLE_CHECK_EQ (frame.size(), sizeof (T));
    T value;
    std::memcpy (&value, frame.data(), sizeof (T));
    return value;
}

/** Sends an object without copying its bytes again: the object is moved into a heap block that
    the frame owns. Whoever receives the frame moves the object out with take_object; a frame that
    is never received (dropped at shutdown) destroys its object when the transport releases it. */
template <typename T>
bool send_object (zmq::socket_t& socket, T object, int flags = 0)
{
    auto* block = new T (std::move (object));
    zmq::message_t frame (block, sizeof (T), [] (void* data, void*) { delete static_cast<T*> (data); }, nullptr);
    return send_message (socket, frame, flags);
}

/** Moves the object out of a frame made by send_object. */
template <typename T>
T take_object (zmq::message_t& frame)
{
    GOOGLE_CHECK_EQ (frame.size(), sizeof (T));
    return std::move (*static_cast<T*> (frame.data()));
}
} // namespace rpcz
