#pragma once

#include <atomic>
#include <cstdint>

namespace Poco
{
class Event;
}

struct _DNSServiceRef_t;

namespace Bonjour
{
/** One DNS-SD operation whose replies the result-processing thread ("Bonjour") delivers: it holds
    the operation's connection reference and is watched by the thread while started. Owners keep
    it with `retain` and `release`; after the last release the thread deletes it, which ends the
    operation. Replies only arrive on the "Bonjour" thread, inside `DNSServiceProcessResult`. */
class ProcessResultHandler
{
public:
    class HandlerThread;

    /** Ends the DNS-SD operation (deallocates its connection reference). */
    virtual ~ProcessResultHandler();

    ProcessResultHandler (const ProcessResultHandler&) = delete;
    ProcessResultHandler& operator= (const ProcessResultHandler&) = delete;

    /** Where the DNS-SD call that starts the operation stores its connection reference. */
    _DNSServiceRef_t** getReferenceSlot() noexcept { return &reference; }

    /** The connection reference; null until the operation was started. */
    _DNSServiceRef_t* getReference() const noexcept { return reference; }

    /** Has the result-processing thread watch the reference's socket. False, after printing
        "mDNS service is not available.", when there is no socket (no library, no daemon, or the
        operation failed to start). */
    bool start();

    /** Adds an owner's hold. */
    void retain() noexcept;

    /** Drops an owner's hold; after the last one the handler is deleted: by the thread when it
        runs (after any reply it is delivering), else at once. */
    void release();

    /** As `release`, and when that was the last hold, returns only once the handler is deleted
        and its operation ended (at once on the "Bonjour" thread, which deletes it later). */
    void releaseAndWait();

    /** Stops watching the socket without deleting the handler. */
    void stop();

    /** True while the result-processing thread runs. */
    static bool isHandlerThreadRunning();

protected:
    /** A handler whose operation has not been started yet. */
    ProcessResultHandler() = default;

private:
    friend class HandlerThread;

    _DNSServiceRef_t* reference = nullptr;
    std::atomic<std::int32_t> socket { -1 };
    bool removalRequested = false; // guarded by the thread's list mutex
    std::atomic<std::int32_t> referenceCount { 0 };
    std::atomic<Poco::Event*> deletedEvent { nullptr }; // set by the destructor for a waiting releaser
};
} // namespace Bonjour
