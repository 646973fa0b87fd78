#pragma once

#include "Container/ListenerList.h"
#include "Object/ObjectDirectory.h"
#include "Object/ObjectPathResolver.h"
#include "Object/ServerObject.h"
#include "Thread/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Bonjour
{
class Service;
}

namespace rpcz
{
class application;
class service;
} // namespace rpcz

namespace zmq
{
class socket_t;
}

namespace ZubiProtocolMessage
{
class GetModulatedValuesAndSourcesRequest;
class GetModulatedValuesAndSourcesResponse;
class ServerPublishMessage;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class ServiceAnnouncement;
class ServerRoot;
class RecursiveSharedMutex;
class ServerListener;
class ServerObjectNotificationPublisher;
class ServerParameterDescriptorNotificationPublisher;
class ServiceDispatcher;
class UndoNotificationPublisher;

/** The instrument side of the remote-object API. At once the root of the instrument's object tree
    (empty name, fetched by clients as "|"), the object directory through which the services find
    objects, and the "Server" thread that sends the heartbeat.

    While running it serves the registered services on the TCP and in-process endpoints of its
    port, and pushes every notification as one serialized `ServerPublishMessage` frame on a PUB
    socket at the next port. Only admitted clients (those whose connection called `Add`) may call any
    service other than the client service's identification and admission. */
class Server : public ServerObject, public ObjectDirectory, public Thread
{
public:
    //==============================================================================
    // What one client may ask of the server. Well-behaved clients stay far below each.

    /** The most entries one bulk call (many digests or values at once) may name; more are
        answered with RESULT_WRONG_PARAMETER. The editor binds about 9,000 paths in one call. */
    static constexpr int maxEntriesPerBulkCall = 65536;
    /** The largest request frame in bytes; a client that sends a larger one is disconnected.
        The largest legitimate requests (bulk lookups, file chunks of 128 KiB) stay below 1 MiB. */
    static constexpr std::int64_t maxRequestBytes = std::int64_t (4) << 20;
    /** Requests of one connection taken in and not yet served; requests beyond are dropped. */
    static constexpr std::size_t maxQueuedRequestsPerClient = 16384;
    /** Bytes of those requests. */
    static constexpr std::size_t maxQueuedRequestBytesPerClient = std::size_t (32) << 20;
    /** Bytes of replies a connection has not read; beyond them its requests wait until it reads. */
    static constexpr std::size_t maxUnsentReplyBytesPerClient = std::size_t (8) << 20;
    /** Notices queued for one subscriber that does not read; beyond them it loses the newest,
        which the gap in their numbers shows it. */
    static constexpr int maxQueuedNoticesPerClient = 4000;

    /** A server for this system root, not yet listening; `serviceType` is the DNS-SD type it
        will announce. */
    Server (ServerRoot& context, const std::string& serviceType);

    /** Stops the server, then frees its services, sockets and publishers. */
    ~Server() override;

    //==============================================================================
    // Operations the product's server overrides.

    /** The name of the API served; empty in the base. */
    virtual std::string getApiName();
    /** The version of the API served; 0 in the base. */
    virtual std::int32_t getApiVersion();
    /** Whether a client may connect: the product's answer; every client without a product. */
    virtual bool admitClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason);
    /** Registers the product's own services with `registerService`; nothing in the base. */
    virtual void registerProductServices();

    //==============================================================================
    /** The system root the server was built with. */
    ProductContext* getProduct() const override;

    /** The heartbeat: publishes `server_ping` every second until stopped. */
    void run() override;

    /** Chooses the network address the TCP endpoints listen on: "*" (every interface, the
        default) or one address such as "127.0.0.1". Takes effect at the next start. */
    void setListenAddress (const std::string& address);

    /** Binds the endpoints, registers the services, starts the heartbeat and the publishers.
        False when an endpoint cannot be bound (nothing then listens). */
    bool start (std::int32_t port, const std::string& serverName, bool shouldPublishService);

    /** Announces `server_quitting`, stops serving and closes the publish socket. Nothing when not
        running. Must not be called from a service method. */
    void stop();

    /** Sends one notification to every subscriber; nothing while not running. */
    void publish (const ZubiProtocolMessage::ServerPublishMessage& message);

    //==============================================================================
    // Clients.

    /** Admits and counts a client, tied to the connection of the request being served: its new
        id (never 0), or 0 when refused, with the reason in `rejectionReason`. A connection holds
        one admission: asking again answers the id it has. The admission ends when the
        connection closes. */
    std::int32_t addClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason);

    /** Forgets an admitted client; false (nothing changes) for an id that is not admitted or that
        belongs to another connection. */
    bool removeClient (std::int32_t clientId);

    /** The id of the client admitted on the connection of the request being served; 0 when none. */
    std::int32_t getCallingClientId() const;

    /** The number of admitted clients not yet removed. */
    std::int32_t getNumConnectedClients() const;

    /** True when a client was admitted on this connection (as the dispatcher names it). */
    bool isPeerAdmitted (const std::string& peer) const;

    /** Tells the server listeners that a client asked the instrument to quit. */
    void quit();

    /** Tells the server listeners that the preload of sound data has finished. */
    void preloadCompleted();

    /** Marks the synth as running, tells the listeners and publishes `synth_running_changed`. */
    void synthStarted();

    /** True once `synthStarted` was called. */
    bool isSynthRunning() const noexcept { return synthRunning.load(); }

    /** True while clients should not expect sound: the engine is missing, starting or stopping,
        the audio threads do not run, or no performance was made current yet. */
    bool isSynthUnavailable() const;

    /** Announces the service again under a new name when it is published under another. */
    void setServerName (const std::string& name);

    /** Announces the service by DNS-SD in domain "local" on the RPC port under this name,
        replacing (and withdrawing) an earlier announcement; nothing when the port is 0 or the
        service type is empty. */
    void publishService (const std::string& name);

    /** The name the server is announced under by DNS-SD; empty while it is not announced. */
    std::string getPublishedServiceName() const;

    /** Waits until the DNS-SD daemon has made the announcement known on the network, so that
        browsers find the server from then on; answers whether it did within `timeout` (false
        for a refused announcement, true without one). */
    bool waitUntilAnnounced (std::chrono::milliseconds timeout) const;

    /** Adds a listener of the server's notices; one already present is not added again. */
    void addServerListener (ServerListener* listener);

    /** Removes a listener; safe during a notice. Returns once no other thread is telling it one, so
        the listener may be destroyed then. */
    void removeServerListener (ServerListener* listener);

    /** How often a listener is in the listener list (0 or 1). */
    std::int32_t countServerListener (const ServerListener* listener);

    //==============================================================================
    // Lookups for the services.

    /** The live object with this id, marked published; null when none. */
    Object* getObjectById (std::int64_t objectId);

    /** The object a path names (through references), marked published; null when none. A
        resolver shared by the lookups of one bulk request saves searching the same parents again. */
    Object* lookUpObjectByPath (const std::string& path, ObjectPathResolver* resolver = nullptr);

    /** The modulated control positions and source values a client animates; both lists stay
        empty while no performance sounds. */
    void collectModulatedValues (const ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest& request,
                                 ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse& response);

    //==============================================================================
    // ObjectDirectory

    /** `getObjectById` with one counted reference for the caller. */
    ObjectReference<Object> findObjectById (std::int64_t objectId) override;
    /** `lookUpObjectByPath` with one counted reference for the caller. */
    ObjectReference<Object> findObjectByPath (const std::string& fullPath) override;
    /** One entry per path, null where a path names nothing. */
    void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects) override;
    /** The object at the path and its whole subtree in pre-order; only the first is marked published. */
    void collectObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects) override;
    /** The process-wide file system. */
    FileSystemBase* getFileSystem() override;
    /** The sound library; null until the instrument has one. */
    SoundLibraryBase* getSoundLibrary() override;
    /** The product's name; empty without a product. */
    std::string getProductName() override;
    /** The product's name code; empty without a product. */
    std::string getProductNameCode() override;
    /** The product's version; empty without a product. */
    std::string getProductVersion() override;
    /** The product's system architecture; empty without a product. */
    std::string getSystemArchitecture() override;

    //==============================================================================
    /** The system root. */
    ServerRoot& getContext() const noexcept { return context; }

    /** The object-tree lock the services hold while they read or change the tree. */
    RecursiveSharedMutex& getObjectTreeLock() const noexcept;

    /** True from a successful start until stop. */
    bool isRunning() const noexcept { return running.load(); }

    /** True once a stop has closed the publish socket (until the next successful start). */
    bool isStopped() const noexcept { return stopped.load(); }

    /** Tells the server that the instrument has begun to stop: from then on a client's checkpoint
        fails, so that work the stop cut short counts as the connection's loss, not as a refusal. */
    void beginStopping() noexcept { stopping.store (true); }
    /** True after `beginStopping`. */
    bool isStopping() const noexcept { return stopping.load(); }

    /** The RPC port while running, else 0. */
    std::int32_t getPort() const noexcept { return port.load(); }

    /** Takes over a service and serves it under its descriptor's short name (replacing one of the
        same name). Used by `start` and by `registerProductServices`. */
    void registerService (std::unique_ptr<rpcz::service> service);

    /** The undo publisher while running, else null; each performance adds it to its undo manager. */
    UndoNotificationPublisher* getUndoPublisher() const noexcept { return undoPublisher.get(); }

    /** The connection of the request being served on the calling thread; empty outside a request. */
    static std::string getCallingPeer();

protected:
    /** Opens the legacy sample-transfer service through the root; false when it cannot listen. */
    virtual bool openLegacySampleServer();
    /** Stops the legacy sample-transfer service through the root. */
    virtual void stopLegacySampleServer();

private:
    struct AdmittedClient
    {
        std::string peer;
        std::string name;
    };

    void registerServices();
    /** Ends the admission of a connection that has closed. */
    void endClientOf (const std::string& peer);
    /** Prints the client count; called without the client lock, as the output may block. */
    static void printClientCount (std::int32_t count);
    void closePublishSocket();
    void wakeHeartbeat() noexcept;
    void drainWake() noexcept;
    void servePublishSocketUntil (std::int64_t deadlineMs);
    /** Publishes a ping: the heartbeat, and the first notice a new subscriber receives. */
    void publishPing();
    template <typename Notify>
    void notifyListeners (Notify&& notify);

    ServerRoot& context;
    const std::string serviceType;

    mutable std::mutex clientMutex;
    std::int32_t numConnectedClients = 0;
    std::uint16_t nextClientId = 1;
    std::map<std::uint16_t, AdmittedClient> admittedClients;
    std::unordered_map<std::string, std::uint16_t> clientIdByPeer; ///< connections only


    std::string listenAddress { "*" };
    std::atomic<std::int32_t> port { 0 };
    std::atomic<bool> running { false };
    std::atomic<bool> stopped { false };
    std::atomic<bool> stopping { false };
    std::atomic<bool> synthRunning { false };
    mutable std::mutex publicationMutex;
    std::unique_ptr<ServiceAnnouncement> publishedService; // deleting it withdraws the announcement

    std::unique_ptr<ServerObjectNotificationPublisher> objectPublisher;
    std::unique_ptr<ServerParameterDescriptorNotificationPublisher> descriptorPublisher;
    std::unique_ptr<UndoNotificationPublisher> undoPublisher;

    std::vector<std::unique_ptr<rpcz::service>> services;
    std::unique_ptr<ServiceDispatcher> dispatcher;

    std::mutex publishMutex;
    std::unique_ptr<zmq::socket_t> publishSocket;
    std::uint64_t lastNoticeNumber = 0; // under publishMutex, so numbers follow the sending order
    std::unique_ptr<rpcz::application> application;

    // The heartbeat sleeps on these: the publish socket's command signal (valid from start until
    // the heartbeat has ended) and an event that stop writes to.
    int publishSocketSignal = -1;
    int wakeSignal = -1;

    ListenerList<ServerListener> listeners;
};
} // namespace Corvane
