/*
 * Builds an instrument inside the test process: descriptors, context, parameter tree, server,
 * engine thread and client are made in that order, because the later ones use the earlier. The
 * client reaches the server over TCP, while the engine thread drains the queue of synchronous
 * calls. The destructor takes things down by hand, users before what they use. Construction can
 * end early without a client, so isReady comes before getClient.
 */
#include "InstrumentFixture.h"

#include "FreePort.h"
#include "WaitFor.h"

#include "Database/SoundDatabase.pb.h"
#include "Object/RecursiveSharedMutex.h"
#include "Server/UndoNotificationPublisher.h"


namespace CorvaneEditorTest
{
namespace
{
const char* const modeTexts[] = { "Saw", "Square", "Noise" };
} // namespace


/** The patch: an object with an undo history of its own, as the live performance has. */
class InstrumentFixture::UndoScope : public Corvane::ServerObject
{
public:
    UndoScope() : ServerObject ("Patch") {}
    Corvane::UndoManagerBase* getUndoManager() override { return &undoManager; }
    bool isLive() const override { return true; }

    Corvane::UndoManager undoManager { 1000, 0 };
};

/** Runs the calls that the tree hands to the audio thread. */
class InstrumentFixture::EngineCallThread : public Corvane::Thread
{
public:
    explicit EngineCallThread (Corvane::ProductContext& productContext) : Thread ("Engine Calls"), product (productContext) {}
    ~EngineCallThread() override { stopThread (-1); }

    void run() override
    {
        // Called inside run so that it executes on the new thread, before the first queued call is
        // processed.
        product.getAudioThreadRegistry().registerEngineThread();

        while (! threadShouldExit())
        {
            // The queue is polled; the sleep between passes keeps an idle loop from occupying a
            // core.
            product.getSynchronousCallQueue().processPending();
            Thread::sleep (1);
        }
    }

    // A reference that run uses until the thread ends, which is why the fixture resets engine
    // before context.
    Corvane::ProductContext& product;
};

InstrumentFixture::InstrumentFixture (int numBankParameters)
{
    using Corvane::IntegerParameterDescriptor;
    using Corvane::ParameterDescriptor;
    using Corvane::Value;

    // Parameters receive raw pointers to these descriptors. The destructor leaves the descriptors
    // to member destruction, after it has reset the parameters.
    levelDescriptor = std::make_unique<IntegerParameterDescriptor> ("Editor Test Level", 0, 127, &plainText,
                                                                    ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    modulatableDescriptor = std::make_unique<IntegerParameterDescriptor> ("Editor Test Modulatable", 0, 127, &plainText,
                                                                          ParameterDescriptor::NUMERIC_INT, nullptr, true, false);
    panDescriptor = std::make_unique<IntegerParameterDescriptor> ("Editor Test Pan", -64, 63, &signedText,
                                                                  ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    // The 3 is the length of modeTexts and has to change with it.
    modeDescriptor = std::make_unique<Corvane::FixedStringListParameterDescriptor> ("Editor Test Mode", modeTexts, 3, nullptr, false, 0);

    // The editor's client in this process shares the process-wide objects beyond the root.
    Corvane::ContextManager::getInstance().setKeepsProcessWideObjects (true);
    context = std::make_unique<Corvane::Context>();
    auto& root = context->getServer();

    patchObject = std::make_unique<UndoScope>();
    cutoffParameter = std::make_unique<Corvane::IntParameter>();
    resonanceParameter = std::make_unique<Corvane::IntParameter>();
    levelParameter = std::make_unique<Corvane::IntParameter>();
    modeParameter = std::make_unique<Corvane::IntParameter>();
    scaleIdParameter = std::make_unique<Corvane::UuidParameter>();
    amp = std::make_unique<Corvane::ServerObject> ("Amp");
    volumeParameter = std::make_unique<Corvane::IntParameter>();
    panParameter = std::make_unique<Corvane::IntParameter>();
    patchObject->addParameter (*cutoffParameter, "Cutoff", modulatableDescriptor.get(), Value::makeInt (64), 1);
    patchObject->addParameter (*resonanceParameter, "Resonance", modulatableDescriptor.get(), Value::makeInt (0), 1);
    patchObject->addParameter (*levelParameter, "Level", levelDescriptor.get(), Value::makeInt (100), 1);
    patchObject->addParameter (*modeParameter, "Mode", modeDescriptor.get(), Value::makeInt (0), 1);
    patchObject->addParameter (*scaleIdParameter, "Scale Id", Corvane::DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE), Value::makeUuid (Corvane::Uuid::null()), 1);
    amp->addParameter (*volumeParameter, "Volume", levelDescriptor.get(), Value::makeInt (90), 1);
    amp->addParameter (*panParameter, "Pan", panDescriptor.get(), Value::makeInt (0), 1);
    patchObject->addChild (amp.get());

    bank = std::make_unique<Corvane::ServerObject> ("Bank");

    for (int i = 0; i < numBankParameters; ++i)
    {
        bankEntries.push_back (std::make_unique<Corvane::IntParameter>());
        // A deque leaves its elements in place on push_back, so the c_str pointers already handed
        // out stay valid. In a growing vector the strings would move, and a short one such as "P0"
        // usually keeps its characters inside the string object.
        bankNames.push_back ("P" + std::to_string (i));
        bank->addParameter (*bankEntries.back(), bankNames.back().c_str(), levelDescriptor.get(), Value::makeInt (0), 1);
    }

    root.addChild (patchObject.get());
    root.addChild (bank.get());
    root.setListenAddress ("127.0.0.1");

    // Starting the server is itself the test of a candidate port; probing first and starting later
    // would leave a gap for another process to take it.
    port = CorvaneTest::bindFreeLoopbackPort ([&root] (std::int32_t candidate)
                                              { return root.start (candidate, "Editor Test Instrument", false); });

    // engine and client stay null and ready stays false; the destructor copes, as resetting a null
    // pointer does nothing.
    if (port == 0)
        return;

    root.getUndoPublisher()->attach (patchObject->undoManager);
    engine = std::make_unique<EngineCallThread> (root.getContext());
    engine->startThread();

    client = std::make_unique<Corvane::Sonav8::SonavexClient>();
    // checkpoint is asked only after a successful connection; on failure client still exists but
    // ready is false.
    ready = client->connectTo ("Editor Test", "1.0", "127.0.0.1", port) == Corvane::Client::connected && client->checkpoint (CorvaneTest::eventDeadlineMs);
}

InstrumentFixture::~InstrumentFixture()
{
    client.reset();

    if (context != nullptr)
        context->getServer().stop();

    // The server is stopped first, so the engine thread is still there for calls made until then.
    // From here on parameters go before the object they were added to, amp before its parent, and
    // the context last.
    engine.reset();
    bankEntries.clear();
    volumeParameter.reset();
    panParameter.reset();
    amp.reset();
    cutoffParameter.reset();
    resonanceParameter.reset();
    levelParameter.reset();
    modeParameter.reset();
    scaleIdParameter.reset();
    patchObject.reset();
    bank.reset();
    context.reset();
}

void InstrumentFixture::changeTree (const std::function<void()>& change)
{
    // Held until change returns or throws, so other users of the tree lock do not meet a half-made
    // edit.
    const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
    change();
}

Corvane::UndoManager& InstrumentFixture::getPatchUndoManager()
{
    return patchObject->undoManager;
}

Corvane::Server& InstrumentFixture::getServer() const
{
    return context->getServer();
}

Corvane::ServerObject& InstrumentFixture::patch() const
{
    return *patchObject;
}
} // namespace CorvaneEditorTest
