#include "rpcz/worker_thread.h"

#include "rpcz/client_connection.h"
#include "rpcz/closure.h"
#include "rpcz/connection_manager.h"
#include "rpcz/frames.h"
#include "rpcz/internal_commands.h"
#include "rpcz/message_iterator.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

#include <exception>

namespace rpcz
{
namespace internal
{
closure_frame::~closure_frame()
{
    delete owned;
}
} // namespace internal

namespace
{
/** Runs one command; answers true for kWorkerQuit. */
bool handle_command (connection_manager* manager, char command, message_iterator& iter)
{
    switch (command)
    {
        case internal::kRunClosure:
        {
            auto frame = take_object<internal::closure_frame> (iter.next());
            closure* work = frame.owned;
            frame.owned = nullptr;
            work->run();
            return false;
        }
        case internal::kServerRequest:
        {
            const auto* function = read_value<const server_function*> (iter.next());
            const auto socket_index = read_value<std::uint64_t> (iter.next());
            // Requests come from the network: stop wherever one does not fit, without reading
            // into the following message.
            if (! iter.has_more())
                return false;
            std::string sender = message_to_string (iter.next());
            if (! iter.has_more() || iter.next().size() != 0 || ! iter.has_more())
                return false;
            std::string event_id = message_to_string (iter.next());
            const client_connection connection (manager, socket_index, std::move (sender), std::move (event_id));
            (*function) (connection, iter);
            return false;
        }
        case internal::kClientResponse:
        {
            response_handler handler = take_object<response_handler> (iter.next());
            const auto code = read_value<std::uint64_t> (iter.next());
            handler (static_cast<connection_manager::status> (static_cast<std::uint32_t> (code)), iter);
            return false;
        }
        case internal::kWorkerQuit:
            return true;
        default:
            return false;
    }
}
} // namespace

void worker_thread::run (connection_manager* manager, zmq::context_t* context, std::string frontend_endpoint,
                         std::function<void()> thread_init)
{
    if (thread_init)
        thread_init();

    zmq::socket_t socket (*context, zmq::socket_type::dealer);
    socket.set (zmq::sockopt::sndhwm, 0);
    socket.set (zmq::sockopt::rcvhwm, 0);
    socket.connect (frontend_endpoint);
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kReady);
    connection_manager::set_current_worker (manager, &socket);

    bool quit = false;
    while (! quit)
    {
        message_iterator iter (socket);
        GOOGLE_CHECK_EQ (0, iter.next().size());
        const char command = read_value<char> (iter.next());
        try
        {
            quit = handle_command (manager, command, iter);
        }
        catch (const google::protobuf::FatalException&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            GOOGLE_LOG (ERROR) << "Exception in RPC worker: " << e.what();
        }
        catch (...)
        {
            GOOGLE_LOG (ERROR) << "Unknown exception in RPC worker";
        }
        send_empty_message (socket, ZMQ_SNDMORE);
        send_char (socket, internal::kWorkerIdle);
    }
    connection_manager::set_current_worker (nullptr, nullptr);
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kWorkerDone);
    socket.close();
}
} // namespace rpcz
