#pragma once

#include <cstdint>

namespace Corvane
{
/** Hears the object server's notices. Every notification does nothing by default. */
class ServerListener
{
public:
    /** Destroys the listener; it must have been removed from the server first. */
    virtual ~ServerListener() = default;

    /** The product's preload of sound data has finished. */
    virtual void serverPreloadCompleted() {}

    /** A performance has been made current: the synth is running. */
    virtual void serverSynthRunning() {}

    /** A client asked the instrument to quit. */
    virtual void serverQuitRequested() {}

    /** A client's admission ended: it was removed or its connection closed. */
    virtual void serverClientEnded (std::int32_t clientId) { (void) clientId; }
};
} // namespace Corvane
