// The version check against a feed served over HTTP on 127.0.0.1, and the new-version dialog.
#include "EditorApplicationFixture.h"

#include "common/Application/NewVersionDialog.h"
#include "common/Application/VersionChecker.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>

#include <mutex>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ApplicationContext;
using Corvane::Common::NewVersionDialog;
using Corvane::Common::VersionChecker;

/** Answers every GET with the body it holds and keeps the last request's address. */
class FeedServer
{
public:
    // Port 0 lets the system pick a free port, so test runs side by side do not collide; address()
    // reads back the one chosen. The server takes ownership of the factory and the parameters.
    FeedServer() : socket (Poco::Net::SocketAddress ("127.0.0.1", 0)), server (new Factory (*this), socket, new Poco::Net::HTTPServerParams)
    {
        server.start();
    }

    // Passing true also aborts connections still being served. Handlers hold a reference to this
    // object, so the server has to stop before the members go.
    ~FeedServer() { server.stopAll (true); }

    // Scheme, host and port only, with no trailing slash; the checker adds the path and query that
    // lastRequest() returns.
    std::string address() const { return "http://127.0.0.1:" + std::to_string (socket.address().port()); }

    void setBody (const std::string& text)
    {
        // The test sets the body on its own thread while the server's worker threads read it,
        // hence the lock.
        const std::lock_guard<std::mutex> lock (mutex);
        body = text;
    }

    // Returns a copy made under the lock, so a request arriving later cannot change it in the
    // caller's hands.
    std::string lastRequest()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return request;
    }

private:
    class Handler : public Poco::Net::HTTPRequestHandler
    {
    public:
        explicit Handler (FeedServer& feedServer) : owner (feedServer) {}

        void handleRequest (Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
        {
            // The body is copied under the lock and sent after its release, so a slow client never
            // blocks setBody() or lastRequest().
            std::string text;
            {
                const std::lock_guard<std::mutex> lock (owner.mutex);
                owner.request = request.getURI();
                text = owner.body;
            }
            response.setContentType ("application/rss+xml");
            // Headers go out with send(), so type and length must be set before it.
            response.setContentLength ((std::streamsize) text.size());
            response.send() << text;
        }

    private:
        FeedServer& owner;
    };

    class Factory : public Poco::Net::HTTPRequestHandlerFactory
    {
    public:
        explicit Factory (FeedServer& feedServer) : owner (feedServer) {}
        // A new handler per request; the server deletes it once the request is answered.
        Poco::Net::HTTPRequestHandler* createRequestHandler (const Poco::Net::HTTPServerRequest&) override { return new Handler (owner); }

    private:
        FeedServer& owner;
    };

    // Members are built in this order and destroyed in reverse: the socket must exist before the
    // server that listens on it, and the mutex and strings outlive the server.
    std::mutex mutex;
    std::string body;
    std::string request;
    Poco::Net::ServerSocket socket;
    Poco::Net::HTTPServer server;
};

// By default an item the checker accepts, once given a version. Each test names only the fields it
// varies, and designated initialisers must follow the order of declaration: category, version,
// url, enclosure.
struct Item
{
    std::string title = "sonavex Editor Librarian";
    std::string category = "Linux";
    std::string version;
    std::string url = "https://downloads.zubi.invalid/editor.pkg";
    // False leaves out the whole element, and with it both the version and the download address,
    // as these are its attributes.
    bool enclosure = true;
};

// Builds the feed with the items in the order given, which lets a test put an unsuitable item
// ahead of a suitable one. Text is inserted without escaping, so values must already be valid
// inside XML.
std::string feedOf (const std::vector<Item>& items)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel><title>Updates</title>";

    for (const auto& item : items)
    {
        text += "<item><title>" + item.title + "</title><category>" + item.category + "</category>";
        if (item.enclosure)
            text += "<enclosure sparkle:version=\"" + item.version + "\" url=\"" + item.url + "\" length=\"0\"/>";
        text += "</item>";
    }

    return text + "</channel></rss>";
}

class VersionCheckTest : public EditorApplicationTest
{
protected:
    // A check begun by the application's start is waited for first. Otherwise its report could
    // reach the recorders installed below and be taken for the result of a test's own check.
    void SetUp() override
    {
        EditorApplicationTest::SetUp();
        waitForChecker();
        context().getSettings()->setValue (VersionChecker::serviceAddressKey, juce::String (feed.address()));
        context().getSettings()->setValue (VersionChecker::clientCodeKey, "test-code");
        // Alerts are recorded as "title / message", the form the expected texts below are written
        // in.
        context().setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                     { alerts.add (title + " / " + message); });
        // Records the address instead of starting a browser, and answers true as if it had opened.
        context().setBrowserOpener ([this] (const juce::String& address)
                                    {
                                        opened.add (address);
                                        return true;
                                    });
    }

    void waitForChecker()
    {
        // No checker at all counts as finished, which is the case when the automatic check is
        // switched off.
        runMessageLoopUntil ([this] { return application->getVersionChecker() == nullptr || ! application->getVersionChecker()->isThreadRunning(); });
        handlePostedMessages(); // its report, if any
    }

    NewVersionDialog& dialog() { return mainComponent().getNewVersionDialog(); }

    // Runs one check and answers what the user saw: an alert, the dialog's message, or nothing.
    juce::String check (const juce::String& declined, bool userInitiated)
    {
        // Cleared first, so that alerts[0] below can only come from this check.
        alerts.clear();
        application->checkForUpdates (declined, userInitiated);
        waitForChecker();

        // An offer leaves the dialog open and modal. The caller must close it with answer() before
        // the next check, or that check would read the old dialog's message.
        if (dialog().isCurrentlyModal())
            return dialog().getMessageLabel().getText();

        return alerts.isEmpty() ? juce::String() : alerts[0];
    }

    void answer (juce::Button& button)
    {
        // triggerClick() only posts the click, so the message loop has to run before the dialog
        // can close.
        button.triggerClick();
        runMessageLoopUntil ([this] { return ! dialog().isCurrentlyModal(); });
        handlePostedMessages(); // the dialog's callback comes after it leaves its modal state
    }

    // The fallback "unset" tells a key that was never written from one that was cleared to an
    // empty string; the tests below expect the latter.
    juce::String declinedSetting() { return context().getSettings()->getValue (NewVersionDialog::declinedVersionKey, "unset"); }

    FeedServer feed;
    juce::StringArray alerts;
    juce::StringArray opened;
};

// The running application counts as 1.2.1 in these tests, so 1.10.0 is an update.
const char* const offered10 = "Version 1.10.0 of sonavex Editor Librarian is now available.";
const char* const upToDate = "You are up to date! / This is the latest version of sonavex Editor Librarian.";
const char* const failed = "Error / Unable to communicate with server.";

TEST_F (VersionCheckTest, WhatTheUsersCheckReportsForEachFeed)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* expected;
    };

    // Two refusals are kept apart: a usable item that is not newer gives "up to date", while a
    // feed without any usable item gives the error. Compared as text, 1.10.0 would sort before
    // 1.2.1, because '1' comes before '2' at the third character; by number, 10 is greater than 2.
    // With another platform first, Windows 9.0.0 is passed over and 1.3.0 is offered.
    const Case cases[] = {
        { "numbers, not text: 1.10.0 is newer than 1.2.1", feedOf ({ { .version = "1.10.0" } }), offered10 },
        { "the own version", feedOf ({ { .version = "1.2.1" } }), upToDate },
        { "an older version", feedOf ({ { .version = "1.2.0" } }), upToDate },
        { "a page that is not XML", "<html><body>Service unavailable", failed },
        { "another platform only", feedOf ({ { .category = "Windows", .version = "2.0.0" } }), failed },
        { "another platform first",
          feedOf ({ { .category = "Windows", .version = "9.0.0" }, { .version = "1.3.0" } }),
          "Version 1.3.0 of sonavex Editor Librarian is now available." },
        { "another application", feedOf ({ { .title = "Other Editor", .version = "2.0.0" } }), failed },
        { "a version that is not numeric", feedOf ({ { .version = "1.x" } }), failed },
        { "no enclosure", feedOf ({ { .version = "2.0.0", .enclosure = false } }), failed },
        { "a file: address", feedOf ({ { .version = "2.0.0", .url = "file:///etc/passwd" } }), failed },
        { "a custom scheme", feedOf ({ { .version = "2.0.0", .url = "zubi-update://now" } }), failed },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        feed.setBody (testCase.body);
        // No declined version and a check the user asked for, so every outcome is shown and can be
        // compared.
        EXPECT_EQ (check ({}, true), testCase.expected);

        if (dialog().isCurrentlyModal())
            answer (dialog().getNotNowButton());
    }

    // The query carries the client code stored in SetUp().
    EXPECT_EQ (feed.lastRequest(), "/softwareupdate/api/v1_0_0_0/products/index.ashx?c=test-code");
    // Neither an offer answered with Not Now nor a refused address may reach the browser.
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (VersionCheckTest, TheAutomaticCheckIsSilentAndSkipsOnlyTheDeclinedVersion)
{
    feed.setBody (feedOf ({ { .version = "1.10.0" } }));
    EXPECT_EQ (check ("1.10.0", false), "") << "declined";
    // A missing part counts as zero, so a declined 1.10 equals the offered 1.10.0 and stays
    // silent.
    EXPECT_EQ (check ("1.10", false), "") << "the same version, written shorter";
    EXPECT_EQ (check ("1.9.0", false), offered10) << "another version was declined";
    answer (dialog().getNotNowButton());
    // "Check For Updates..." passes no declined version.
    alerts.clear();
    // False runs the command within this call, so the checker is already started when the wait
    // below begins.
    ASSERT_TRUE (context().getCommandManager()->invokeDirectly (25, false));
    waitForChecker();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return dialog().isCurrentlyModal(); }));
    EXPECT_EQ (dialog().getMessageLabel().getText(), offered10) << "the user's check offers it anyway";
    answer (dialog().getNotNowButton());

    // The two outcomes that raise an alert when the user asks, up to date and failed, stay silent
    // in the automatic check.
    for (const auto& body : { feedOf ({ { .version = "1.2.1" } }), std::string ("not xml") })
    {
        feed.setBody (body);
        EXPECT_EQ (check ({}, false), "");
    }

    context().getSettings()->setValue (VersionChecker::serviceAddressKey, "file:///tmp");
    EXPECT_EQ (check ({}, true), failed) << "the feed itself comes only over http: or https:";
}

TEST_F (VersionCheckTest, NotNowAndUpdateKeepOrClearTheDeclinedVersion)
{
    feed.setBody (feedOf ({ { .version = "1.10.0" } }));
    ASSERT_EQ (check ({}, true), offered10);
    EXPECT_EQ (dialog().getTitleLabel()->getText(), "Update Available");
    EXPECT_EQ (dialog().getCloseButton(), nullptr);
    // Set without notifying listeners, so the choice has to be picked up from the toggle when Not
    // Now is clicked.
    dialog().getDontAskToggle().setToggleState (true, juce::dontSendNotification);
    answer (dialog().getNotNowButton());
    EXPECT_EQ (declinedSetting(), "1.10.0");
    EXPECT_TRUE (opened.isEmpty());

    feed.setBody (feedOf ({ { .version = "1.11.0", .url = "https://downloads.zubi.invalid/1.11" } }));
    // The stored 1.10.0 silences only itself; 1.11.0 is offered even by the automatic check.
    ASSERT_EQ (check (declinedSetting(), false), "Version 1.11.0 of sonavex Editor Librarian is now available.");
    answer (dialog().getUpdateButton());
    // Update clears the stored version by writing an empty string, not by leaving the fallback
    // "unset".
    EXPECT_EQ (declinedSetting(), "");
    EXPECT_EQ (opened, juce::StringArray { "https://downloads.zubi.invalid/1.11" });

    ASSERT_EQ (check ({}, true), "Version 1.11.0 of sonavex Editor Librarian is now available.");
    // The toggle is set explicitly, so this step does not depend on the state left by the earlier
    // answers.
    dialog().getDontAskToggle().setToggleState (false, juce::dontSendNotification);
    answer (dialog().getNotNowButton());
    EXPECT_EQ (declinedSetting(), "");
}

TEST_F (VersionCheckTest, TheDialogsLayout)
{
    auto& box = dialog();
    box.setBounds (0, 0, 1400, 983);
    const auto area = box.getBoxBounds();
    EXPECT_EQ (area.getWidth(), 360);
    EXPECT_EQ (area.getHeight(), 180);
    // The text is 308 wide: the box's 360 less a margin of 26 on either side.
    EXPECT_EQ (box.getMessageLabel().getBounds(), juce::Rectangle<int> (area.getX() + 26, area.getY() + 53, 308, 15));
    EXPECT_EQ (box.getHintLabel().getY(), area.getY() + 71);
    EXPECT_EQ (box.getDontAskToggle().getY(), area.getY() + 99);
    // 26 plus half of 308 is 180, the middle of the box. Not Now then spans 85 to 170 and Update
    // 190 to 275, leaving a gap of 20 around the centre.
    const int centre = area.getX() + 26 + 154;
    EXPECT_EQ (box.getNotNowButton().getBounds(), juce::Rectangle<int> (centre - 95, area.getY() + 139, 85, 20));
    EXPECT_EQ (box.getUpdateButton().getBounds(), juce::Rectangle<int> (centre + 10, area.getY() + 139, 85, 20));
}

TEST_F (VersionCheckTest, TheStartChecksOnlyWhenTheSettingAllowsIt)
{
    for (const bool enabled : { false, true })
    {
        context().getSettings()->setValue ("EnableAutomaticVersionCheck", enabled);
        // Written to disk now, because the next application reads the setting when it starts.
        context().getSettings()->saveIfNeeded();
        application->shutdown();
        application.reset(); // one JUCE application at a time
        application = std::make_unique<RecordingApplication>();
        application->initialise ({});
        application->getDiscovery()->setDelegate (nullptr);
        EXPECT_EQ (application->getVersionChecker() != nullptr, enabled);
    }
}

TEST (WebAddress, OnlyHttpAndHttpsWithAHostAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://downloads.zubi.invalid/x.pkg", true }, { "http://127.0.0.1:8080/feed", true },
        { "HTTPS://downloads.zubi.invalid", true },       { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },                 { "zubi-update://now", false },
        { "https://", false },                            { "", false },
        { "ftp://downloads.zubi.invalid/x", false },
    };

    for (const auto& [address, accepted] : cases)
        EXPECT_EQ (ApplicationContext::isWebAddress (address), accepted) << address;
}
} // namespace
} // namespace CorvaneEditorTest
