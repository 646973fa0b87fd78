#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rpcz
{
class application;
class service;
} // namespace rpcz

namespace Corvane
{
/** The object server's front door on the RPC layer. It serves the registered services on the
    endpoints it binds, like the RPC layer's own server, and adds what the instrument needs:
    - it names the connection each request came from, so that a client is tied to the
      connection on which it was admitted, and refuses every call but identification and
      admission from a connection that has no admitted client (NO_SUCH_SERVICE, "Client not
      admitted.");
    - an exception that escapes a service method is logged and answered, once, with the method's
      response carrying RESULT_GENERIC_FAILURE (or an application error when the response has no
      result), instead of leaving the caller to its deadline. */
class ServiceDispatcher
{
public:
    /** Answers whether a connection has an admitted client. */
    using AdmissionCheck = std::function<bool (const std::string& peer)>;

    /** Told, on a worker thread, that a connection has closed. */
    using PeerClosed = std::function<void (const std::string& peer)>;

    /** A dispatcher with no services that asks `isAdmitted` before every guarded call and tells
        `peerClosed` of every TCP connection that closed after it sent a request. */
    explicit ServiceDispatcher (AdmissionCheck isAdmitted, PeerClosed peerClosed = {});

    /** Forgets the services; requests still arriving at bound endpoints get NO_SUCH_SERVICE. */
    ~ServiceDispatcher();

    ServiceDispatcher (const ServiceDispatcher&) = delete;
    ServiceDispatcher& operator= (const ServiceDispatcher&) = delete;

    /** Serves the service (not owned) under its descriptor's short name, replacing one of the same name. */
    void registerService (rpcz::service* service);

    /** Forgets every service; waits for calls in progress. */
    void clear();

    /** Binds an endpoint of the application's connection manager to this dispatcher; a request
        frame larger than `maxRequestBytes` (-1: no limit) makes the transport drop its
        connection. Raises zmq::error_t when the endpoint cannot be bound. */
    void bind (rpcz::application& application, const std::string& endpoint, std::int64_t maxRequestBytes = -1);

    /** The connection of the request being served on the calling thread; empty outside a call. */
    static std::string getCallingPeer();

    /** False when the connection of the request being served on the calling thread is known to
        have closed; true outside a call. */
    static bool isCallingPeerConnected();

    /** True for the calls any connection may make: the client service's identification,
        admission and ping. */
    static bool isOpenToEveryone (const std::string& serviceName, const std::string& methodName);

private:
    struct Table;
    std::shared_ptr<Table> table;
};
} // namespace Corvane
