#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;

/** Asks the maker's software-update service, on a thread of its own ("VersionChecker"), whether a
    newer version of the application exists, and reports on the message thread: a newer version
    goes to the callback; a check the user asked for also reports "up to date" and failures in an
    alert. One request and at most one report per start of the thread.

    The service address, its client code and the platform are settings and constants of this
    class, not of the feed: the request is a GET of the service address + `productIndexPath` with
    the query key "c". Versions compare by their dotted decimal parts; a version that is not such
    a text, like a download address that is not http: or https:, counts as a failure. */
class VersionChecker : public juce::Thread,
                       public juce::MessageListener
{
public:
    /** Receives a newer version and its download address. */
    using Callback = std::function<void (const juce::String& version, const juce::String& downloadAddress)>;

    /** The settings keys of the service address and of the client code (both empty by default:
        then there is no service to ask, which counts as a failure). */
    static constexpr const char* serviceAddressKey = "UpdateServiceAddress";
    static constexpr const char* clientCodeKey = "UpdateServiceClientCode";
    /** The path of the service's product index. */
    static constexpr const char* productIndexPath = "/softwareupdate/api/v1_0_0_0/products/index.ashx";
    /** The feed's category of this platform. */
    static constexpr const char* platformCategory = "Linux";

    /** A checker of context's application; reportAlways for a check the user asked for; the
        declined version is never offered. The owner starts the thread. */
    VersionChecker (ApplicationContext& context, bool reportAlways, const juce::String& declinedVersion, Callback callback);
    /** Stops the thread, waiting for it. */
    ~VersionChecker() override;

    /** The request, the feed's reading and the report. */
    void run() override;
    /** The report on the message thread. */
    void handleMessage (const juce::Message& message) override;

    /** The address the checker asks: service address + path + "?c=" + client code; empty when no
        service address is set. */
    juce::String getFeedAddress() const;

    /** The dotted decimal parts of a version text ("1.10.0" → 1, 10, 0); none when a part is
        empty or not all digits. */
    static std::optional<std::vector<int>> parseVersion (const juce::String& text);
    /** Compares two parsed versions part by part, a missing part counting as 0: below 0, 0 or
        above 0. */
    static int compareVersions (const std::vector<int>& a, const std::vector<int>& b);

private:
    class UpdateMessage;

    enum class Outcome
    {
        newer,
        upToDate,
        failure
    };

    Outcome readFeed (const juce::String& feedText, juce::String& version, juce::String& address) const;

    ApplicationContext& context;
    const bool reportAlways;
    const juce::String declinedVersion;
    const Callback callback;
    const juce::String applicationName;
    const juce::String applicationVersion;
    juce::String serviceAddress;
    juce::String clientCode;
};
} // namespace Corvane::Common
