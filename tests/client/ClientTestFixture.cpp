/*
 * Builds a small object tree in a real server, starts it on a free loopback port and connects a
 * client for each test. SetUp goes from descriptors to parameters, tree, server and client;
 * TearDown closes the client and stops the server before it frees the objects they worked on. The
 * tree is handed raw pointers while the fixture keeps ownership, so that order matters. Tests
 * change the tree through the locked helper and then poll for the effect on the client's side.
 */
#include "ClientTestFixture.h"

#include "Object/RecursiveSharedMutex.h"
#include "Server/UndoNotificationPublisher.h"

#include <thread>

namespace CorvaneClientTest
{
namespace
{
// The parameter's value is an index into this list, so 0 is "Saw"; the count given to the
// descriptor must match its length.
const char* const modeTexts[] = { "Saw", "Square", "Noise" };
const char* const bankNames[] = { "A", "B", "C" };
} // namespace

// The condition is tested before the clock, so it is tried at least once, and once more after the
// last sleep.
bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (2ms);
    }

    return true;
}


void ClientTestFixture::SetUp()
{
    // Called from SetUp and not from a constructor, so a derived fixture's override of the options
    // takes effect.
    context = std::make_unique<Corvane::Context> (rootOptions());
    auto& root = context->getServer();

    levelDescriptor = std::make_unique<Corvane::IntegerParameterDescriptor> ("Client Test Level", 0, 127, &plainText,
                                                                              Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    panDescriptor = std::make_unique<Corvane::IntegerParameterDescriptor> ("Client Test Pan", -64, 63, &signedText,
                                                                            Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    modeDescriptor = std::make_unique<Corvane::FixedStringListParameterDescriptor> ("Client Test Mode", modeTexts, 3, nullptr, false, 0);

    section = std::make_unique<UndoScope> ("Section");
    level = std::make_unique<Corvane::IntParameter>();
    pan = std::make_unique<Corvane::IntParameter>();
    mode = std::make_unique<Corvane::IntParameter>();
    section->addParameter (*level, "Level", levelDescriptor.get(), Corvane::Value::makeInt (64), 1);
    section->addParameter (*pan, "Pan", panDescriptor.get(), Corvane::Value::makeInt (0), 1);
    section->addParameter (*mode, "Mode", modeDescriptor.get(), Corvane::Value::makeInt (0), 1);

    bank = std::make_unique<Corvane::ServerObject> ("Bank");

    for (int i = 0; i < 3; ++i)
    {
        bankEntries.push_back (std::make_unique<Corvane::ServerObject> (bankNames[i]));
        bankLevels.push_back (std::make_unique<Corvane::IntParameter>());
        // The values differ by entry, 10 for "A" up to 12 for "C", so a test can tell which one a
        // lookup reached.
        bankEntries.back()->addParameter (*bankLevels.back(), "Level", levelDescriptor.get(), Corvane::Value::makeInt (10 + i), 1);
        bank->addChild (bankEntries.back().get());
    }

    empty = std::make_unique<Corvane::ServerObject> ("Empty");
    root.addChild (section.get());
    root.addChild (bank.get());
    root.addChild (empty.get());

    root.setListenAddress ("127.0.0.1");

    for (int attempt = 0; attempt < 50 && serverPort == 0; ++attempt)
    {
        const auto candidate = freeLoopbackPort();

        try
        {
            // 65535 is ruled out because the server also needs the port after this one.
            if (candidate > 0 && candidate < 65535 && root.start (candidate, "Test Instrument", false))
                serverPort = candidate;
        }
        catch (const std::exception&)
        {
            // the next port was taken meanwhile: try another pair
        }
    }

    ASSERT_NE (serverPort, 0) << "no free port pair on 127.0.0.1";
    // The instrument's model registers its undo histories with the publisher the same way.
    root.getUndoPublisher()->attach (section->undoManager);

    client = std::make_unique<Corvane::Sonav8::SonavexClient>();
    ASSERT_EQ (connect (*client), Corvane::Client::connected);
    // The subscription is live once a checkpoint comes through.
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
}

void ClientTestFixture::TearDown()
{
    // The client leaves while its server is still running.
    client.reset();

    if (context != nullptr)
        context->getServer().stop();

    for (auto& entryLevel : bankLevels)
        entryLevel.reset();

    for (auto& entry : bankEntries)
        entry.reset();

    level.reset();
    pan.reset();
    mode.reset();
    section.reset();
    bank.reset();
    empty.reset();
    context.reset();
    // The parameters were given raw pointers to the descriptors, so these go after them.
    levelDescriptor.reset();
    panDescriptor.reset();
    modeDescriptor.reset();
}

std::int32_t ClientTestFixture::connect (Corvane::Client& c, const std::string& requiredProduct)
{
    return c.connectTo ("Client Test", "1.0", "127.0.0.1", serverPort, requiredProduct);
}

void ClientTestFixture::changeTree (const std::function<void()>& change)
{
    // Held until the change returns or throws; waiting for the client belongs after this call.
    const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
    change();
}
} // namespace CorvaneClientTest
