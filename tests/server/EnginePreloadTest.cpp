// The engine's start hands the product's preload of sound data to its background thread; the
// server's listeners hear when it has finished.
#include "ServerTestFixture.h"

#include "TestProduct.h"
#include "WaitFor.h"

#include "Engine/Engine.h"
#include "Server/ServerListener.h"

#include <atomic>

namespace CorvaneServerTest
{
namespace
{
// Counts the calls in place of loading anything. The counter is atomic because the preload runs on
// the engine's background thread while the test reads it.
struct PreloadCountingProduct : CorvaneTest::TestProduct
{
    void preloadProductData (Corvane::Context&, Corvane::ProgressItem&) override { ++preloads; }
    std::atomic<int> preloads { 0 };
};

struct PreloadListener : Corvane::ServerListener
{
    void serverPreloadCompleted() override { ++completions; }
    std::atomic<int> completions { 0 };
};

class EnginePreloadTest : public ServerTestFixture
{
protected:
    // Runs even when an assertion ended the test early. The listener is registered by address and
    // is a member of this fixture, so it is removed before it is destroyed, and the base comes
    // last because the steps before it still use the context and the server.
    void TearDown() override
    {
        context->stopEngine();
        server().removeServerListener (&listener);
        ServerTestFixture::TearDown();
    }

    PreloadCountingProduct product;
    PreloadListener listener;
};
} // namespace

TEST_F (EnginePreloadTest, StartingTheEnginePreloadsTheProductsDataAndTellsTheServersListeners)
{
    // Registered before the start, so a preload that finishes quickly cannot be missed.
    server().addServerListener (&listener);
    Corvane::Engine::StartOptions options;
    options.usesPreferencesFile = false;
    options.server = &server();
    ASSERT_TRUE (context->startEngine (options, false));
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return listener.completions.load() == 1; }));
    EXPECT_EQ (product.preloads.load(), 1) << "after the sound data, once";
}
} // namespace CorvaneServerTest
