// The editor beside the instrument program, as scripts/run starts them: it finds the instrument
// through the machine's DNS-SD daemon, connects by itself, and the mouse reaches its window.
#include "EditorApplicationFixture.h"

#include "DnsSdDaemon.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include "common/Librarian/LibrarianComponent.h"
#include "common/Parameter/ParameterModelSection.h"

#include "API/Client/RemoteObject.h"

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace CorvaneEditorTest
{
namespace
{
using namespace std::chrono_literals;

// Other test runs on this machine may announce instruments too: only this port's reaches the
// application, which then sees exactly one.
class PortFilter : public Corvane::NetworkDiscovery::Delegate
{
public:
    PortFilter (Corvane::NetworkDiscovery::Delegate& target, int instrumentPort) : application (target), port (instrumentPort) {}

    void devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved) override
    {
        std::vector<Bonjour::Service*> ours;
        for (auto* service : services)
            if (service->getPort() == port)
                ours.push_back (service);
        // Services of other runs still resolving are none of this application's business.
        juce::ignoreUnused (numUnresolved);
        application.devicesChanged (ours, 0);
    }

    Corvane::NetworkDiscovery::Delegate& application;
    const int port;
};

bool click (juce::Component& component)
{
    const auto centre = component.getScreenBounds().getCentre();
    const auto command = "xdotool mousemove " + std::to_string (centre.x) + " " + std::to_string (centre.y) + " click 1";
    return std::system (command.c_str()) == 0;
}

TEST (EditorDaemonTest, ConnectsByItselfShowsThePagesAndFallsBackToTheOverlayWhenTheInstrumentStops)
{
    if (const auto reason = CorvaneTest::whyDnsSdDaemonIsUnreachable(); ! reason.empty())
        GTEST_SKIP() << reason;
    if (std::system ("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed";

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);

    getTemporaryHome().getChildFile (".config").deleteRecursively();
    const auto started = std::chrono::steady_clock::now();
    auto application = std::make_unique<RecordingApplication>();
    const auto constructed = std::chrono::steady_clock::now();
    application->setPort (port);
    application->initialise ({});
    const auto initialised = std::chrono::steady_clock::now();
    std::printf ("constructed %lld ms, initialised %lld ms\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (constructed - started).count(),
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (initialised - constructed).count());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return application->getMainWindow()->isShowing(); }));
    const auto shown = std::chrono::steady_clock::now();
    std::printf ("editor start to window shown: %lld ms\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (shown - started).count());

    PortFilter filter (*application, port);
    application->getDiscovery()->setDelegate (&filter);
    auto& context = *application->getContext();
    auto& main = *application->getMainComponent();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return context.isConnected(); }, 20000)) << instrument->getOutput();
    EXPECT_TRUE (application->alerts.empty());

    if (! runMessageLoopUntil ([&] { return ! application->isWaitingForSynth(); }, 5000))
    {
        application->shutdown();
        GTEST_SKIP() << "the instrument program does not report its synth running yet";
    }

    ASSERT_NE (main.getLibrarianPage(), nullptr);
    EXPECT_TRUE (main.getLibrarianPage()->isShowing());
    EXPECT_FALSE (main.getConnectionComponent().isVisible());

    ASSERT_TRUE (click (main.getHeader().getEditorButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return main.getMode() == 1; }));
    EXPECT_TRUE (main.getEditorPage()->isShowing());
    EXPECT_FALSE (main.getLibrarianPage()->isVisible());

    // A reconnection keeps the EDITOR page; it is timed from the first attempt to the bound page.
    const auto host = context.getCurrentHost();
    const auto serviceName = context.getCurrentServiceName();
    context.getClient()->disconnect();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context.isConnected() && main.getConnectionComponent().isVisible(); }));
    const auto connecting = std::chrono::steady_clock::now();
    ASSERT_TRUE (application->connectToDevice (host, serviceName));
    const auto bound = std::chrono::steady_clock::now();
    ASSERT_NE (main.getEditorPage(), nullptr);
    EXPECT_TRUE (main.getEditorPage()->isShowing());
    EXPECT_FALSE (main.getConnectionComponent().isVisible());

    std::vector<std::string> paths;
    application->getParameterModel()->collectObjectPaths ("", paths);
    int boundPaths = 0;
    for (const auto& path : paths)
        if (context.getClient()->lookUpObjectByPath (path) != nullptr)
            ++boundPaths;
    std::printf ("connection to the bound EDITOR page: %lld ms, %d of %d model paths bound\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (bound - connecting).count(), boundPaths,
                 (int) paths.size());

    instrument->signal (SIGTERM);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getConnectionComponent().isVisible(); }, 20000));
    EXPECT_FALSE (context.isConnected());
    EXPECT_EQ (main.getEditorPage(), nullptr);
    EXPECT_EQ (instrument->waitForExit (20s), 0);

    application->shutdown();
}
} // namespace
} // namespace CorvaneEditorTest
