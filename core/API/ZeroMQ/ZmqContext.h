#pragma once

#include "Thread/DeletedAtShutdown.h"

namespace zmq
{
class context_t;
}

namespace Corvane::API
{
/** The one ZeroMQ context of the process, shared by every socket of the object server and the
    client connection. Created on first use with one I/O thread and at most 1023 sockets;
    terminated in the shut-down pass, once every socket is closed. */
class ZmqContext : public DeletedAtShutdown
{
public:
    /** The context, created on first use. Raises zmq::error_t when it cannot be created. */
    static zmq::context_t& get();

    /** Terminates the context (waiting for its sockets to close) and forgets the instance. */
    ~ZmqContext() override;

private:
    ZmqContext();

    zmq::context_t* context;
};
} // namespace Corvane::API
