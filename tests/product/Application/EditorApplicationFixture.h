#pragma once

// The product application as the editor program runs it, without its message loop: initialised
// in the test's own, its discovery silenced (the tests hand it devices), and an object server in
// the test process whose identity the test sets.

#include "EditorTestEnvironment.h"
#include "FreePort.h"
#include "TestProduct.h"

#include "product/Application/SonavexEditorLibrarianApplication.h"
#include "common/Application/EditorLibrarianMainComponent.h"
#include "common/Application/MainWindow.h"
#include "common/Widgets/ScaledComponent.h"

#include "API/Client/Client.h"
#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "Server/Server.h"
#include "System/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CorvaneEditorTest
{
/** A product that identifies itself with the model code and version a test chooses. */
class IdentityProduct : public CorvaneTest::TestProduct
{
public:
    IdentityProduct (std::string code, std::string version) : modelCode (std::move (code)), productVersion (std::move (version)) {}
    std::string getProductNameCode() override { return modelCode; }
    std::string getProductVersion() override { return productVersion; }

    const std::string modelCode;
    const std::string productVersion;
};

/** An object server on a free loopback port with an empty tree; its synth starts when asked. */
class IdentityInstrument
{
public:
    IdentityInstrument (const std::string& modelCode, const std::string& version, bool synthRunning = true)
        : product (modelCode, version)
    {
        // The editor's client in this process shares the process-wide objects beyond the root.
        Corvane::ContextManager::getInstance().setKeepsProcessWideObjects (true);
        context = std::make_unique<Corvane::Context>();
        auto& server = context->getServer();
        server.setListenAddress ("127.0.0.1");

        port = CorvaneTest::bindFreeLoopbackPort ([&server] (std::int32_t candidate)
                                                  { return server.start (candidate, "Zubi sonavex", false); });

        if (synthRunning)
            startSynth();
    }

    ~IdentityInstrument()
    {
        driver.reset();
        if (engineStarted)
            context->stopEngine();
        context->getServer().stop();
        context.reset();
    }

    /** Starts the engine on the null audio driver and reports the synth running once it processes. */
    void startSynth()
    {
        Corvane::Engine::StartOptions options;
        options.server = &context->getServer();
        options.usesPreferencesFile = false;
        engineStarted = context->startEngine (options);
        ASSERT_TRUE (engineStarted);
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        std::atomic<bool> firstPeriod { false };
        driver->setFirstPeriodCallback ([&firstPeriod] { firstPeriod.store (true); });
        driver->startDriver();
        while (! firstPeriod.load())
            juce::Thread::sleep (1);
        driver->setFirstPeriodCallback ({});
        context->getServer().synthStarted();
    }

    IdentityProduct product;
    std::unique_ptr<Corvane::Context> context;
    std::unique_ptr<Corvane::NullAudioDriver> driver;
    bool engineStarted = false;
    int port = 0;
};

/** The product application with its alerts recorded instead of shown, or recorded and shown
    when `showsAlerts` is set. */
class RecordingApplication : public Corvane::Sonavex::SonavexEditorLibrarianApplication
{
public:
    std::vector<std::pair<juce::String, juce::String>> alerts;
    bool showsAlerts = false;

protected:
    void showAlert (const juce::String& title, const juce::String& text, std::function<void()> closed) override
    {
        alerts.emplace_back (title, text);
        if (showsAlerts)
            SonavexEditorLibrarianApplication::showAlert (title, text, std::move (closed));
        else
            closed();
    }
    // The test process keeps its shared objects for the next test.
    void releaseProcessWideState() override {}
};

class EditorApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearSettings();
        application = std::make_unique<RecordingApplication>();
        application->initialise ({});
        application->getDiscovery()->setDelegate (nullptr);
    }

    void TearDown() override
    {
        if (application != nullptr)
            application->shutdown();
        application.reset();
        runMessageLoopFor (20);
    }

    /** Deletes the settings file so that each test starts without one. */
    static void clearSettings()
    {
        getTemporaryHome().getChildFile (".config").deleteRecursively();
    }

    Corvane::Common::ApplicationContext& context() const { return *application->getContext(); }
    Corvane::Common::EditorLibrarianMainComponent& mainComponent() const { return *application->getMainComponent(); }
    Corvane::Common::ClientMainWindowComponentBase::ConnectionComponent& overlay() const
    {
        return mainComponent().getConnectionComponent();
    }
    Corvane::Client& client() const { return *context().getClient(); }

    /** Connects to instrument under the service name and lets the posted messages run. */
    bool connect (IdentityInstrument& instrument, const juce::String& serviceName = "Zubi sonavex")
    {
        application->setPort (instrument.port);
        const bool accepted = application->connectToDevice ("127.0.0.1", serviceName);
        runMessageLoopFor (50);
        return accepted;
    }

    /** Ends the connection as the instrument's departure would, and lets the messages run. */
    void disconnect()
    {
        client().disconnect();
        runMessageLoopUntil ([this] { return ! context().isConnected(); });
    }

    std::unique_ptr<RecordingApplication> application;
};
} // namespace CorvaneEditorTest
