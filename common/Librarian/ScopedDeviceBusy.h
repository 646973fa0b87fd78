#pragma once

#include <juce_core/juce_core.h>

namespace Corvane
{
class Client;
}

namespace Corvane::Common
{
/** Held by an operation while it works on the instrument: the instrument shows the operation's
    pop-up text (if any) and holds off its own activity until the guard goes. Both calls are
    ordinary blocking calls whose failures are ignored; nothing is sent when the guard is
    inactive or the client is not a connected product client. */
class ScopedDeviceBusy
{
public:
    /** When active and `client` is connected: shows `popupText` (unless empty) until replaced and
        sends PreventActivity with prevent true and `stealVoices`. */
    ScopedDeviceBusy (Client* client, bool active, const juce::String& popupText = {}, bool stealVoices = false);
    /** When active and still connected: takes a shown pop-up away, then lets activity resume. */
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
    Client* client;
    bool active;
    bool popupShown = false;
};
} // namespace Corvane::Common
