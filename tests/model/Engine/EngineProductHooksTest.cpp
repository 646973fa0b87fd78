// The engine tells the product when it has started and when it stops, at the points of its start
// and stop that the product may rely on.
#include "Engine/Engine.h"
#include "FreePort.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane
{
namespace
{
/** Notes the engine's calls in order, and what existed when it was told of the start and the stop. */
struct HookOrderProduct : CorvaneTest::TestProduct
{
    // The expected call lists contain "hook", so the flag is set before a context is built.
    HookOrderProduct() { givesMidiHook = true; }

    std::unique_ptr<ServerObject> createProductSettings (Context& context) override
    {
        calls.push_back ("settings");
        return TestProduct::createProductSettings (context);
    }
    std::unique_ptr<MidiHook> createMidiHook (Context& context) override
    {
        calls.push_back ("hook");
        return TestProduct::createMidiHook (context);
    }
    std::unique_ptr<MainOutputBase> createMainOutput (ProductContext& context) override
    {
        // This throws before anything is noted. The failing-start test expects an empty list, so
        // it passes only while the engine asks for the main output before it asks for the settings
        // and the hook.
        if (failsAtMainOutput)
            throw std::runtime_error ("no main output");
        return TestProduct::createMainOutput (context);
    }
    void engineStarted (Context& context) override
    {
        calls.push_back ("started");
        atStart = seen (context);
    }
    void engineStopping (Context& context) override
    {
        calls.push_back ("stopping");
        atStop = seen (context);
        // Without an engine, or with one of another type, the cast gives null and the flag stays
        // false. A file found here was written before the product was told of the stop.
        auto* engine = dynamic_cast<Engine*> (context.getEngine());
        preferencesSavedAtStop = engine != nullptr && std::filesystem::exists (engine->getPreferencesPath());
    }

    struct Seen
    {
        bool settings = false, hook = false, serverRunning = false;
        bool operator== (const Seen&) const = default;
    };
    Seen seen (Context& context)
    {
        // The values follow the order in which Seen declares its flags. The hook flag needs
        // exactly one living hook, so a second one would also make it false.
        return { context.getServer().getChildByName ("Test Settings") != nullptr, midiHooksAlive.load() == 1, context.getServer().isRunning() };
    }

    bool failsAtMainOutput = false;
    std::vector<std::string> calls;
    Seen atStart, atStop;
    bool preferencesSavedAtStop = false;
};

class EngineProductHooks : public ::testing::Test
{
protected:
    Context::Options options()
    {
        Context::Options startOptions;
        startOptions.dataRootFolder = folder.path().string();
        startOptions.startsEngine = true;
        startOptions.multiThreaded = false;
        return startOptions;
    }

    // The folder and the product outlive each context, which is local to a test body, so a context
    // can still call the product and write its files while it is being destroyed.
    CorvaneTest::TemporaryFolder folder;
    HookOrderProduct product;
};
} // namespace

TEST_F (EngineProductHooks, StartedAfterTheProductsObjectsAndBeforeTheServerStoppingBeforeAnyOfThemGoes)
{
    auto startOptions = options();
    startOptions.startFlag = true;
    std::unique_ptr<Context> context;
    // Another process may take the port meanwhile: the server then does not run, and we try another.
    const auto port = CorvaneTest::bindFreeLoopbackPort ([&] (std::int32_t free) {
        // Destroying the previous context makes it report "stopping", so the list is cleared after
        // that and before the next context starts. In another order the list would carry calls of
        // an earlier attempt.
        context.reset();
        product.calls.clear();
        startOptions.port = free;
        context = std::make_unique<Context> (startOptions);
        return context->getServer().isRunning();
    });
    ASSERT_NE (port, 0);
    EXPECT_EQ (product.calls, (std::vector<std::string> { "settings", "hook", "started" }));
    // The last flag is false although the server was running by the time the lambda returned,
    // which places the hook between the creation of the settings and hook and the server's start.
    EXPECT_EQ (product.atStart, (HookOrderProduct::Seen { true, true, false })) << "the server starts after the product heard";

    context.reset();
    EXPECT_EQ (product.calls, (std::vector<std::string> { "settings", "hook", "started", "stopping" }));
    EXPECT_EQ (product.atStop, (HookOrderProduct::Seen { true, true, true })) << "nothing of the engine's is gone yet";
    EXPECT_TRUE (product.preferencesSavedAtStop);
    // The hook was still alive in the snapshot taken at the stop, so it went between that call and
    // the end of the context.
    EXPECT_EQ (product.midiHooksAlive.load(), 0);
}

TEST_F (EngineProductHooks, AStartThatFailsBeforeTheProductHeardOfItTellsItOfNoStop)
{
    product.failsAtMainOutput = true;
    // The exception leaves the Context constructor, so no context destructor runs. The empty list
    // then shows that neither "started" nor "stopping" was reported.
    EXPECT_ANY_THROW (Context context (options()));
    EXPECT_TRUE (product.calls.empty());
}
} // namespace Corvane
