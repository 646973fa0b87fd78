#include "common/Application/VersionChecker.h"

#include "common/Application/ApplicationContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <utility>

namespace Corvane::Common
{
class VersionChecker::UpdateMessage : public juce::Message
{
public:
    UpdateMessage (const juce::String& newVersion, const juce::String& addressOrState)
        : version (newVersion), text (addressOrState)
    {
    }

    const juce::String version;
    const juce::String text; // the download address with a version; else "error" or empty
};

VersionChecker::VersionChecker (ApplicationContext& applicationContext, bool reportAlwaysFlag, const juce::String& declined,
                                Callback newVersionCallback)
    : juce::Thread ("VersionChecker"),
      context (applicationContext),
      reportAlways (reportAlwaysFlag),
      declinedVersion (declined),
      callback (std::move (newVersionCallback)),
      applicationName (applicationContext.getApplicationName()),
      applicationVersion (applicationContext.getApplicationVersion())
{
    // Read here, on the message thread: the thread never touches the settings.
    if (auto* settings = applicationContext.getSettings())
    {
        serviceAddress = settings->getValue (serviceAddressKey).trim();
        clientCode = settings->getValue (clientCodeKey).trim();
    }
}

VersionChecker::~VersionChecker()
{
    stopThread (-1);
}

juce::String VersionChecker::getFeedAddress() const
{
    if (serviceAddress.isEmpty())
        return {};

    return juce::URL (serviceAddress.trimCharactersAtEnd ("/") + productIndexPath).withParameter ("c", clientCode).toString (true);
}

std::optional<std::vector<int>> VersionChecker::parseVersion (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text.trim(), ".", {});

    if (parts.isEmpty())
        return std::nullopt;

    std::vector<int> numbers;

    for (const auto& part : parts)
    {
        // Nine digits stay within an int.
        if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return std::nullopt;

        numbers.push_back (part.getIntValue());
    }

    return numbers;
}

int VersionChecker::compareVersions (const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < std::max (a.size(), b.size()); ++i)
    {
        const int left = i < a.size() ? a[i] : 0;
        const int right = i < b.size() ? b[i] : 0;

        if (left != right)
            return left < right ? -1 : 1;
    }

    return 0;
}

VersionChecker::Outcome VersionChecker::readFeed (const juce::String& feedText, juce::String& version, juce::String& address) const
{
    const auto document = juce::XmlDocument::parse (feedText);

    if (document == nullptr)
        return Outcome::failure;

    const auto* channel = document->getChildByName ("channel");

    if (channel == nullptr)
        return Outcome::failure;

    const auto textOf = [] (const juce::XmlElement& item, const char* name)
    {
        const auto* child = item.getChildByName (name);
        return child != nullptr ? child->getAllSubText() : juce::String();
    };

    for (const auto* item : channel->getChildWithTagNameIterator ("item"))
    {
        if (textOf (*item, "title") != applicationName || textOf (*item, "category") != platformCategory)
            continue;

        const auto* enclosure = item->getChildByName ("enclosure");

        if (enclosure == nullptr)
            return Outcome::failure;

        const auto offered = enclosure->getStringAttribute ("sparkle:version");
        const auto offeredParts = parseVersion (offered);
        const auto ownParts = parseVersion (applicationVersion);

        if (! offeredParts || ! ownParts)
            return Outcome::failure;

        const auto declinedParts = parseVersion (declinedVersion);
        const bool declined = declinedParts ? compareVersions (*offeredParts, *declinedParts) == 0
                                            : offered.trim() == declinedVersion.trim() && declinedVersion.isNotEmpty();

        if (compareVersions (*offeredParts, *ownParts) <= 0 || declined)
            return Outcome::upToDate;

        const auto download = enclosure->getStringAttribute ("url").trim();

        if (! ApplicationContext::isWebAddress (download))
            return Outcome::failure;

        version = offered.trim();
        address = download;
        return Outcome::newer;
    }

    return Outcome::failure;
}

void VersionChecker::run()
{
    auto outcome = Outcome::failure;
    juce::String version, address;
    const auto feedAddress = getFeedAddress();

    if (ApplicationContext::isWebAddress (feedAddress))
    {
        const auto stream = juce::URL (feedAddress).createInputStream (
            juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs (0));

        if (stream != nullptr && ! threadShouldExit())
            outcome = readFeed (stream->readEntireStreamAsString(), version, address);
    }

    if (threadShouldExit())
        return;

    if (outcome == Outcome::newer)
        postMessage (new UpdateMessage (version, address));
    else if (reportAlways)
        postMessage (new UpdateMessage ({}, outcome == Outcome::failure ? "error" : ""));
}

void VersionChecker::handleMessage (const juce::Message& message)
{
    const auto* update = dynamic_cast<const UpdateMessage*> (&message);

    if (update == nullptr)
        return;

    if (update->version.isNotEmpty())
    {
        if (callback)
            callback (update->version, update->text);
    }
    else if (update->text == "error")
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Error", "Unable to communicate with server.");
    }
    else
    {
        context.showAlertAsync (juce::MessageBoxIconType::InfoIcon, "You are up to date!",
                                "This is the latest version of " + applicationName + ".");
    }
}
} // namespace Corvane::Common
