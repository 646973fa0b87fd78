#pragma once

#include "Object/Object.h"
#include "Object/ObjectDirectory.h"
#include "Object/ObjectReference.h"
#include "Thread/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zmq
{
class message_t;
class socket_t;
} // namespace zmq

namespace rpcz
{
class application;
class rpc_channel;
} // namespace rpcz

namespace ZubiProtocolMessage
{
class ClientService_Stub;
class EventService_Stub;
class FileSystemService_Stub;
class GetModulatedValuesAndSourcesRequest;
class GetModulatedValuesAndSourcesResponse;
class ObjectService_Stub;
class ParameterDescriptorService_Stub;
class ServerPublishMessage;
class SoundLibraryService_Stub;
class UndoService_Stub;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class ParameterDescriptorRemapping;
class ParameterDescriptorRemappingList;
class RemoteEventManager;
class RemoteObject;
class RemoteParameterDescriptor;
class RemoteFileSystem;
class RemotePerformanceMixerFeedback;
class RemoteSoundLibrary;
class ServerMessageListener;
class SignalEvent;

/** The editor's connection to one object server: the instrument over TCP, or a server of the same
    process over in-process endpoints. It identifies and registers with the server, receives the
    server's notifications on a thread of its own ("Client") and hands them to the listeners of
    their object ids, watches the server's pings, and keeps the directory of remote objects and
    the cache of remote parameter descriptors. To the rest of the program it is an object
    directory.

    Locks are taken in the order directory, deletion queue, descriptor cache, checkpoint waiters;
    none is held across a listener callback. `disconnect` must not be called on the client thread. */
class Client : public ObjectDirectory, public Thread
{
public:
    /** Hears connections open and close. */
    class ConnectionListener
    {
    public:
        /** Destroys the listener; it must have been removed first. */
        virtual ~ConnectionListener() = default;
        /** A connection was opened; on the thread that connected. */
        virtual void clientConnected (Client& client);
        /** The connection is about to end; first thing in the teardown. */
        virtual void clientAboutToDisconnect (Client& client);
        /** The connection has ended; last thing in the teardown, with the client's locks held,
            so the listener must only hand work to another thread. */
        virtual void clientDisconnected (Client& client);
        /** The server's sound engine started or stopped; on the client thread. */
        virtual void synthRunningChanged (Client& client);
    };

    /** A modulation source of an object, for the modulation queries. */
    struct ModulationSourceReference
    {
        /** The object holding the source. */
        Object* object = nullptr;
        /** The source's index within it. */
        std::int32_t index = 0;
    };

    /** Result codes of `connect` and `connectTo`. */
    enum ConnectResult : std::int32_t
    {
        connected = 0,
        hostNotResolved = 1,
        publishConnectFailed = 2,
        addFailed = 3,
        identifyFailed = 4,
        wrongApi = 5,
        wrongProduct = 6
    };

    /** A client that is not connected, with its RPC application built on the shared context. */
    Client();

    /** Ends a connection still open, terminates the RPC application and frees every proxy
        still waiting for deletion. */
    ~Client() override;

    //==============================================================================
    /** Connects to host:port (requests) and host:port+1 (notifications); host "inproc" selects the
        in-process endpoints "inproc://port" and "inproc://port+1". An empty host throws
        std::out_of_range. An empty required product name accepts any product. */
    std::int32_t connectTo (const std::string& clientName, const std::string& clientVersion,
                            const std::string& host, std::int32_t port, const std::string& requiredProductName = {});

    /** Connects to two ready-made endpoints; answers one of `ConnectResult`. */
    std::int32_t connect (const std::string& clientName, const std::string& clientVersion, const std::string& requestEndpoint,
                          const std::string& publishEndpoint, const std::string& requiredProductName = {});

    /** Ends the connection; nothing when not connected. Never call it on the client thread. */
    void disconnect();

    /** The teardown; `serverGone` skips unsubscribing and the `Remove` call. */
    void endSession (bool serverGone);

    /** The identification step of `connect`: 0, 4, 5 or 6. */
    std::int32_t identifyServer (const std::string& requiredProductName);

    /** Adds a connection listener unless it is present. */
    void addConnectionListener (ConnectionListener* listener);
    /** Removes a connection listener. */
    void removeConnectionListener (ConnectionListener* listener);

    /** The id the server assigned; -1 when not connected. */
    std::int32_t getClientId() const noexcept { return clientId.load(); }
    /** True while no connection is open. */
    bool isDisconnected() const noexcept { return disconnected.load(); }
    /** True while the server's sound engine runs. */
    bool isSynthRunning() const noexcept { return synthRunning.load(); }
    /** The server's reason for refusing the last `Add`. */
    std::string getRejectionReason() const;
    /** The event manager sending notes to the instrument; never null. */
    RemoteEventManager* getEventManager() const noexcept { return eventManager.get(); }
    /** The mixer feedback proxy; null while not connected. Shared, since the session may end
        (and drop it) while a caller still uses it. */
    std::shared_ptr<RemotePerformanceMixerFeedback> getMixerFeedback() const;
    /** The deadline of ordinary calls in milliseconds (-1: none). */
    std::int32_t getDefaultDeadline() const noexcept { return defaultDeadline.load(); }
    /** The deadline of calls that move whole files or many records. */
    std::int32_t getLongDeadline() const noexcept { return longDeadline.load(); }
    /** Sets the ordinary deadline for every later call. */
    void setDefaultDeadline (std::int32_t milliseconds) noexcept { defaultDeadline.store (milliseconds); }
    /** Sets the long deadline for every later call. */
    void setLongDeadline (std::int32_t milliseconds) noexcept { longDeadline.store (milliseconds); }
    /** The server's unique system id, from the identification. */
    std::string getUniqueSystemId() const;
    /** Counts the successful connections; proxies tell a stale connection by it. */
    std::uint64_t getSessionNumber() const noexcept { return sessionNumber.load(); }

    //==============================================================================
    // Object directory.

    /** The proxy of the object with this id, or null. */
    ObjectReference<Object> findObjectById (std::int64_t id) override;
    /** The proxy of the object at this path (always asks the server for the path's id), or null. */
    ObjectReference<Object> findObjectByPath (const std::string& fullPath) override;
    /** Appends one entry per path (see `fetchObjectsByPaths`). */
    void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects) override;
    /** Appends the proxies of every object below the path (see `fetchObjectsBelowPath`). */
    void collectObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects) override;
    /** The remote file system; its calls fail while not connected. */
    FileSystemBase* getFileSystem() override;
    /** The remote sound library; null while not connected. */
    SoundLibraryBase* getSoundLibrary() override;
    /** The remote sound library, shared so that it outlives a session ending while the caller
        still uses it (its calls then fail); null while not connected. */
    std::shared_ptr<RemoteSoundLibrary> getRemoteSoundLibrary() const;
    /** The remote sound library, shared as `getRemoteSoundLibrary`. */
    std::shared_ptr<SoundLibraryBase> shareSoundLibrary() override;
    /** The server's product name. */
    std::string getProductName() override;
    /** The server's product name code. */
    std::string getProductNameCode() override;
    /** The server's product version. */
    std::string getProductVersion() override;
    /** The server's system architecture. */
    std::string getSystemArchitecture() override;

    /** The API name a server must report; empty in the base. */
    virtual std::string getExpectedApiName() const;
    /** The API version a server must report; 0 in the base. */
    virtual std::int32_t getExpectedApiVersion() const;
    /** Hook after the connection made its own stubs; nothing in the base. */
    virtual void createProductStubs();
    /** Hook before the connection replaces its channel: stubs on it must go; nothing in the base. */
    virtual void destroyProductStubs();

    /** The proxy of the object at this path, with one reference for the caller; null when not
        connected or when the server does not know the path. */
    ObjectReference<RemoteObject> getObject (const std::string& path);
    /** The proxy of the object with this id, or null. */
    ObjectReference<RemoteObject> getObjectById (std::int64_t id);
    /** The id of the object at this path, asked of the server; 0 when unknown or on failure. */
    std::int64_t getObjectId (const std::string& path);
    /** The directory's proxy with this id; null when none, invalid or already being released. */
    ObjectReference<RemoteObject> lookUpObjectById (std::int64_t id);
    /** The directory's proxy at this path; null when none, invalid or already being released. */
    ObjectReference<RemoteObject> lookUpObjectByPath (const std::string& path);

    /** One proxy per path, in path order (null where the server knows no object), from the
        directory or from one bulk digest request; the output is resized to the path list. False
        when the request failed. Duplicate paths are requested once. */
    bool fetchObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects);
    /** Replaces the output by new proxies of every object below the path, from one deep digest
        request; false when the request failed. */
    bool fetchObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects);

    /** Enters a valid proxy under a path (replacing whatever held the path) and its id and ancestors. */
    void registerObject (const std::string& path, RemoteObject* object);
    /** Takes a proxy out of the directory (index entries of other proxies stay). */
    void unregisterObject (RemoteObject* object);
    /** Takes every proxy below the object with this id out of the directory and cuts their links. */
    void unregisterObjectsBelow (std::int64_t ancestorId);
    /** Takes the children a parent lost, and every proxy below them, out of the directory: a
        proxy held meanwhile (a bound control's) must not answer later lookups of its old path,
        which an undo's redo may give to a new object. */
    void unregisterRemovedChildren (std::int64_t parentId, std::int32_t start, std::int32_t count);
    /** Rewrites the paths of the proxies below an object that got a new name. */
    void renameObjectsBelow (std::int64_t objectId, const std::string& newName);
    /** Queues a proxy for deletion on the client thread, so that it never goes while that thread
        hands it a notification (at once when not connected and no notification is on its way). */
    void deleteLater (ServerMessageListener* proxy);
    /** Deletes every queued proxy, also those queued meanwhile; nothing while a notification is
        being handed out (the client thread runs the queue once it is through). */
    void runDeletionQueue();
    /** Shares a new proxy; its last release queues it with `deleteLater`. */
    template <typename Proxy>
    std::shared_ptr<Proxy> shareProxy (Proxy* proxy)
    {
        return std::shared_ptr<Proxy> (proxy, [this] (Proxy* released) { deleteLater (released); });
    }

    //==============================================================================
    // Notifications and checkpoints.

    /** The client thread's body. */
    void run() override;
    /** One turn of the client thread; false to stop. While `waiting`, also returns true as soon as
        the checkpoint with this id was handled. */
    bool threadStep (std::uint32_t checkpointId, bool waiting);
    /** Takes the subscriber's queued connection events; true when one says its connection dropped. */
    bool hasLostTheNotificationConnection();
    /** Hands one notification to the listeners of its object id. */
    void dispatchServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message);
    /** Registers a listener for an object id; ignored while not connected. */
    void addServerMessageListener (std::int64_t objectId, ServerMessageListener* listener);
    /** Unregisters a listener. Called from another thread while the notification thread is inside
        this listener's callback, it waits for the callback to return, so the listener may be
        destroyed afterwards. */
    void removeServerMessageListener (std::int64_t objectId, ServerMessageListener* listener);
    /** Asks the server for a checkpoint and waits until it came through the notification stream,
        so that every notification published before has been dispatched; false on failure or
        time-out, and when notices were lost before it and the proxies could not be brought up
        to date. May be called from any thread, the client thread included. */
    bool checkpoint (std::uint32_t timeoutMs);
    /** How often the notice numbers showed notices lost (a server drops them for a subscriber
        that falls far behind); each time the proxies' values are fetched again. */
    std::uint64_t getNumNoticeGaps() const noexcept { return noticeGaps.load(); }

    //==============================================================================
    // Descriptor cache and other service calls.

    /** The shared descriptor proxy of this id, built (with its digest call) when none is alive. */
    std::shared_ptr<RemoteParameterDescriptor> getParameterDescriptor (std::int64_t descriptorId);
    /** Fetches the descriptors not yet cached with one call; `keepAlive` holds the new ones. */
    void prefetchParameterDescriptors (const std::vector<std::int64_t>& descriptorIds,
                                       std::vector<std::shared_ptr<RemoteParameterDescriptor>>& keepAlive);
    /** Drops the cache entry of this id when its descriptor is gone. */
    void forgetParameterDescriptor (std::int64_t descriptorId);
    /** Adds a set of remappings unless it is present; only while no descriptor is being built. */
    void addRemappingTable (const std::shared_ptr<ParameterDescriptorRemappingList>& table);
    /** Removes a set of remappings. */
    void removeRemappingTable (const std::shared_ptr<ParameterDescriptorRemappingList>& table);
    /** The first remapping of the instrument descriptor with this name, or null. */
    std::shared_ptr<ParameterDescriptorRemapping> findRemapping (const std::string& descriptorName) const;

    /** Appends proxies of the modulation targets below an object; false when the call failed. */
    bool collectModulationTargets (std::int64_t objectId, std::vector<ObjectReference<Object>>& targets);
    /** The modulated values of the objects, in order; false (and empty) on failure. */
    bool getModulatedValues (const std::vector<Object*>& objects, std::vector<float>& objectValues);
    /** The modulated values of the objects and the values of the sources; false (and both outputs
        empty) on failure or when a count does not match. */
    bool getModulatedValuesAndSources (const std::vector<Object*>& objects, std::vector<float>& objectValues,
                                       std::vector<ModulationSourceReference> sources, std::vector<float>& sourceValues);
    /** The same for objects named by path. */
    bool getModulatedValuesAndSources (const std::vector<std::string>& paths, std::vector<float>& objectValues,
                                       std::vector<ModulationSourceReference> sources, std::vector<float>& sourceValues);
    /** Copies the two value lists of a response when their counts match the request's. */
    static bool copyModulatedValues (const ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse& response,
                                     int expectedObjects, int expectedSources,
                                     std::vector<float>& objectValues, std::vector<float>& sourceValues);
    /** The proxy of the pooled program with this id, or null. */
    ObjectReference<RemoteObject> getProgramFromPool (std::int64_t poolId);
    /** The proxy of the pooled performance with this id, or null. */
    ObjectReference<RemoteObject> getPerformanceFromPool (std::int64_t poolId);
    /** Sends the current UTC date and time (month counted from 0); failures are ignored. */
    void setDateTime();
    /** Asks the server to quit; failures are ignored. */
    void quitServer();
    /** Asks the server to write its global settings; false when not connected or on failure. */
    bool writeGlobalSettings();

    //==============================================================================
    /** The object-service stub; null before the first connection. */
    ZubiProtocolMessage::ObjectService_Stub* getObjectService() const noexcept { return objectService.get(); }
    /** The descriptor-service stub; null before the first connection. */
    ZubiProtocolMessage::ParameterDescriptorService_Stub* getParameterDescriptorService() const noexcept { return descriptorService.get(); }
    /** The undo-service stub; null before the first connection. */
    ZubiProtocolMessage::UndoService_Stub* getUndoService() const noexcept { return undoService.get(); }
    /** The event-service stub; null before the first connection. */
    ZubiProtocolMessage::EventService_Stub* getEventService() const noexcept { return eventService.get(); }
    /** The file-system-service stub; null before the first connection. */
    ZubiProtocolMessage::FileSystemService_Stub* getFileSystemService() const noexcept { return fileSystemService.get(); }
    /** The sound-library-service stub; null before the first connection. */
    ZubiProtocolMessage::SoundLibraryService_Stub* getSoundLibraryService() const noexcept { return soundLibraryService.get(); }
    /** The client-service stub; null before the first connection. */
    ZubiProtocolMessage::ClientService_Stub* getClientService() const noexcept { return clientService.get(); }
    /** The request endpoint of the last connection. */
    std::string getRequestEndpoint() const;
    /** The channel every stub of the current connection uses; null before the first connection. */
    rpcz::rpc_channel* getRequestChannel() const noexcept { return requestChannel.get(); }

protected:
    /** Ends a connection still open and stops the client thread; the most derived destructor
        calls it first, so that the thread never runs while the object is taken apart. */
    void shutDown();

private:
    struct CheckpointWaiter
    {
        std::shared_ptr<SignalEvent> event;
        std::uint32_t checkpointId = 0;
    };

    bool isConnectedWithSocket() const;
    // Under the directory lock: a counted reference to a registered proxy, or null.
    ObjectReference<RemoteObject> takeRegisteredObject (RemoteObject* proxy);
    ObjectReference<RemoteObject> registerNewObject (RemoteObject* created);
    void closeSockets (bool disconnectFirst);
    void wakeClientThread();
    void waitForClientThread();
    std::vector<ConnectionListener*> copyConnectionListeners() const;
    void handleRename (std::int64_t objectId, const std::string& newName);
    // On the client thread after a gap in the notice numbers: the lost value and enablement
    // notices are made up from fresh digests; false when they could not be fetched.
    bool resynchronize();
    // On the client thread while the synth state is still the one Add answered: asks Add again
    // (the server keeps one admission per connection) once the subscription has carried a notice,
    // then with a growing wait, because the running notice may have gone out before the join.
    void askWhetherTheSynthRunsWhenDue();
    bool askWhetherTheSynthRuns();
    bool runModulatedValuesCall (ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest& request,
                                 const std::vector<ModulationSourceReference>& sources,
                                 std::vector<float>& objectValues, std::vector<float>& sourceValues);
    ObjectReference<RemoteObject> makeProxyFromPoolAnswer (bool ok, std::int64_t objectId);
    void prefetchDescriptorsOfDigests (const std::vector<std::int64_t>& ids,
                                       std::vector<std::shared_ptr<RemoteParameterDescriptor>>& keepAlive);

    // Identity and settings.
    mutable std::mutex identityMutex;
    std::string name { "Unnamed Client" };
    std::string version;
    std::atomic<std::int32_t> defaultDeadline { 5000 };
    std::atomic<std::int32_t> longDeadline { 300000 };
    std::atomic<std::int32_t> clientId { -1 };
    std::atomic<bool> disconnected { true };
    std::atomic<bool> synthRunning { false };
    std::atomic<std::uint64_t> sessionNumber { 0 };
    std::string productName, productNameCode, productVersion, uniqueSystemId, systemArchitecture;
    std::string rejectionReason;

    // Listeners.
    mutable std::mutex connectionListenerMutex;
    std::vector<ConnectionListener*> connectionListeners;
    std::mutex listenerMutex;
    std::unordered_map<std::int64_t, std::vector<ServerMessageListener*>> listenerMap;
    std::set<std::int64_t> pendingCompaction;
    std::int32_t dispatchDepth = 0;
    // Listeners whose callback runs now (nested dispatches stack), and the thread running them.
    std::vector<ServerMessageListener*> listenersInCall;
    std::thread::id dispatchThread;
    std::condition_variable callbackReturned;
    // Set by a teardown under both the directory and the listener lock, so that a proxy built
    // on another thread meanwhile enters neither into the next session.
    bool sessionClosed = true;

    // Directory.
    std::recursive_mutex directoryMutex;
    // Ordered: the teardown cuts links in id order.
    std::map<std::int64_t, RemoteObject*> objectsById;
    // The proxies below each ancestor, in no order; each registration knows its places there.
    std::unordered_map<std::int64_t, std::vector<RemoteObject*>> objectsByAncestor;
    std::unordered_map<std::string, RemoteObject*> objectsByPath;
    struct Registration
    {
        std::int64_t id = 0;
        std::string path; // its key in objectsByPath; empty while another proxy holds the path
        std::vector<std::int64_t> ancestors;
        std::vector<std::size_t> placesBelow; // its index in each ancestor's list, as in `ancestors`
    };
    std::unordered_map<RemoteObject*, Registration> registrations; // what each proxy was entered under
    std::vector<RemoteObject*> proxiesBelow (std::int64_t ancestorId) const;
    void forgetAncestors (RemoteObject* object, Registration& registration);
    void forgetPathOf (RemoteObject* object);
    void dispatchToListeners (const ZubiProtocolMessage::ServerPublishMessage& message);
    /** Cuts the parent and child links of proxies whose objects are gone, so that a fetched
        pair holding each other is freed. */
    static void releaseLinksOf (std::vector<ObjectReference<RemoteObject>>& proxies);
    std::mutex deletionMutex;
    std::set<ServerMessageListener*> deletionQueue;

    // Descriptor cache and remappings.
    std::mutex descriptorMutex;
    std::map<std::int64_t, std::weak_ptr<RemoteParameterDescriptor>> descriptorCache;
    std::vector<std::shared_ptr<ParameterDescriptorRemappingList>> remappingTables;

    // Checkpoints.
    std::mutex checkpointMutex;
    std::vector<CheckpointWaiter> checkpointWaiters;
    // Notice numbers (the last one is the client thread's), and whether the last gap is not
    // made good yet.
    std::uint64_t lastNoticeNumber = 0;
    std::atomic<std::uint64_t> noticeGaps { 0 };
    std::atomic<bool> noticesMissing { false };

    // Proxies.
    std::unique_ptr<RemoteEventManager> eventManager;
    std::unique_ptr<RemoteFileSystem> remoteFileSystem;
    mutable std::mutex mixerFeedbackMutex;
    std::shared_ptr<RemotePerformanceMixerFeedback> mixerFeedback;
    mutable std::mutex soundLibraryMutex;
    std::shared_ptr<RemoteSoundLibrary> soundLibrary;

    // Transport.
    std::unique_ptr<zmq::socket_t> subscriber;
    std::unique_ptr<zmq::socket_t> wakeSocket;
    std::unique_ptr<zmq::socket_t> connectionEvents; // the subscriber's dropped connections
    std::string wakeEndpoint, publishEndpoint, requestEndpoint;
    std::unique_ptr<zmq::message_t> receiveBuffer;
    std::unique_ptr<SignalEvent> threadFinished;
    std::int32_t emptyPollCount = 0;
    double lastPingTime = 0.0;
    // The client thread's: whether a notice came this session, whether the synth state came
    // from a notice, and when and how long after the next question about the synth goes.
    std::atomic<bool> subscriptionCarried { false };
    bool synthStateNotified = false;
    double nextSynthQuestionTime = 0.0;
    double synthQuestionWaitMs = 0.0;

    // The application outlives the channel and the channel its stubs: the application is
    // terminated first and destroyed last.
    std::unique_ptr<rpcz::application> rpcApplication;
    std::unique_ptr<rpcz::rpc_channel> requestChannel;
    std::unique_ptr<ZubiProtocolMessage::ClientService_Stub> clientService;
    std::unique_ptr<ZubiProtocolMessage::ObjectService_Stub> objectService;
    std::unique_ptr<ZubiProtocolMessage::ParameterDescriptorService_Stub> descriptorService;
    std::unique_ptr<ZubiProtocolMessage::UndoService_Stub> undoService;
    std::unique_ptr<ZubiProtocolMessage::EventService_Stub> eventService;
    std::unique_ptr<ZubiProtocolMessage::SoundLibraryService_Stub> soundLibraryService;
    std::unique_ptr<ZubiProtocolMessage::FileSystemService_Stub> fileSystemService;
};
} // namespace Corvane
