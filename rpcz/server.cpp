#include "rpcz/server.h"

#include "rpcz/application.h"
#include "rpcz/client_connection.h"
#include "rpcz/connection_manager.h"
#include "rpcz/message_iterator.h"
#include "rpcz/proto_rpc_service.h"
#include "rpcz/server_channel_impl.h"
#include "rpcz/service.h"
#include "rpcz/status.h"

#include <google/protobuf/descriptor.h>
#include <zmq.hpp>

#include <climits>
#include <mutex>

namespace rpcz
{
/** The services by name. Shared with the bound endpoints' server functions, which may still run
    after the server is gone. */
struct server::service_table
{
    std::shared_mutex mutex;
    std::map<std::string, std::shared_ptr<rpc_service>> by_name;
};

server::server (application& application)
    : connection_manager_ (application.get_connection_manager()), services_ (std::make_shared<service_table>())
{
}

server::~server()
{
    std::unique_lock<std::shared_mutex> lock (services_->mutex);
    services_->by_name.clear();
}

void server::register_service (service* service)
{
    auto adapter = std::make_shared<proto_rpc_service> (service);
    std::unique_lock<std::shared_mutex> lock (services_->mutex);
    services_->by_name[service->GetDescriptor()->name()] = std::move (adapter);
}

void server::bind (const std::string& endpoint)
{
    connection_manager_.bind (endpoint,
                              [services = services_] (const client_connection& connection, message_iterator& iter)
                              { handle_client_connection (services, connection, iter); });
}

void server::handle_client_connection (const std::shared_ptr<service_table>& services,
                                       const client_connection& connection, message_iterator& iter)
{
    if (! iter.has_more())
        return;
    auto channel = std::make_unique<server_channel_impl> (connection);

    // Each worker parses into a header of its own, whose strings keep their storage from one
    // request to the next; the handler runs after the last use of it.
    thread_local rpc_request_header header;
    const zmq::message_t& header_frame = iter.next();
    if (header_frame.size() > INT_MAX || ! header.ParseFromArray (header_frame.data(), static_cast<int> (header_frame.size())))
    {
        channel->send_error (application_error::INVALID_HEADER);
        return;
    }
    // Exactly one payload frame must follow the header; anything else is dropped unanswered.
    if (! iter.has_more())
        return;
    const zmq::message_t& payload = iter.next();
    if (iter.has_more())
        return;

    std::shared_ptr<rpc_service> target;
    {
        std::shared_lock<std::shared_mutex> lock (services->mutex);
        auto it = services->by_name.find (header.service());
        if (it != services->by_name.end())
            target = it->second;
    }
    if (target == nullptr)
    {
        channel->send_error (application_error::NO_SUCH_SERVICE);
        return;
    }
    target->dispatch_request (header.method(), payload.data(), payload.size(), channel.release());
}
} // namespace rpcz
