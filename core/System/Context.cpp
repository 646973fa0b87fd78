#include "System/Context.h"

#include "API/ZeroMQ/ZmqContext.h"
#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/DatabaseUuidSelectorParameterDescriptor.h"
#include "Database/SoundListItemParameterDescriptor.h"
#include "Catalogue/DescriptorCatalogue.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "File/FileSystem.h"
#include "SampleBank/Legacy/InstrumentLegacyTransferHost.h"
#include "SampleBank/Legacy/PcmSampleLegacyServer.h"
#include "Library/SoundLibrary.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ChannelModulationSources.h"
#include "Modulation/ControlChangeDescriptorTable.h"
#include "Modulation/Modulation.h"
#include "Object/CurrentObjectMap.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgressManager.h"
#include "Performance/ProgressRelay.h"
#include "Performance/ScaleLibrary.h"
#include "Sequencing/Arpeggiator/ArpEventPool.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Server/QztServer.h"
#include "Storage/CollectionFileCacheManager.h"
#include "Storage/DefaultsManager.h"
#include "rpcz/service.h"
#include "System/SystemPreferences.h"
#include "Thread/CpuInfo.h"
#include "Thread/DeletedAtShutdown.h"
#include "Voice/VoiceAllocatorRegistry.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <stdexcept>
#include <string>

namespace Corvane
{
namespace
{
// The pool manages its block with 32-bit sizes.
constexpr std::int32_t maxSampleMemoryMiB = 2047;
// How long a load short of memory waits for the performances it cut to end.
constexpr std::int32_t memoryReclaimWaitMs = 200;
} // namespace

Context::Context() : Context (Options {})
{
}

Context::Context (const Options& rootOptions) : options (rootOptions)
{
    try
    {
        build();
    }
    catch (...)
    {
        // What was built goes in the teardown's order, and the root leaves the manager's list.
        tearDown();
        throw;
    }
}

Context::~Context()
{
    tearDown();
}

void Context::createProcessWideObjects()
{
    try
    {
        // The catalogue's descriptors are numbered before any server thread runs, in a stable order.
        DescriptorCatalogue::build();

        if (options.cpuRate > 0.0)
            CpuInfo::getInstance().initialise (static_cast<double> (static_cast<std::int64_t> (options.cpuRate)), options.cpuCount);

        // The root serves the folder it was given or none: never another library.
        if (! options.dataRootFolder.empty()
            && ! FileSystem::getInstance()->initialise (options.dataRootFolder, options.fileSystemOption, FileSystem::RootChoice::givenOnly))
            throw std::runtime_error ("cannot prepare the data folder " + options.dataRootFolder);

        // The sound library opens below the data root; a database that cannot be opened ends the start.
        if (! options.dataRootFolder.empty())
        {
            std::string error;
            if (! SoundLibrary::getInstance()->open (FileSystem::getInstance()->getRootPath(), this, &error))
                throw std::runtime_error (error);
        }
        // The defaults files are read once, before anything loads its defaults.
        DefaultsManager::getInstance()->scanDefaultsFolders();
        CurrentObjectMap::getInstance();
        // The effect types that "Effect Type" offers are the registry's from here on.
        EffectAlgorithmManager::getInstance();
        VoiceModelManager::getInstance();

        if (auto* product = ProductBase::getInstance())
            product->initialiseSingletons();

        API::ZmqContext::get();
        ChannelValuesPrototype::getInstance();
        // Engine threads read the sources without locks, so they exist before the engine runs.
        ChannelModulationSources::getInstance();
        CollectionFileCacheManager::getInstance();
        ControlChangeDescriptorTable::getInstance();
        BuiltInModulationSources::getInstance();
        Modulation::install();
        DatabaseSelectorParameterDescriptor::createDatabaseSelectors();
        DatabaseUuidSelectorParameterDescriptor::createDatabaseUuidSelectors();
        SoundListItemParameterDescriptor::getInstance();
    }
    catch (...)
    {
        // No root owns what was made: it goes again.
        DeletedAtShutdown::deleteAll();
        throw;
    }
}

void Context::build()
{
    if (options.sampleMemoryMiB < 0 || options.sampleMemoryMiB > maxSampleMemoryMiB)
        throw std::invalid_argument ("sample memory must be 0 to " + std::to_string (maxSampleMemoryMiB) + " MiB");

    // Step 1 is the members' own initialisation.
    // 2. The process-wide objects (for the first root), then this root joins the list.
    ContextManager::getInstance().addContext (this);

    // 3. Preloaded banks and start caches land in the block, so it exists before the banks are found.
    sampleMemoryPool = std::make_unique<SampleMemoryPool>();
    if (options.sampleMemoryMiB > 0 && ! sampleMemoryPool->create (std::size_t (options.sampleMemoryMiB) << 20))
        throw std::runtime_error ("cannot reserve " + std::to_string (options.sampleMemoryMiB) + " MiB of sample memory");

    // 10, 11, ahead of 4: a bank found damaged is deleted at once, and its start caches leave the
    //    loader's queue and the idle list as they go, so both exist before the first bank does.
    backgroundLoader = std::make_unique<BackgroundLoader> (*this);
    dynamicObjectPoolManager = std::make_unique<DynamicObjectPoolManager> (*this, *backgroundLoader);

    // 4.
    sampleBankManager = std::make_unique<SampleBankManager> (*this);
    sampleBankManager->Initialize();

    // 5. The sound library takes its collections' sample memory from the banks now loaded.
    if (auto* library = SoundLibrary::getInstanceIfCreated(); library != nullptr && library->getDatabase() != nullptr)
        library->attachSampleBanks (*this);
    // 6. Every performance and every instrument track of both sounding slots may arpeggiate.
    arpEventPool = std::make_shared<ArpEventPool> (ArpEventPool::sizeFor (2 * (1 + SynthLimits::getMaxNumPerformanceTracks())));
    ArpEventPool::setProductPool (arpEventPool);

    // 7.
    counter = 0;

    // 8. The audio thread manager runs the engine's periods over the engine's renderer, so it is
    //    built with the engine by `startEngine`. 9. The edit FIFO set is the product context's.

    // 11 (rest).
    sampleCollectionEvictor = std::make_unique<SampleCollectionEvictor> (*dynamicObjectPoolManager);

    // 12. The effect pool's delay memory is allocated before any audio thread runs.
    effectSlotManager = std::make_unique<EffectSlotManager> (SynthLimits::getMaxNumPerformanceEffects());

    // 13 to 16.
    scaleLibrary = std::make_unique<ScaleLibrary> (this);
    midiDeviceManager = std::make_unique<MidiDeviceManager>();
    midiCiDeviceManager = std::make_unique<Midi::MidiCi::MIDI_CI_DeviceManager>();
    midiCiSubscriptionManager = std::make_unique<Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager> (*this);

    // 17, 18. The slot table and the buses with the mixer slot allocator, then the mixer block.
    mixerSlotTable = std::make_unique<MixerSlotTable>();
    mixer = std::make_unique<Mixer> (*this);
    mixerCore = std::make_unique<MixerCore> (*mixerSlotTable, *effectSlotManager);

    // 19.
    patchSlotManager = std::make_unique<PatchSlotManager> (SynthLimits::getMaxNumPatchesPerPerformance());

    // 20.
    performancePool = std::make_unique<PerformancePool> (*this, *backgroundLoader, *dynamicObjectPoolManager);
    sampleBankManager->addListener (performancePool.get());

    // 21.
    progressManager = std::make_unique<ProgressManager>();
    progressRelay = std::make_unique<ProgressRelay> (*this);

    // 22. The step event pool comes with the step generators' issue.

    // 36, built here: the timer thread (23) installs performances that read the sync manager,
    //    and only what exists before that thread starts is safely seen by it.
    midiSyncManager = std::make_unique<MidiSyncManager>();

    // 23.
    timers = std::make_unique<SharedTimerThreadManager> (&getEditTransactionFifo());

    // 24.
    hvtManager = std::make_unique<HvtManager> (hvtOwner, *this, *timers, sampleBankManager.get(), SynthLimits::getMaxNumPerformanceTracks());
    hvtManager->setPatchSlots (patchSlotManager.get());
    // An urgent or immediate load short of memory tries once more after the held performances
    // stop. The loader cuts their machines on the engine side, which never waits for the
    // object-tree lock; their slots are then freed on the loading thread under that lock: an
    // immediate load holds it already, so the manager's timer could not free them before the retry.
    backgroundLoader->setMemoryReleaser ([manager = hvtManager.get()] { return manager->stopAllRegistered(); },
                                         [this, manager = hvtManager.get()] {
                                             const RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
                                             manager->releaseEndedSlots (memoryReclaimWaitMs);
                                         });

    // 25.
    streamingManager = std::make_unique<StreamingManager> (SynthLimits::getMaxNumStreamingBuffers());
    // 26. The synchronous call queue is the product context's. 27. The timbre voice allocators'
    //    registry, with room for two performances' tracks.
    voiceAllocatorRegistry = std::make_unique<VoiceAllocatorRegistry> (&getSynchronousCallQueue(), 2 * SynthLimits::getMaxNumPerformanceTracks());
    // 28.
    vectorEGPool = std::make_unique<VectorEGPool> (SynthLimits::getMaxNumVoices(), SynthLimits::getMaxNumVoices(),
                                                   &RhythmicStepGenerator::getRandomStepOrders());
    // 29, 30. The start records and the voice pool; the engine's ledger and balancer join at its start.
    voiceStartInfoPool = std::make_unique<VoiceStartInfoPool> (2 * SynthLimits::getMaxNumVoices());
    voicePool = std::make_unique<VoicePool> (SynthLimits::getMaxNumVoices(),
                                             VoicePoolServices { &voiceStampCounter, nullptr, nullptr, streamingManager.get(), voiceStartInfoPool.get(), hvtManager.get() });

    // 32.
    meterSources.context = this;
    meterSources.threads = &getAudioThreadRegistry();
    if (options.port != 0)
    {
        meters = std::make_unique<SystemMeters> (*timers, meterSources, this);
        streamingManager->addListener (&meters->getDiskThroughput());
        midiSyncIndicators.tempoLedChanged = [shown = meters.get()] (bool lit) { shown->showTempoLed (lit); };
    }

    // 33.
    trackStateTable = std::make_unique<TrackStateTable> (SynthLimits::getMaxNumPerformanceTracks());

    // 34. The server, with its first children.
    server = std::make_unique<QztServer> (*this);
    server->setListenAddress (options.listenAddress);
    legacyPort = options.legacyPort;
    legacyAddress = options.listenAddress;
    performanceSelect = std::make_unique<PerformanceSelect> (*this, "Current Performance");
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        if (meters != nullptr)
            server->addChild (meters.get());
        server->addChild (progressManager.get());
        server->addChild (performanceSelect.get());
    }

    // 35. The engine is built by its start (`startEngine`), which each start builds anew.

    // 36. The wave-sequencer states (31) read the sync manager's clock, so they follow it.
    waveSequencerStatePool = std::make_unique<WaveSequencerStatePool> (*midiSyncManager, [this] { return hvtOwner.getPeriodCount(); });

    // 37, 38.
    if (auto* product = ProductBase::getInstance())
        product->contextCreated (*this);
    VoiceModelManager::getInstance().initialiseVoiceModels (*this);

    // 39, 40.
    if (options.startsEngine)
    {
        Engine::StartOptions start;
        start.server = server.get();
        start.port = options.port;
        start.startServer = options.startFlag && options.port != 0;
        if (auto* product = ProductBase::getInstance())
            start.usesPreferencesFile = product->usesSettingsFiles();
        start.panelOption = options.engineOption;
        startEngine (start, options.multiThreaded);
    }

    // 41. The listener list ignores a second registration.
    server->addServerListener (midiCiDeviceManager.get());

    // 42.
    ready.store (true);
}

void Context::tearDown()
{
    // 1. (2, the sync manager, goes once its last reader is gone: see below.)
    ready.store (false);
    // A client whose work the stop cuts short then takes it for the connection's loss.
    if (server != nullptr)
        server->beginStopping();
    // Library work and folder walks running for clients end now rather than holding up every
    // step below.
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->abandonRunningWork();
    if (auto* files = FileSystem::getInstance())
        files->abandonWalks();

    // 3. No caller stays blocked on the queue.
    getSynchronousCallQueue().shutdown();

    // 4. The engine stops the server it started; one started by hand stops here too.
    stopEngine();
    if (server != nullptr)
    {
        server->stop();
        if (midiCiDeviceManager != nullptr)
            server->removeServerListener (midiCiDeviceManager.get());
    }

    // Ticks and the sound transitions' timer take the object-tree lock: they stop before it is held.
    if (meters != nullptr)
    {
        if (streamingManager != nullptr)
            streamingManager->removeListener (&meters->getDiskThroughput());
        meters->stopTimers();
        // The engine has stopped: no tick tells the LED any more.
        midiSyncIndicators.tempoLedChanged = nullptr;
    }
    if (hvtManager != nullptr)
        hvtManager->stopTimer();

    // 5, 6. The meters and the progress folder are children of the server: they go with it
    //    under the lock (step 8). Performances give their mixer channels, effect and patch slots
    //    back as they go, so the mixer, its block and the slot managers outlive the tree.
    trackStateTable.reset();
    midiDeviceManager.reset();

    // Meter callbacks walk up through their owners and then wait for the tree lock: none may run
    // while the tree goes under that lock.
    if (timers != nullptr)
        timers->stop();

    // The relay's thread changes the progress folder under the tree lock: it ends before the folder goes.
    progressRelay.reset();

    // No load may still run when the performances go; released ones keep their edits now.
    if (performancePool != nullptr)
        performancePool->setShuttingDown();
    if (backgroundLoader != nullptr)
    {
        backgroundLoader->stop();
        backgroundLoader->setMemoryReleaser (nullptr); // the sound-transition manager goes first
    }

    {
        // 8. No service method may read the tree while the server and its objects go.
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        // The slots and the selector let go of the performances before they go.
        hvtManager.reset();
        performanceSelect.reset();
        if (sampleBankManager != nullptr && performancePool != nullptr)
            sampleBankManager->removeListener (performancePool.get());
        performancePool.reset();
        server.reset();
        meters.reset();
        progressManager.reset();
        productObjectA.reset();
        productObjectB.reset();
        productObjectC.reset();
    }

    // 5 to 7, what the tree used.
    mixerCore.reset();
    effectSlotManager.reset();
    mixer.reset();
    patchSlotManager.reset();
    scaleLibrary.reset();
    // 7. The timbres of the performances gave their clusters back to the pool as they went; the
    //    pools go before the process-wide voice models they were sized for.
    voicePool.reset();
    voiceStartInfoPool.reset();
    vectorEGPool.reset();
    waveSequencerStatePool.reset();
    // 2. The engine's periods, the timer's installs, the performances and the wave-sequencer
    //    states read the sync manager; all of them are gone now.
    midiSyncManager.reset();
    streamingManager.reset();

    // 8 (rest). Start caches go back to the pool before it goes; no loader may still be filling one.
    if (backgroundLoader != nullptr)
        backgroundLoader->stop();
    sampleCollectionEvictor.reset();
    sampleBankManager.reset();
    dynamicObjectPoolManager.reset();
    // Arpeggiators still alive keep the pool; later ones no longer borrow from it.
    if (arpEventPool != nullptr && ArpEventPool::getProductPool() == arpEventPool)
        ArpEventPool::setProductPool (nullptr);
    arpEventPool.reset();
    backgroundLoader.reset();

    // 9, 10.
    midiCiSubscriptionManager.reset();
    midiCiDeviceManager.reset();
    sampleMemoryPool.reset();
    timers.reset();
    mixerSlotTable.reset();

    // The sound library no longer asks this root about its collections.
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->forgetRoot (this);

    // 11. The last root ends the process-wide objects.
    ContextManager::getInstance().removeContext (this);
}

bool Context::startEngine (const Engine::StartOptions& startOptions, bool multiThreaded)
{
    if (engine != nullptr)
        return true;

    engine = std::make_unique<Engine> (*this, *timers);
    runningEngine.store (engine.get());
    renderer = std::make_unique<EngineRenderer> (*engine, *mixerCore);
    audioThreadManager = std::make_unique<AudioThreadManager> (*engine, *renderer, multiThreaded, &getAudioThreadRegistry());
    audioThreadManager->setStreamingManager (streamingManager.get());
    const bool started = engine->start (startOptions);
    voicePool->setEngine (engine->getSystemCost(), &audioThreadManager->getLoadBalancer());
    performanceSelect->setTaskQueue (&engine->getTaskQueue());
    audioThreadManager->initialiseBarriers();
    // Clients' events enter as the input of the engine's "Event Manager" device.
    eventManager.setReceiver ([input = engine->getEventManagerInput()] (const std::uint8_t* bytes, std::size_t length, std::int64_t) {
        if (input != nullptr)
            input->handleIncomingMidiMessage (input, MidiMessage (bytes, static_cast<std::int32_t> (length)), 0);
    });
    return started;
}

bool Context::writeGlobalSettings()
{
    return engine == nullptr || engine->writeSettings();
}

void Context::stopEngine()
{
    if (engine == nullptr)
        return;

    eventManager.setReceiver ({});
    if (performanceSelect != nullptr)
        performanceSelect->setTaskQueue (nullptr);
    audioThreadManager->stop();
    engine->stop();
    voicePool->setEngine (nullptr, nullptr);
    audioThreadManager.reset();
    // A later start registers its own threads; these are gone.
    getAudioThreadRegistry().forgetThreads();
    renderer.reset();
    runningEngine.store (nullptr);
    engine.reset();
}

std::int32_t Context::getGlobalMidiChannel() const noexcept
{
    auto* preferences = engine != nullptr ? engine->getSystemPreferences() : nullptr;
    return preferences != nullptr ? preferences->globalChannel.getStoredValue() : 0;
}

void Context::setProductObjectA (std::unique_ptr<ServerObject> object)
{
    productObjectA = std::move (object);
}

void Context::setProductObjectB (std::unique_ptr<ServerObject> object)
{
    productObjectB = std::move (object);
}

void Context::setProductObjectC (std::unique_ptr<ServerObject> object)
{
    productObjectC = std::move (object);
}

bool Context::isSampleBankPcmScrambled (const Uuid& bankUuid)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr ? product->appliesBankStartValue (bankUuid) : SampleBankOwner::isSampleBankPcmScrambled (bankUuid);
}

bool Context::mayStartCacheStayResident (const SampleStartCache& cache, bool force)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr ? product->keepsUnusedSampleStarts (cache, force) : SampleBankOwner::mayStartCacheStayResident (cache, force);
}

std::string Context::getCollectionsPath()
{
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr ? fileSystem->getCollectionsPath() : std::string();
}

bool Context::supportsSamplePreload()
{
    auto* product = ProductBase::getInstance();
    return product == nullptr || product->usesSamplePrecache (*this);
}

std::int64_t Context::MeterSources::getPcmMemorySize() const
{
    return context->sampleMemoryPool != nullptr ? context->sampleMemoryPool->getCapacity() : 0;
}

std::int64_t Context::MeterSources::getUsedPcmMemory() const
{
    const auto* pool = context->sampleMemoryPool.get();
    return pool != nullptr && pool->hasBlock() ? pool->getCapacity() - pool->getFreeBytes() : 0;
}

std::int32_t Context::MeterSources::getNumEffectSlotsInUse() const
{
    auto* slots = context->getEffectSlotManager();
    return slots != nullptr ? slots->getNumUsed() : 0;
}

std::int32_t Context::MeterSources::getNumPatchSlotsInUse() const
{
    auto* slots = context->patchSlotManager.get();
    return slots != nullptr ? slots->getNumUsed() : 0;
}

std::int32_t Context::MeterSources::getNumMixerChannelsInUse() const
{
    auto* mixer = context->getMixer();
    return mixer != nullptr ? mixer->getNumSlotsInUse() : 0;
}

std::int32_t Context::MeterSources::getNumStreamingBuffersInUse() const
{
    return context != nullptr && context->streamingManager != nullptr ? context->streamingManager->getActiveCount() : 0;
}

// The pool's counters are the engine thread's; a meter may read one update late.
std::int32_t Context::MeterSources::getNumVoicesInUse() const
{
    auto* pool = context != nullptr ? context->voicePool.get() : nullptr;
    return pool != nullptr ? pool->getNumVoices() - pool->getVoiceUsage().size (VoicePool::freeList) : 0;
}

std::int32_t Context::MeterSources::getEquivalentVoiceCount() const
{
    // Each started voice counts with its start record's weight (1 unless the model says otherwise).
    auto* pool = context != nullptr ? context->voicePool.get() : nullptr;
    return pool != nullptr ? pool->getStartedVoiceWeight() : 0;
}

std::int32_t Context::MeterSources::getNumVoiceVectorsInUse() const
{
    auto* pool = context != nullptr ? context->voicePool.get() : nullptr;
    return pool != nullptr ? pool->getVectorsInUse() : 0;
}

bool Context::MeterSources::isPatchSlotInUse (std::int32_t slot) const
{
    auto* slots = context != nullptr ? context->patchSlotManager.get() : nullptr;
    return slots != nullptr && slots->isSlotInUse (slot);
}

std::int32_t Context::MeterSources::getThreadBeforeVoices (std::int32_t slot) const
{
    auto* slots = context != nullptr ? context->patchSlotManager.get() : nullptr;
    return slots != nullptr && slot >= 0 && slot < slots->numSlots ? slots->getSlotRecord (slot).synthesisThread.load() : -1;
}

std::int32_t Context::MeterSources::getThreadAfterVoices (std::int32_t slot) const
{
    auto* slots = context != nullptr ? context->patchSlotManager.get() : nullptr;
    return slots != nullptr && slot >= 0 && slot < slots->numSlots ? slots->getSlotRecord (slot).processingThread.load() : -1;
}

bool Context::MeterSources::isVoiceVectorActive (std::int32_t vector) const
{
    auto* pool = context != nullptr ? context->voicePool.get() : nullptr;
    return pool != nullptr && vector >= 0 && vector < pool->getNumVectors() && pool->getVector (vector).isActive();
}

std::int32_t Context::MeterSources::getVoiceVectorThread (std::int32_t vector) const
{
    auto* pool = context != nullptr ? context->voicePool.get() : nullptr;
    return pool != nullptr && vector >= 0 && vector < pool->getNumVectors() ? pool->getVector (vector).getThread() : -1;
}

std::int32_t Context::MeterSources::getCurrentTempo() const
{
    return context->midiSyncIndicators.currentTempo.load();
}

bool Context::MeterSources::isSilent() const
{
    // The engine's period wakes resting meters once a voice sounds (`Engine::wakeRestingTimersIfBusy`).
    const auto* pool = context->voicePool.get();
    return threads != nullptr && threads->isClocked() && pool != nullptr && pool->isSilent();
}

DynamicObjectPoolBase* Context::findPerformancePool() { return performancePool.get(); }

std::unique_ptr<rpcz::service> Context::createProductService (Server& forServer)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr ? product->createProductService (forServer) : nullptr;
}

bool Context::openLegacySampleServer()
{
    legacyServerError.clear();
    if (legacyPort < 0 || legacySampleServer != nullptr)
        return true;
    legacyTransferHost = std::make_unique<InstrumentLegacyTransferHost> (*this);
    // A transfer cut off by a kill left rows of a bank that was never saved.
    legacyTransferHost->removeUnsavedBanks();
    legacySampleServer = std::make_unique<PcmSampleLegacyServer> (*legacyTransferHost);
    // The protocol carries no credentials: the service listens only where the object server does.
    const auto address = legacyAddress.empty() || legacyAddress == "*" ? std::string ("0.0.0.0") : legacyAddress;
    if (legacySampleServer->open (legacyPort, address))
        return true;
    legacyServerError = legacySampleServer->getOpenError();
    legacySampleServer.reset();
    legacyTransferHost.reset();
    return false;
}

void Context::closeLegacySampleServer()
{
    legacySampleServer.reset();
    legacyTransferHost.reset();
}

bool Context::hasLivePerformance() { return liveModulation.findLivePerformance() != nullptr; }

float Context::getSoundingControlPosition (Object& object) { return liveModulation.getControlPosition (object); }

float Context::getSoundingSourceValue (Object& object, std::int32_t sourceId) { return liveModulation.getSourceValue (object, sourceId); }

Performance& Context::getDefaultPerformance()
{
    RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
    auto* performance = performancePool->acquirePerformance (0, BackgroundLoader::loadNow);
    if (performance == nullptr)
        throw std::runtime_error ("no performance for row 0");
    // The pool keeps it (it has no limit by default).
    performance->releaseUse();
    return *performance;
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

void Context::HvtOwner::performanceChanged (HvtManager::Occupant* previous, HvtManager::Occupant& current)
{
    auto* product = ProductBase::getInstance();
    auto* left = dynamic_cast<Performance*> (previous);
    auto* takingOver = dynamic_cast<Performance*> (&current);
    if (product != nullptr && left != nullptr && takingOver != nullptr && left != takingOver)
        product->transferSustain (*left, *takingOver);
}

bool Context::HvtOwner::isSilent() const { return context.voicePool == nullptr || context.voicePool->isSilent(); }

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

bool Context::isOwnAudioThread() const
{
    return ready.load() && const_cast<Context*> (this)->getAudioThreadRegistry().isEngineThread();
}

void Context::prepareProductForShutdown()
{
    if (auto* product = ProductBase::getInstance())
        product->prepareForShutdown();
}
} // namespace Corvane
