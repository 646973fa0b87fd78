#include "System/Context.h"

#include "Catalogue/DescriptorCatalogue.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "File/FileSystem.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Performance/ProgressManager.h"
#include "Performance/ScaleLibrary.h"
#include "Server/QztServer.h"

namespace Corvane
{
Context::Context()
{
    // Before the server's threads start, so that the registry's ids come in a stable order.
    DescriptorCatalogue::build();
    // The effect types that "Effect Type" offers are the registry's from here on.
    EffectAlgorithmManager::getInstance();
    ContextManager::getInstance().addContext (this);

    try
    {
        sampleBankManager = std::make_unique<SampleBankManager> (*this);
        sampleBankManager->Initialize();
        backgroundLoader = std::make_unique<BackgroundLoader> (*this);
        dynamicObjectPoolManager = std::make_unique<DynamicObjectPoolManager> (*this, *backgroundLoader);
        server = std::make_unique<QztServer> (*this);
        progressManager = std::make_unique<ProgressManager>();
        server->addChild (progressManager.get());
        scaleLibrary = std::make_unique<ScaleLibrary>();
        timers = std::make_unique<SharedTimerThreadManager> (&getEditTransactionFifo());
    }
    catch (...)
    {
        ContextManager::getInstance().removeContext (this);
        throw;
    }

    ready.store (true);
}

Context::~Context()
{
    ready.store (false);
    stopEngine();
    getSynchronousCallQueue().shutdown();
    server->stop();

    {
        // No service method may read the tree while the server and its objects go.
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        server.reset();
        progressManager.reset();
    }

    // Start caches go back to the pool before it goes; no loader may still be filling one.
    backgroundLoader->stop();
    sampleBankManager.reset();

    ContextManager::getInstance().removeContext (this);
}

bool Context::startEngine (const Engine::StartOptions& options, bool multiThreaded)
{
    if (engine != nullptr)
        return true;

    // The pool's delay memory (about 31 MB) is allocated before any audio thread runs.
    if (mixerCore == nullptr)
    {
        effectSlotManager = std::make_unique<EffectSlotManager> (SynthLimits::getMaxNumPerformanceEffects());
        mixerSlotTable = std::make_unique<MixerSlotTable>();
        mixerCore = std::make_unique<MixerCore> (*mixerSlotTable, *effectSlotManager);
    }

    engine = std::make_unique<Engine> (*this, *timers);
    renderer = std::make_unique<EngineRenderer> (*engine, *mixerCore);
    audioThreadManager = std::make_unique<AudioThreadManager> (*engine, *renderer, multiThreaded, &getAudioThreadRegistry());
    const bool started = engine->start (options);
    audioThreadManager->initialiseBarriers();
    // Stand-in until the engine's MIDI input receives the clients' messages.
    eventManager.setReceiver ([this] (const std::uint8_t* bytes, std::size_t size, std::int64_t)
                              { engine->handleMidiMessage (bytes, size); });
    return started;
}

void Context::stopEngine()
{
    if (engine == nullptr)
        return;

    audioThreadManager->stop();
    engine->stop();
    eventManager.setReceiver ({});
    audioThreadManager.reset();
    renderer.reset();
    engine.reset();
}

std::string Context::getCollectionsPath()
{
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr ? fileSystem->getCollectionsPath() : std::string();
}

ObjectDirectory* Context::getObjectServer()
{
    return server.get();
}

bool Context::isActive() const
{
    return ready.load();
}

ParameterDescriptor::Listener* Context::getDescriptorListener() const
{
    return descriptorObserver.load();
}
} // namespace Corvane
