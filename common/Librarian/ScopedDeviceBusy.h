#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Corvane
{
class Client;
}

namespace Corvane::CommonProduct
{
class CommonProductClient;
}

namespace Corvane::Common
{
/** Held by an operation while it works on the instrument: the instrument shows the operation's
    pop-up text (if any) and holds off its own activity until the guard goes. Guards are counted
    per connection (the client's activity brackets), so one that ends inside another leaves the
    instrument held and puts the other's text back. Both calls are
    ordinary blocking calls whose failures are ignored; nothing is sent when the guard is
    inactive or the client is not a connected product client. */
class ScopedDeviceBusy
{
public:
    /** When active and `client` is connected: shows `popupText` (unless empty) until replaced and
        sends PreventActivity with prevent true and `stealVoices`. */
    ScopedDeviceBusy (Client* client, bool active, const juce::String& popupText = {}, bool stealVoices = false);
    /** When active and still connected: takes a shown pop-up away, then lets activity resume
        unless another guard of the connection is still open. */
    ~ScopedDeviceBusy();

    ScopedDeviceBusy (const ScopedDeviceBusy&) = delete;
    ScopedDeviceBusy& operator= (const ScopedDeviceBusy&) = delete;

    /** The pop-up of export and set-list writes and of large metadata edits. */
    static constexpr const char* transferringDataText = "Transferring data";
    /** The pop-up of a backup. */
    static constexpr const char* backingUpText = "Backing up";
    /** The pop-up of a restore. */
    static constexpr const char* restoringText = "Restoring";

private:
    CommonProduct::CommonProductClient* client;
    std::uint64_t bracket = 0;
};
} // namespace Corvane::Common
