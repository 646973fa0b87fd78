#pragma once

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

namespace rpcz
{
class application;
class client_connection;
class connection_manager;
class message_iterator;
class rpc_service;
class service;

/** The serving side: binds endpoints and dispatches every request that arrives there to the
    service registered under the request's service name. */
class server
{
public:
    /** A server on the application's connection manager, with no service yet. */
    explicit server (application& application);

    /** Stops dispatching: requests that still arrive at the bound endpoints are answered with
        NO_SUCH_SERVICE. The endpoints stay bound until the application is destroyed. */
    ~server();

    server (const server&) = delete;
    server& operator= (const server&) = delete;

    /** Registers a service under the short name of its descriptor ("ObjectService"); a later
        service of the same name replaces it. The caller keeps the service alive while it is
        registered and deletes it itself. */
    void register_service (service* service);

    /** Binds an endpoint; every bound endpoint serves the same services. Raises zmq::error_t
        when the endpoint cannot be bound. */
    void bind (const std::string& endpoint);

private:
    struct service_table;

    /** Serves one request; the iterator stands after the event-id frame. */
    static void handle_client_connection (const std::shared_ptr<service_table>& services,
                                          const client_connection& connection, message_iterator& iter);

    connection_manager& connection_manager_;
    std::shared_ptr<service_table> services_;
};
} // namespace rpcz
