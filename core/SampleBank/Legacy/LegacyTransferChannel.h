#pragma once

#include <stdexcept>

namespace Corvane
{
/** The connection a legacy transfer session talks over: a socket, or a script in tests. */
class LegacyTransferChannel
{
public:
    /** Thrown by `receive` when nothing arrived within the connection's timeout. */
    struct Timeout : std::runtime_error
    {
        Timeout() : std::runtime_error ("receive timed out") {}
    };

    virtual ~LegacyTransferChannel() = default;

    /** Receives at most `size` bytes; 0 when the peer closed. Throws `Timeout`. */
    virtual int receive (void* buffer, int size) = 0;

    /** Sends bytes; answers how many were taken. May throw (the session ignores it). */
    virtual int send (const void* bytes, int size) = 0;
};
} // namespace Corvane
