#include "System/Context.h"

#include "Catalogue/DescriptorCatalogue.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "File/FileSystem.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ChannelModulationSources.h"
#include "Modulation/Modulation.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/ProgressManager.h"
#include "Performance/ScaleLibrary.h"
#include "Server/QztServer.h"
#include "System/SystemPreferences.h"
#include "Voice/VoiceModelManager.h"

#include <stdexcept>
#include <string>

namespace Corvane
{
Context::Context() : Context (Options {})
{
}

Context::Context (const Options& options)
{
    // Before the server's threads start, so that the registry's ids come in a stable order.
    DescriptorCatalogue::build();
    // The effect types that "Effect Type" offers are the registry's from here on.
    EffectAlgorithmManager::getInstance();
    // Likewise the voice models that "Patch Voice Type" offers.
    VoiceModelManager::getInstance().initialiseVoiceModels (*this);
    // Engine threads read the sources without locks, so they exist before the engine runs.
    BuiltInModulationSources::getInstance();
    ChannelModulationSources::getInstance();
    Modulation::install();
    ContextManager::getInstance().addContext (this);

    try
    {
        // Preloaded banks and start caches land in the block, so it exists before the banks are found.
        if (options.sampleMemoryMiB < 0 || options.sampleMemoryMiB >= 2048)
            throw std::invalid_argument ("sample memory must be 0 to 2047 MiB");
        if (options.sampleMemoryMiB > 0 && ! sampleMemoryPool.create (std::size_t (options.sampleMemoryMiB) << 20))
            throw std::runtime_error ("cannot reserve " + std::to_string (options.sampleMemoryMiB) + " MiB of sample memory");

        sampleBankManager = std::make_unique<SampleBankManager> (*this);
        sampleBankManager->Initialize();
        backgroundLoader = std::make_unique<BackgroundLoader> (*this);
        dynamicObjectPoolManager = std::make_unique<DynamicObjectPoolManager> (*this, *backgroundLoader);
        server = std::make_unique<QztServer> (*this);
        server->addServerListener (&midiCiDeviceManager);
        midiCiSubscriptionManager = std::make_unique<Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager> (*this);
        streamingManager = std::make_unique<StreamingManager> (SynthLimits::getMaxNumStreamingBuffers());
        waveSequencerStatePool = std::make_unique<WaveSequencerStatePool> (midiSyncManager, [this] { return hvtOwner.getPeriodCount(); });
        mixerSlotTable = std::make_unique<MixerSlotTable>();
        mixer = std::make_unique<Mixer> (*this);
        meterSources.context = this;
        progressManager = std::make_unique<ProgressManager>();
        server->addChild (progressManager.get());
        scaleLibrary = std::make_unique<ScaleLibrary>();
        timers = std::make_unique<SharedTimerThreadManager> (&getEditTransactionFifo());
        hvtManager = std::make_unique<HvtManager> (hvtOwner, *this, *timers, sampleBankManager.get(),
                                                   SynthLimits::getMaxNumPerformanceTracks());
        performanceSelect = std::make_unique<PerformanceSelect> (*this, "Current Performance");
        server->addChild (performanceSelect.get());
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
    midiCiSubscriptionManager.reset();
    server->removeServerListener (&midiCiDeviceManager);

    // Ticks take the object-tree lock: the meters stop before it is held.
    if (meters != nullptr)
    {
        streamingManager->removeListener (&meters->getDiskThroughput());
        meters->stopTimers();
    }
    // Its timer takes the tree lock too.
    hvtManager->stopTimer();

    {
        // No service method may read the tree while the server and its objects go.
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        // The slots and the selector let go of the performances before they go.
        hvtManager.reset();
        performanceSelect.reset();
        defaultPerformance.reset();
        server.reset();
        meters.reset();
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
        mixerCore = std::make_unique<MixerCore> (*mixerSlotTable, *effectSlotManager);
    }

    engine = std::make_unique<Engine> (*this, *timers);
    renderer = std::make_unique<EngineRenderer> (*engine, *mixerCore);
    audioThreadManager = std::make_unique<AudioThreadManager> (*engine, *renderer, multiThreaded, &getAudioThreadRegistry());
    const bool started = engine->start (options);
    performanceSelect->setTaskQueue (&engine->getTaskQueue());
    audioThreadManager->initialiseBarriers();
    // Clients' events enter as the input of the engine's "Event Manager" device.
    eventManager.setReceiver ([input = engine->getEventManagerInput()] (const std::uint8_t* bytes, std::size_t length, std::int64_t) {
        if (input != nullptr)
            input->handleIncomingMidiMessage (input, MidiMessage (bytes, static_cast<std::int32_t> (length)), 0);
    });
    return started;
}

void Context::stopEngine()
{
    if (engine == nullptr)
        return;

    eventManager.setReceiver ({});
    performanceSelect->setTaskQueue (nullptr);
    audioThreadManager->stop();
    engine->stop();
    audioThreadManager.reset();
    renderer.reset();
    engine.reset();
}

SystemMeters& Context::addMeters()
{
    if (meters == nullptr)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        meters = std::make_unique<SystemMeters> (*timers, meterSources);
        server->addChild (meters.get());
        streamingManager->addListener (&meters->getDiskThroughput());
    }
    return *meters;
}

std::string Context::getCollectionsPath()
{
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr ? fileSystem->getCollectionsPath() : std::string();
}

std::int32_t Context::MeterSources::getNumMixerChannelsInUse() const
{
    auto* mixer = context != nullptr ? context->getMixer() : nullptr;
    return mixer != nullptr ? mixer->getNumSlotsInUse() : 0;
}

std::int32_t Context::MeterSources::getNumStreamingBuffersInUse() const
{
    return context != nullptr && context->streamingManager != nullptr ? context->streamingManager->getActiveCount() : 0;
}

Performance& Context::getDefaultPerformance()
{
    RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
    if (defaultPerformance == nullptr)
    {
        defaultPerformance = std::make_unique<Performance> ("Object", *this);
        defaultPerformance->loadDefaultSettings();
    }
    return *defaultPerformance;
}

std::int32_t Context::HvtOwner::getPeriodCount() const
{
    auto* manager = context.getAudioThreadManager();
    return manager != nullptr ? manager->getPeriodCount() : 0;
}

std::int32_t Context::HvtOwner::getHoldTimeTicks() const
{
    auto* engine = context.engine.get();
    auto* preferences = engine != nullptr ? engine->getSystemPreferences() : nullptr;
    return preferences != nullptr ? preferences->getHvtHoldTicks() : HvtStateMachine::holdTimeToTicks (10);
}

void Context::HvtOwner::addReleasing (const CostVector& costs, std::int32_t, std::int32_t, std::int32_t)
{
    // The slot allocators' counts of slots being given back join with their issues.
    auto* engine = context.engine.get();
    if (auto* ledger = engine != nullptr ? engine->getSystemCost() : nullptr)
        ledger->addReleasingCosts (costs);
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
