/*
 * Brings the instrument's engine up and down, drives the control work of each audio period and
 * keeps the settings on disk. Starting finds the shared managers through the context, builds
 * preferences, MIDI, product objects and server in dependency order, and launches the background
 * threads last; stopping undoes this while other threads may still be calling in. In between, the
 * period thread calls the period method, which steps transitions, voices, performances and the
 * control tick. Slow work such as sample loading goes to a task queue served by one background
 * thread. The object tree lock guards what clients can see or edit, and atomics guard the pointers
 * that MIDI and period threads read.
 */
#include "Engine/Engine.h"

#include "Engine/SharedTimerThreadManager.h"
#include "Engine/HvtManager.h"
#include "Engine/PatchSlotManager.h"
#include "Engine/LoadBalancer.h"
#include "Engine/MidiCurves.h"
#include "Engine/VoiceStealingMeter.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "MIDI/MidiCiMessageHandler.h"
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"
#include "MIDI/MidiSyncManager.h"
#include "Mixer/MainOutputBase.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ParameterSmoother.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/SynchronousCallQueue.h"
#include "Performance/MidiHook.h"
#include "Performance/GlobalProgressItem.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "Performance/ProductPanel.h"
#include "Performance/ProgramPatchBase.h"
#include "SampleBank/SampleBankManager.h"
#include "Sequencing/DynamicArpeggiator.h"
#include "Server/Server.h"
#include "Storage/ObjectFile.h"
#include "System/Context.h"
#include "System/SystemMeters.h"
#include "System/SystemPreferences.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoiceAllocatorRegistry.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoicePool.h"

#include <Poco/Path.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>

namespace Corvane
{
namespace
{
constexpr std::int32_t stopTimeoutMs = 5000;
constexpr std::int32_t queueShutdownMs = 10000;
// A setting's change is written this long after it asks for a write, not at once.
constexpr std::int32_t settingsWriteDelayMs = 1000;
const char* const preferencesFileName = "Corvane.preferences";
const char* const factoryFolderName = "FACTORY";

// Without `makeDirectory` the folder's last part would count as a file name and be replaced:
// "/data/inner" with "a.settings" would give "/data/a.settings" instead of
// "/data/inner/a.settings".
std::string joinPath (const std::string& folder, const std::string& name)
{
    Poco::Path path (folder);
    path.makeDirectory();
    path.setFileName (name);
    return path.toString();
}
} // namespace

//==============================================================================
Engine::BackgroundTaskThread::BackgroundTaskThread (TaskQueue& taskQueue)
    : Thread ("Engine BG Task"), queue (taskQueue)
{
}

// The thread must have left `run` before its members go, as the loop uses the queue reference.
Engine::BackgroundTaskThread::~BackgroundTaskThread()
{
    stopThread (stopTimeoutMs);
}

void Engine::BackgroundTaskThread::run()
{
    // One failing task (a library read while a rebuild replaces the table) must not leave every
    // later one, and the stop that waits for them, without a worker.
    while (! threadShouldExit())
    {
        try
        {
            // The wait is bounded, so an idle thread still comes back to test its exit flag.
            if (queue.waitForWork (1000))
                queue.runOne();
        }
        catch (const std::exception& error)
        {
            std::cerr << "Engine BG Task: a task failed: " << error.what() << '\n';
        }
        catch (...)
        {
            std::cerr << "Engine BG Task: a task failed\n";
        }
    }
}

//==============================================================================
Engine::GlobalSettingsWriteTimer::GlobalSettingsWriteTimer (Engine& owner, SharedTimerThreadManager& timerManager)
    : engine (owner), timers (timerManager)
{
}

Engine::GlobalSettingsWriteTimer::~GlobalSettingsWriteTimer()
{
    timers.stopTimer (*this, true);
}

// One write for each time the timer is started: the callback stops its own timer, and the next
// changed setting starts it again through `scheduleSettingsWrite`.
void Engine::GlobalSettingsWriteTimer::timerCallback()
{
    engine.writeSettings();
    timers.stopTimer (*this, false);
}

//==============================================================================
/** Hears the sound library's collections added at run time; its other calls mean nothing to the engine. */
class Engine::LibraryListener : public SoundLibraryBase::Listener
{
public:
    explicit LibraryListener (Engine& owner) : engine (owner) {}

    void sampleCollectionAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections) override
    {
        // Runs on whatever thread changed the library, so the engine only sums sizes there and
        // posts the load.
        engine.sampleCollectionsAdded (library, collections);
    }

private:
    Engine& engine;
};

//==============================================================================
Engine::Engine (ProductContext& owner, SharedTimerThreadManager& timerManager)
    : EngineBase (owner), timers (timerManager),
      highPriorityPool ("High Priority", 6, 3, 500, &owner.getEditTransactionFifo()),
      settingsWriteTimer (std::make_unique<GlobalSettingsWriteTimer> (*this, timerManager))
{
}

// A stopped engine is left alone; a running one goes through the full stop, settings write
// included.
Engine::~Engine()
{
    if (started.load())
        stop();
}

void Engine::sampleCollectionsAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections)
{
    const auto table = library.getSampleCollections();
    std::uint64_t total = 0;
    std::vector<Uuid> ids;
    for (const auto& [id, name] : collections)
    {
        ids.push_back (id);
        // The size comes from the library's table, not from the caller's map, which holds names
        // only. An id missing from the table adds 0 but stays in the list: with one collection of
        // 30 bytes and one unknown, the total is 30 and both ids are loaded.
        if (const auto found = table.find (id); found != table.end())
            total += found->second.ramSizeBytes;
    }
    // Nothing to hold in memory, so no task and no progress display.
    if (total == 0)
        return;
    // The library tells its listeners after its write, perhaps with the tree lock held: the load
    // runs on the background-task thread, never in place.
    taskQueue.post ([this, ids, total] { loadSoundData (ids, total); }, false);
}

// Runs as a background task. The tree lock is held only to show the progress item and to finish;
// the load between them runs without it, so clients can go on editing while samples are read.
void Engine::loadSoundData (const std::vector<Uuid>& collections, std::uint64_t totalSize)
{
    if (systemRoot == nullptr)
        return;
    std::unique_ptr<GlobalProgressItem> progress;
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        // The item counts in signed 64 bits, so a larger total is cut to the greatest signed value
        // instead of turning negative.
        progress = std::make_unique<GlobalProgressItem> (*systemRoot, "Loading Sound Data",
                                                         static_cast<std::int64_t> (std::min<std::uint64_t> (totalSize, std::numeric_limits<std::int64_t>::max())));
    }

    // The first collection that answers false ends the loop; the steps after it still run, so the
    // progress item goes away.
    if (auto* banks = systemRoot->getSampleBankManager())
        for (const auto& collection : collections)
            if (! banks->loadSoundData (collection, progress.get(), &preloadCancelled))
                break;

    RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
    // Once the engine stops, the performances are released and no period runs to detach them.
    if (hvtManager != nullptr && ! preloadCancelled.load())
        hvtManager->runWithSampleDataDetached ([] {}, [] { return true; });
    // Reset by hand because the lock, declared later, would be released first at the end of the
    // function, and the item would then leave the tree unguarded.
    progress.reset();
}

// Answers true or throws, never false. A failing step passes its exception on after the parts
// already built were taken down.
bool Engine::start (const StartOptions& startOptions)
{
    try
    {
        startSteps (startOptions);
    }
    catch (...)
    {
        // What the failed step left running stops as at a stop, so the engine can go; the
        // preferences are not written, since they may not have been read.
        startFailed = true;
        // `stop` returns at once unless this flag is set, and `startSteps` sets it only at its
        // very end.
        started.store (true);
        stop();
        startFailed = false;
        throw;
    }
    return true;
}

// Builds everything in an order where each step finds what it needs. Any step may throw, and
// `stop` then has to cope with members that are still null, which is why it tests them. A member
// added here needs the same care there.
void Engine::startSteps (const StartOptions& startOptions)
{
    options = startOptions;
    // A context that is not a `Context` gives null here. The manager pointers then stay null too,
    // and the later steps and the period skip what they would have served.
    systemRoot = dynamic_cast<Context*> (&getContext());
    hvtManager = systemRoot != nullptr ? &systemRoot->getHvtManager() : nullptr;
    voicePool = systemRoot != nullptr ? &systemRoot->getVoicePool() : nullptr;
    effectSlots = systemRoot != nullptr ? systemRoot->getEffectSlotManager() : nullptr;
    voiceAllocators = systemRoot != nullptr ? &systemRoot->getVoiceAllocatorRegistry() : nullptr;
    voiceStamp = systemRoot != nullptr ? &systemRoot->getVoiceStampCounter() : nullptr;
    restingTimersWakeQueued.store (false); // a wake an earlier start queued ran, or never will
    // Voices stolen before this start were counted by an earlier engine.
    stolenVoicesSeen = systemRoot != nullptr ? systemRoot->getVoicePool().getVoicesStolen() : 0;

    // Made before the event processor, which keeps working with it by reference.
    systemCost = std::make_unique<SystemCost> (static_cast<SystemCost::Peers&> (*this));
    // Synchronous calls are served by the control tick at the end of every period.
    subrateEventProcessor = std::make_unique<SubrateEventProcessor> (*systemCost, *this, nullptr);
    // Made once and kept: a second start after a stop finds the state of the first and goes on
    // with it.
    if (auto* product = ProductBase::getInstance(); product != nullptr && productTickState == nullptr)
        productTickState = product->createTickState();

    systemPreferences = std::make_unique<SystemPreferences> (getContext(), this, timers);
    if (auto* library = SoundLibrary::getInstanceIfCreated(); library != nullptr && systemRoot != nullptr)
    {
        libraryListener = std::make_unique<LibraryListener> (*this);
        // From here on a collection added by a client reaches `sampleCollectionsAdded`. Its task
        // waits in the queue until the background thread exists.
        library->addListener (libraryListener.get());
    }
    systemPreferences->getDebugSettings().applyVoiceStealingSwitches();
    // Set before the file is read, which is harmless only because `readWithBackup` marks the
    // preferences as loading and `scheduleSettingsWrite` ignores changes meanwhile.
    systemPreferences->setChangeListener ([this] { scheduleSettingsWrite(); });

    if (options.usesPreferencesFile)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        readWithBackup (*systemPreferences, getPreferencesPath());
    }

    systemPreferences->getDebugSettings().enableProgress.setValue (Value::makeInt (1), ChangeType::direct);
    // The flag follows the setting's changes, and a setting that holds 1 already does not change.
    GlobalProgressItem::setReportingEnabled (true);

    // The host answers the input's questions about channel, curves and local control from the
    // preferences, so those have to exist by now.
    midiInput = std::make_unique<EngineMidiInput> (midiHost, timers);
    eventManagerInput = std::make_unique<MidiInputDevice> (timers, nullptr, "Event Manager", 0);
    midiInput->getExternalMidi().addInputDevice (eventManagerInput.get());
    // A change to one of these three settings calls `objectValueChanged` of the host, which makes
    // the input take its curves anew.
    for (auto* curveSetting : { static_cast<Object*> (&systemPreferences->velocityCurve), static_cast<Object*> (&systemPreferences->aftertouchCurve),
                                static_cast<Object*> (&systemPreferences->convertPosition) })
        curveSetting->addListener (&midiHost);
    // The file was read before the listeners were added, so the stored values are fetched once by
    // hand.
    midiInput->updateCurves();

    if (systemRoot != nullptr)
    {
        systemRoot->getMidiSyncManager().start (midiInput->getExternalMidi());
        systemRoot->getMidiSyncManager().setIndicators (&systemRoot->getMidiSyncIndicators());
        systemRoot->getMidiSyncManager().setClockSource (static_cast<MidiClockSource> (systemPreferences->midiClockSource.getStoredValue()));
        // Published after the clock source and the indicators are set, because `processPeriod`
        // starts ticking the manager as soon as it sees the pointer.
        syncManager.store (&systemRoot->getMidiSyncManager());
        if (auto* product = ProductBase::getInstance(); product != nullptr && systemRoot->getMixer() != nullptr)
            product->configureOutputBuses (*systemRoot->getMixer());
    }

    if (systemRoot != nullptr)
        systemRoot->getStreamingManager().numberBuffers();

    // The voice models' working memory of every voice vector and patch slot is reserved before
    // any period runs, so that starting a voice or a patch never allocates.
    if (systemRoot != nullptr)
    {
        systemRoot->getVoicePool().initialiseVectors();
        systemRoot->getPatchSlotManager().allocateProcessingBuffers (VoiceModelManager::getInstance());
    }

    // A product may give null, which leaves the engine without a main output.
    if (auto* product = ProductBase::getInstance())
        replaceMainOutput (product->createMainOutput (getContext()));

    // The preferences join the server's root after the main output, then the product's settings
    // (the product's own object unless the caller gave one).
    if (auto* product = ProductBase::getInstance(); product != nullptr && systemRoot != nullptr && options.productSettings == nullptr)
    {
        // The engine owns this object, while `options.productSettings` only points to it. `stop`
        // compares the two to tell its own object from one the caller gave.
        ownedProductSettings = product->createProductSettings (*systemRoot);
        options.productSettings = ownedProductSettings.get();
        if (ownedProductSettings != nullptr && options.productSettingsName.empty())
            options.productSettingsName = ownedProductSettings->getName();
    }
    if (options.server != nullptr)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        options.server->addChild (systemPreferences.get());
        if (ownedProductSettings != nullptr)
            options.server->addChild (ownedProductSettings.get());
    }

    if (auto* product = ProductBase::getInstance(); product != nullptr && systemRoot != nullptr)
    {
        // The hook is stored in an owning pointer first and then published through the atomic one,
        // which is what the MIDI threads read.
        midiHook = product->createMidiHook (*systemRoot);
        productMidiHandler.store (midiHook.get());
        // Needs the MIDI input made above, since `installPanel` does nothing without it.
        installPanel (product->createPanel (*systemRoot, options.panelOption));
        productMidiInput = product->createProductMidiInput (*systemRoot, options.panelOption);
        if (productMidiInput != nullptr)
        {
            // What the product's input plays is also sent out, as a keyboard's notes are.
            midiInput->getInternalMidi().addInputDevice (productMidiInput.get());
            productMidiInput->addListener (&midiInput->getExternalMidi().getTransmitListener());
        }
    }

    if (options.productSettings != nullptr && options.productSettings->isStorable())
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        // The defaults are loaded in two cases: the caller wants no files, or neither the file nor
        // its backup could be read. The order of the test matters, as the file must not be touched
        // in the first case.
        if (! options.usesPreferencesFile || ! readWithBackup (*options.productSettings, getProductSettingsPath()))
            options.productSettings->loadDefaultSettings();
    }

    if (auto* product = ProductBase::getInstance(); product != nullptr && systemRoot != nullptr)
    {
        product->engineStarted (*systemRoot);
        // Remembered so that `stop` sends `engineStopping` only to a product that finished
        // `engineStarted`, not after a start that failed earlier.
        productToldStarted = true;
    }

    // Sounds dropped into the library's auto-import folder are taken in once, before clients come,
    // and so are the rows of sample banks that a damaged database lost.
    if (auto* library = SoundLibrary::getInstanceIfCreated(); library != nullptr && systemRoot != nullptr)
    {
        library->takeBackLostCollections (systemRoot);
        library->runAutoImport (systemRoot, false);
    }

    // Comes after settings, panel and auto-import, so that the first client meets a filled tree.
    // The answer is not looked at: an engine whose server did not start still plays.
    if (options.startServer)
        restartServer (options.port);

    subrateEventProcessor->initialiseBudgets();
    setUpMidiCi();

    backgroundTaskThread = std::make_unique<BackgroundTaskThread> (taskQueue);
    backgroundTaskThread->startThread (5);
    // Published once the thread runs. The queue asks through `hasWorkerThread` and
    // `isOnWorkerThread`, which read this pointer.
    worker.store (backgroundTaskThread.get());
    // An earlier stop left the flag on. It is cleared before the preload is posted, or the new
    // preload would find itself cancelled.
    preloadCancelled.store (false);
    taskQueue.post ([this] { preloadProductData(); }, false);

    editTransactionThread = std::make_unique<EditTransactionThread> (getContext().getEditTransactionFifo());
    editTransactionThread->startThread (5);

    // Last on purpose: until here a failure is handled by `start`, which sets the flag itself.
    started.store (true);
}

// Takes the engine apart while other threads may still call in. The order is: refuse new work,
// release the performances, end the tasks, wait for MIDI calls under way, save, and only then
// destroy the objects those calls used. Moving a destruction upwards can leave a caller with a
// dangling pointer.
void Engine::stop()
{
    // The exchange lets exactly one caller through; a second stop, or one without a start, returns
    // here.
    if (! started.exchange (false))
        return;

    // Raised before anything is released: the MIDI entry points test it and turn away, and the
    // wait further down relies on that.
    setStopping (true);
    // Asks a running preload or sample load to end early, so that the queue's shutdown below is
    // not held up by it.
    preloadCancelled.store (true);
    if (libraryListener != nullptr)
    {
        // The library may outlive the engine, so the listener is taken off it before being
        // destroyed.
        if (auto* library = SoundLibrary::getInstanceIfCreated())
            library->removeListener (libraryListener.get());
        libraryListener.reset();
    }

    if (hvtManager != nullptr)
    {
        // No period serves the call queue any more: a caller that queued a call just before, and
        // holds the tree lock while it waits, is served here so that the lock comes free.
        getContext().getSynchronousCallQueue().callDirectly ([] {});
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        hvtManager->releaseAll();
    }

    if (productMidiInput != nullptr)
    {
        if (midiInput != nullptr)
        {
            // Both links into the MIDI input are cut while both ends still live.
            productMidiInput->removeListener (&midiInput->getExternalMidi().getTransmitListener());
            midiInput->getInternalMidi().removeInputDevice (productMidiInput.get());
        }
        productMidiInput.reset();
    }

    taskQueue.shutdown (queueShutdownMs);
    if (backgroundTaskThread != nullptr)
    {
        backgroundTaskThread->signalThreadShouldExit();
        // Wakes the thread if it waits for work, so that it sees the exit flag without sitting out
        // its wait.
        taskQueue.signal();
        backgroundTaskThread->stopThread (stopTimeoutMs);
        // Cleared before the thread object goes, since `isOnWorkerThread` follows this pointer.
        worker.store (nullptr);
        backgroundTaskThread.reset();
    }

    // A MIDI message may wait for a period that no longer comes: serve its call here.
    while (midiMessagesInFlight.load() > 0)
    {
        getContext().getSynchronousCallQueue().processPending();
        Thread::sleep (1);
    }

    // Lets the audio side finish a period that still uses the smoother's values.
    Thread::sleep (2);
    editTransactionThread.reset();

    if (hvtManager != nullptr)
        hvtManager->stopTimer();
    // Gone before the preferences are, because its callback writes them. From here on
    // `scheduleSettingsWrite` finds no timer and does nothing.
    settingsWriteTimer.reset();
    // Most often the timer's write saved these bytes already: a slow disk's syncs are not waited
    // for twice.
    if (! startFailed)
        writeSettings (SettingsWriter::Unchanged::passedBy);
    // Sends a last message, so it must come before the MIDI input is destroyed.
    invalidateMuid();

    if (auto* product = ProductBase::getInstance(); product != nullptr && productToldStarted)
        product->engineStopping (*systemRoot);
    productToldStarted = false;

    // A server that the engine did not start is left running; only the engine's children are taken
    // out of it below.
    if (options.server != nullptr && options.startServer)
        options.server->stop();

    syncManager.store (nullptr);
    // The performances left their slots above, and with them their use of the hook; the MIDI
    // input's calls into it were waited for above.
    productMidiHandler.store (nullptr);
    midiHook.reset();
    // Must precede the reset of the MIDI input: without one `installPanel` returns early and would
    // keep the old panel.
    installPanel (nullptr);
    if (midiInput != nullptr)
        midiInput->getExternalMidi().removeInputDevice (eventManagerInput.get());
    eventManagerInput.reset();
    if (systemPreferences != nullptr)
        for (auto* curveSetting : { static_cast<Object*> (&systemPreferences->velocityCurve), static_cast<Object*> (&systemPreferences->aftertouchCurve),
                                    static_cast<Object*> (&systemPreferences->convertPosition) })
            curveSetting->removeListener (&midiHost);
    midiInput.reset();
    replaceMainOutput (nullptr);
    if (options.server != nullptr)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
        // Both objects are taken out of the server before their owners free them. The index is
        // looked up for each child in turn, as removing the first shifts those behind it; a null
        // child or one that was never added gives -1 and is skipped.
        for (auto* child : { static_cast<ServerObject*> (ownedProductSettings.get()), static_cast<ServerObject*> (systemPreferences.get()) })
            if (const auto index = child != nullptr ? options.server->indexOfChild (child) : -1; index >= 0)
                options.server->removeChildrenInternal (index, 1, false);
    }
    // A pointer the caller supplied stays in the options; only one to the object freed next is
    // cleared.
    if (options.productSettings == ownedProductSettings.get())
        options.productSettings = nullptr;
    ownedProductSettings.reset();
    // Last, because the final write, the MIDI host and the curve listeners all use it.
    systemPreferences.reset();
}

// The background thread's first own task after a start. MIDI input is suspended while the product
// loads its data, and the server hears of the end only if no stop cut the load short.
void Engine::preloadProductData()
{
    auto* product = ProductBase::getInstance();
    if (product == nullptr || systemRoot == nullptr)
        return;
    if (midiInput != nullptr)
        midiInput->setSuspended (true);
    product->preloadData (*systemRoot, preloadCancelled);
    if (midiInput != nullptr)
        midiInput->setSuspended (false);
    if (options.server != nullptr && ! preloadCancelled.load())
        options.server->preloadCompleted();
}

void Engine::replaceMainOutput (std::unique_ptr<MainOutputBase> output)
{
    // The main output is a child of the object server while it lives.
    RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
    // The old output is destroyed by this assignment, under the lock, so no client can be reading
    // it. Passing null, as `stop` does, only removes it.
    mainOutput = std::move (output);
    if (mainOutput == nullptr)
        return;
    mainOutput->initialise();
    if (options.server != nullptr)
        options.server->addChild (mainOutput.get());
}

// Swaps the panel: the old one's devices leave the internal MIDI group before the panel that owns
// them is destroyed, then the new one's join. Null removes the panel without a successor, and a
// panel may lack an input or an output.
void Engine::installPanel (std::unique_ptr<ProductPanel> newPanel)
{
    if (midiInput == nullptr)
        return;

    // The panel's controls are the instrument's own: they join the internal devices.
    auto& internal = midiInput->getInternalMidi();
    if (panel != nullptr)
    {
        if (auto* input = panel->getMidiInput())
            internal.removeInputDevice (input);
        if (auto* output = panel->getMidiOutput())
            internal.removeOutputDevice (output);
    }
    panel = std::move (newPanel);
    if (panel != nullptr)
    {
        if (auto* input = panel->getMidiInput())
            internal.addInputDevice (input);
        if (auto* output = panel->getMidiOutput())
            internal.addOutputDevice (output);
    }
}

// Gives a message to the preferences and the main output on the caller's thread. Every path
// through it has to count itself out again, or `stop` would wait forever.
void Engine::handleMidiMessage (const std::uint8_t* bytes, std::size_t size)
{
    // Counted before the stopping test, so that `stop` either sees this call or this call sees `stop`.
    midiMessagesInFlight.fetch_add (1);
    if (! isStopping() && systemPreferences != nullptr)
    {
        // Tuning and transposition first, then the main output's own messages.
        if (size > 0 && bytes[0] == 0xF0)
            systemPreferences->handleUniversalSysEx (std::vector<std::uint8_t> (bytes, bytes + size));
        if (mainOutput != nullptr)
            mainOutput->handleMidiMessage (bytes, size, systemPreferences->globalChannel.getStoredValue());
    }
    // Only after the last use of the preferences and the main output, as `stop` goes on to destroy
    // them once the count is 0.
    midiMessagesInFlight.fetch_sub (1);
}

// These getters serve the MIDI input, which asks while the engine may have no preferences; each
// then gives a neutral answer, here channel value 0.
std::int32_t Engine::MidiHost::getGlobalChannel() const
{
    auto* preferences = engine.getSystemPreferences();
    return preferences != nullptr ? preferences->globalChannel.getStoredValue() : 0;
}

bool Engine::MidiHost::isLocalControlOn() const
{
    auto* preferences = engine.getSystemPreferences();
    // Without preferences local control counts as on, so the keys still play.
    return preferences == nullptr || preferences->localControl.getStoredValue() != 0;
}

std::int32_t Engine::MidiHost::getConvertPosition() const
{
    // A product without the setting leaves it out of the preferences.
    auto* preferences = engine.getSystemPreferences();
    // A setting that was never added to the preferences has another parent or none, so its stored
    // value is not used and 1 is given.
    if (preferences == nullptr || preferences->convertPosition.getParent() != preferences)
        return 1;
    return preferences->convertPosition.getStoredValue();
}

std::int32_t Engine::MidiHost::getVelocityCurvePreference() const
{
    auto* preferences = engine.getSystemPreferences();
    return preferences != nullptr ? preferences->velocityCurve.getStoredValue() : MidiCurves::defaultVelocityCurve;
}

std::int32_t Engine::MidiHost::getAftertouchCurvePreference() const
{
    auto* preferences = engine.getSystemPreferences();
    return preferences != nullptr ? preferences->aftertouchCurve.getStoredValue() : MidiCurves::defaultPressureCurve;
}

bool Engine::MidiHost::isExternalMidiInputEnabled() const
{
    auto* preferences = engine.getSystemPreferences();
    // Enabled unless the debug setting says otherwise, so missing preferences do not mute outside
    // devices.
    return preferences == nullptr || preferences->getDebugSettings().externalMidiInput.getStoredValue() != 0;
}

// Answers false and leaves `transposition` as it was when there is no manager, the slot is empty
// or the performance in it is not active. The lock keeps the performance from being replaced
// between the test and the read.
bool Engine::MidiHost::getCurrentTransposition (std::int32_t& transposition)
{
    auto* transitions = engine.hvtManager;
    if (transitions == nullptr)
        return false;
    RecursiveSharedMutex::ScopedWriteLock lock (engine.getContext().getObjectTreeLock());
    auto* current = transitions->getSlot (transitions->getCurrentSlot());
    if (current == nullptr || current->getMachine().getState() != HvtStateMachine::active)
        return false;
    transposition = current->getTransposition();
    return true;
}

// The source's address serves purely as a number that tells one device from another; it is not
// followed here.
MidiMessageContext Engine::MidiHost::makeOrigin (const EngineMidiInput::MidiSourceInfo& info) noexcept
{
    MidiMessageContext origin;
    origin.sourceId = static_cast<std::int64_t> (reinterpret_cast<std::intptr_t> (info.source));
    origin.kind = info.route;
    origin.bypass = info.localControlOff;
    origin.applyKeyOffset = 0;
    return origin;
}

void Engine::MidiHost::forwardMidiEvent (const EngineMidiInput::MidiSourceInfo& info, const MidiMessage& message)
{
    if (auto* transitions = engine.hvtManager)
        transitions->forwardMidiEvent (makeOrigin (info), message, 0);
}

// Which setting changed does not matter: all curves are fetched again. After `stop` has dropped
// the input this does nothing.
void Engine::MidiHost::objectValueChanged (Object*, std::int32_t)
{
    if (auto* input = engine.getMidiInput())
        input->updateCurves();
}

bool Engine::MidiHost::handleProductSystemExclusive (const MidiMessage& message)
{
    // Counted before the stopping test, so that `stop` waits for this call or this call sees `stop`.
    engine.midiMessagesInFlight.fetch_add (1);
    // The hook is read after the stopping test and while this call is counted. `stop` waits for
    // the count before it clears and destroys the hook, so a pointer obtained here stays valid
    // through the call below.
    auto* handler = engine.isStopping() ? nullptr : engine.productMidiHandler.load();
    const bool taken = handler != nullptr && handler->systemExclusive (message);
    engine.midiMessagesInFlight.fetch_sub (1);
    return taken;
}

bool Engine::MidiHost::buildIdentityReply (std::vector<std::uint8_t>& body)
{
    auto* product = ProductBase::getInstance();
    if (product == nullptr || engine.systemRoot == nullptr)
        return false;
    // Emptied first, so bytes from an earlier use cannot pass as an answer. A product that says
    // yes but writes nothing counts as giving no reply.
    body.clear();
    return product->answerIdentityRequest (*engine.systemRoot, body) && ! body.empty();
}

void Engine::MidiHost::wakeEngine()
{
    engine.wakePeriodThread();
}

void Engine::MidiHost::handleProgramChange (const MidiMessage& message)
{
    if (auto* handler = engine.productMidiHandler.load())
        handler->programChange (message);
}

void Engine::MidiHost::handleSettingsSystemExclusive (const MidiMessage& message)
{
    // Goes through the engine's own entry, so this call is counted and refused during a stop like
    // any other.
    engine.handleMidiMessage (message.getRawData(), static_cast<std::size_t> (message.getRawDataSize()));
}

std::vector<MidiMessage> Engine::MidiHost::handleMidiCiMessage (const std::uint8_t* body, std::int32_t size)
{
    // Without a context or with an empty body there is no reply to send. The test also keeps a
    // negative size from becoming a huge unsigned one.
    if (engine.systemRoot == nullptr || size <= 0)
        return {};
    return Midi::MidiCi::handleMidiCiMessage (body, static_cast<std::size_t> (size), *engine.systemRoot);
}

// Packs the identity into 16 bytes that are all at most 127, as MIDI data must be. The fields take
// 3, 2, 2, 4, 1 and 4 bytes, which fill the array exactly, so a wider field would write past its
// end.
std::array<std::uint8_t, 16> Engine::makeDeviceIdentity (std::int64_t family, std::int64_t model, std::int64_t categories,
                                                         std::int64_t maxSysExSize)
{
    std::array<std::uint8_t, 16> identity {};
    const auto put = [&identity] (std::size_t offset, std::int64_t value, std::size_t groups) {
        // The largest value that fits the groups: 127 for one, 16383 for two. A greater value is
        // cut to it and a negative one becomes 0, so no field spills into the next.
        const auto largest = (std::int64_t { 1 } << (7 * groups)) - 1;
        const auto clamped = std::clamp<std::int64_t> (value, 0, largest);
        // Lowest seven bits first: a family of 300 is 2 * 128 + 44, so bytes 3 and 4 become 44 and
        // 2. A size of 4096 at offset 12 gives 0, 32, 0, 0.
        for (std::size_t i = 0; i < groups; ++i)
            identity[offset + i] = static_cast<std::uint8_t> ((clamped >> (7 * i)) & 0x7F);
    };
    put (0, ProductBase::sysExManufacturerId, 3);
    put (3, family, 2);
    put (5, model, 2);
    put (7, 0, 4);
    put (11, categories, 1);
    put (12, maxSysExSize, 4);
    return identity;
}

// Describes the instrument to other MIDI-CI devices with what the product reports, then connects
// both managers to the external MIDI output. It needs context, product and MIDI input, and does
// nothing if one is absent.
void Engine::setUpMidiCi()
{
    auto* product = ProductBase::getInstance();
    if (systemRoot == nullptr || product == nullptr || midiInput == nullptr)
        return;

    Midi::MidiCi::RemoteDevice device;
    device.identity = makeDeviceIdentity (product->getFamilyId(), product->getModelId(), product->getMidiCiCategory(),
                                          product->getMaxSysExSize());
    device.numSimultaneousPropertyRequests = product->getNumSimultaneousPropertyRequests();
    product->getSimpleResources (device.resources);
    product->getSchemaResources (device.schemaResources);
    device.manufacturer = "Zubi Inc.";
    product->getFamilyName (device.family);
    product->getModelName (device.model);
    device.version = "0.0.0";

    auto& externalMidi = midiInput->getExternalMidi();
    auto& devices = systemRoot->getMidiCiDeviceManager();
    devices.setDeviceInformation (device);
    // The function keeps a reference into the MIDI input, so it may not outlive it;
    // `invalidateMuid` takes both send functions away before the input is destroyed.
    devices.setSendFunction ([&externalMidi] (const MidiMessage& message) { externalMidi.sendMessage (message); });

    auto& subscriptions = systemRoot->getMidiCiSubscriptionManager();
    subscriptions.attachToCurrentPerformance();
    subscriptions.setSendFunction ([&externalMidi] (const Midi::MidiCi::MidiCiPropertyExchangeMessagePayloadBase& payload,
                                                    const Midi::MidiCi::SubscriptionParameters&) {
        externalMidi.sendMessage (payload.toMidiMessage());
    });
}

// Tells the other devices that this one's MUID is no longer in use. It may run after a failed
// start, when there may be no input to send through, and then does nothing.
void Engine::invalidateMuid()
{
    if (systemRoot == nullptr || midiInput == nullptr)
        return;

    auto& devices = systemRoot->getMidiCiDeviceManager();
    // Nothing of the device's own goes out through a group that is about to go.
    devices.setSendFunction ({});
    systemRoot->getMidiCiSubscriptionManager().setSendFunction ({});

    const auto muid = devices.getMuid();
    std::vector<std::uint8_t> body { 0x7E, 0x7F, 0x0D, 0x7E, 0x01 };
    // The instrument's own MUID appears twice: first as the sender, and last as the one being
    // given up. The broadcast MUID between them addresses all devices.
    Midi::MidiCi::appendMuid (body, muid);
    Midi::MidiCi::appendMuid (body, Midi::MidiCi::MIDI_CI_DeviceManager::broadcastMuid);
    Midi::MidiCi::appendMuid (body, muid);
    // Sent straight through the external group, since the managers' send functions are empty by
    // now.
    midiInput->getExternalMidi().sendMessage (MidiMessage::createSysExMessage (body.data(), static_cast<std::int32_t> (body.size())));
}

// One period of control work on the period thread, before any audio is rendered. The order is the
// contract: transitions and MIDI clock first, then ended voices, queued events, performances, new
// voices and at last the control tick. An exception skips what is left of this period's steps and
// the next period begins afresh, so a step must not count on the one before having run.
void Engine::processPeriod (float loadRatio)
{
    firstPeriod.store (false);
    advanceSubRateTick();
    // The channel values and the arpeggiators time their events by the product's period number.
    getContext().advanceSubRatePeriod();
    // One stamp a period: what was queued or stolen in a period is due in the next one.
    if (voiceStamp != nullptr)
        voiceStamp->fetch_add (1, std::memory_order_relaxed);

    try
    {
        if (hvtManager != nullptr)
            hvtManager->preparePeriod();
        if (auto* sync = syncManager.load())
            sync->processTick();
        // Ended voices are completed before the event processor runs and before new voices are
        // started.
        if (voicePool != nullptr)
            voicePool->completeEndings();
        if (hvtManager != nullptr)
            hvtManager->processPatchesBeforeSubRate();
        // A load ratio above 1 means the last period took longer than it had, and the processor is
        // told so; exactly 1.0 does not count.
        if (subrateEventProcessor != nullptr)
            subrateEventProcessor->processPeriod (loadRatio > 1.0f);
        // The flags are cleared only in a period where a slot changed, and after the event
        // processor has run.
        if (effectSlots != nullptr && effectSlots->haveSlotsChanged())
        {
            effectSlots->clearSlotFlags();
            effectSlots->clearSlotsChanged();
        }
        if (hvtManager != nullptr)
            hvtManager->tickPerformances();
        if (subrateEventProcessor != nullptr)
            subrateEventProcessor->startVoices();
        if (hvtManager != nullptr)
            hvtManager->processPatchesAfterSubRate();
        wakeRestingTimersIfBusy();
        processControlTick();
        if (auto* product = ProductBase::getInstance(); product != nullptr && systemRoot != nullptr)
        {
            // Has its own guard, so a failing product tick does not count as a failure of the
            // engine's steps.
            try
            {
                product->processTick (*systemRoot, productTickState.get());
            }
            catch (const std::exception&)
            {
                // The product's tick runs again next period.
            }
        }
    }
    catch (const std::exception&)
    {
        // The audio period always completes.
    }
}

// Called every period, so the cheap tests come first. The wake itself is left to the edit
// transaction thread; at most one is queued at a time.
void Engine::wakeRestingTimersIfBusy()
{
    if (! timers.hasRestingTimers() || restingTimersWakeQueued.load())
        return;
    // Sounding voices or housekeeping in the transitions count as busy; with neither, the timers
    // go on resting.
    if (! hasVoicesToRender() && (hvtManager == nullptr || ! hvtManager->hasHousekeeping()))
        return;
    // Set before the push, because the other thread may run the function before `push` returns.
    // Setting it afterwards could overwrite the cleared flag, and no wake would be queued again.
    restingTimersWakeQueued.store (true);
    const bool queued = getContext().getEditTransactionFifo().push (nullptr, [this] {
        // Cleared before the wake, so a need that arises during it can queue another.
        restingTimersWakeQueued.store (false);
        timers.wakeRestingTimers();
    });
    // A full queue: the next period tries again.
    if (! queued)
        restingTimersWakeQueued.store (false);
}

bool Engine::hasVoicesToRender() const noexcept
{
    return voicePool != nullptr && ! voicePool->isSilent();
}

// True only when a late period would change nothing: no voice, no moving parameter, no waiting
// call, message or allocator event, no clock being sent and no running arpeggiator. New kinds of
// work that need periods on time belong in this list, or they will be late while the thread rests.
bool Engine::mayRest() noexcept
{
    if (hasVoicesToRender() || getParameterSmoother().isBusy() || getContext().getSynchronousCallQueue().hasPendingCalls())
        return false;
    if (midiInput != nullptr && midiInput->hasQueuedMessages())
        return false;
    // A clock broadcaster needs steady periods even in silence, so its mere presence rules out
    // resting.
    if (auto* sync = syncManager.load(); sync != nullptr && sync->getClockBroadcaster() != nullptr)
        return false;
    if (voiceAllocators != nullptr)
        for (const auto* allocator : voiceAllocators->getAllocators())
            if (allocator->getNumQueuedEvents() > 0)
                return false;
    // A running arpeggiator's next note is due at its own time, between sounding ones.
    if (hvtManager != nullptr)
        for (std::int32_t slot = 0; slot < HvtManager::numSlots; ++slot)
            if (auto* performance = dynamic_cast<Performance*> (hvtManager->getSlot (slot)))
                if (auto& arpeggiator = performance->getArpeggiator(); ! arpeggiator.isPaused() && arpeggiator.getArpeggiator().isRunning())
                    return false;
    return true;
}

void Engine::stealForCycles (std::int32_t cycles)
{
    if (voicePool != nullptr)
        voicePool->stealForCycles (cycles);
}

void Engine::stealOldest (std::int32_t cycles)
{
    if (voicePool != nullptr)
        voicePool->stealOldest (cycles);
}

// The cost of voices that wait to start, looking ahead two periods' worth: with at most 8 starts a
// period, up to 16 are asked for. An empty ring costs 0 without asking.
std::int32_t Engine::pendingStartCost()
{
    if (voicePool == nullptr || voicePool->getStartRing().empty())
        return 0;
    return voicePool->pendingStartCost (2 * voicePool->getMaxStartsPerPeriod());
}

void Engine::raiseAverageTotalCpuUsage (std::int32_t cycles)
{
    if (auto* meters = systemRoot != nullptr ? systemRoot->getMeters() : nullptr)
        meters->getTotalCpuUsage().raisePending (cycles);
}

// Gives the thefts since the last call: with 100 seen and the pool at 103 it answers 3, and 0 if
// asked again at once. Each call moves the mark, so a second caller would take counts from the
// first.
std::int32_t Engine::takeStolenVoiceCount()
{
    if (systemRoot == nullptr)
        return 0;
    const auto stolen = systemRoot->getVoicePool().getVoicesStolen();
    const auto count = stolen - stolenVoicesSeen;
    stolenVoicesSeen = stolen;
    return count;
}

void Engine::addStolenVoices (std::int32_t count)
{
    if (auto* meters = systemRoot != nullptr ? systemRoot->getMeters() : nullptr)
        meters->getVoiceStealing().addStolenVoices (count);
}

// The balancer is set and taken away by the thread manager, so the pointer is loaded once and
// tested.
void Engine::markTracksNeedRebalancing()
{
    if (auto* balancer = loadBalancer.load())
        balancer->markPlacementPending();
}

std::int32_t Engine::getNumAllocators() { return voiceAllocators != nullptr ? voiceAllocators->getNumAllocators() : 0; }

void Engine::processAllocator (std::int32_t index, std::uint64_t deadline)
{
    // An index that is no longer valid is ignored, as the number of allocators may differ from
    // what the caller last asked.
    if (voiceAllocators == nullptr || index < 0 || index >= voiceAllocators->getNumAllocators())
        return;
    auto& allocator = *voiceAllocators->getAllocators()[static_cast<std::size_t> (index)];
    // Queued events come first, so delayed starts are handled after them. The deadline limits only
    // the draining.
    allocator.drainQueuedEvents (deadline);
    allocator.processDelayedStarts();
}

void Engine::startPendingVoices (std::uint64_t deadline)
{
    if (voicePool != nullptr)
        voicePool->startPendingVoices (deadline);
}

std::string Engine::getPreferencesPath() const
{
    return joinPath (FileSystem::getInstance()->getInternalPath(), preferencesFileName);
}

std::string Engine::getProductSettingsPath() const
{
    // The file is named after the product's settings: "Piano" gives "Piano.settings" in the
    // internal folder, next to the preferences.
    return joinPath (FileSystem::getInstance()->getInternalPath(), options.productSettingsName + ".settings");
}

// True only when the object was filled from the file or its backup. A false answer lets the caller
// load defaults, whether nothing was there or nothing could be read; only the second case is
// reported.
bool Engine::readWithBackup (StorableObjectBase& object, const std::string& path)
{
    // The first start has neither the file nor its backup: nothing to read or restore.
    std::error_code error;
    if (! std::filesystem::exists (path, error) && ! std::filesystem::exists (path + ".bak", error))
        return false;

    bool read = false;
    if (auto* preferences = dynamic_cast<SystemPreferences*> (&object))
    {
        // Each value read counts as a change and would ask for a write of the file being read; the
        // loading mark stops that.
        preferences->setLoading (true);
        read = ObjectFile::readFromFileWithBackup (object, path);
        preferences->setLoading (false);
    }
    else
        read = ObjectFile::readFromFileWithBackup (object, path);
    if (! read)
        std::cerr << "Neither " << path << " nor its backup can be read: starting from the defaults, the damaged files kept" << std::endl;
    return read;
}

// Turns the settings into bytes in memory and touches no disk. The caller holds the tree lock, as
// the objects must not change while they are read. Without a preferences file the snapshot has a
// generation but no files.
SettingsWriter::Snapshot Engine::takeSettings()
{
    SettingsWriter::Snapshot snapshot;
    snapshot.generation = settingsWriter.nextGeneration();
    if (! options.usesPreferencesFile || systemPreferences == nullptr)
        return snapshot;

    const auto take = [&snapshot] (StorableObjectBase& object, std::string path)
    {
        SettingsWriter::File file { std::move (path), {} };
        if (ObjectFile::writeToBuffer (object, file.bytes, nullptr))
            snapshot.files.push_back (std::move (file));
        else
        {
            std::cerr << "Cannot write the settings of " << file.path << std::endl;
            // The object is left out and the snapshot marked as incomplete, while the other file
            // is still taken.
            snapshot.whole = false;
        }
    };
    take (*systemPreferences, getPreferencesPath());
    if (options.productSettings != nullptr && options.productSettings->isStorable())
        take (*options.productSettings, getProductSettingsPath());
    return snapshot;
}

bool Engine::writeSettings()
{
    return writeSettings (SettingsWriter::Unchanged::saved);
}

// Split in two so that the lock covers only the copying: the slow disk write works on the snapshot
// afterwards and holds up no client.
bool Engine::writeSettings (SettingsWriter::Unchanged unchanged)
{
    SettingsWriter::Snapshot snapshot;
    {
        // A client's edit may resize what is being written ("Scale List", the held performance).
        RecursiveSharedMutex::ScopedReadLock lock (getContext().getObjectTreeLock());
        snapshot = takeSettings();
    }
    return settingsWriter.write (snapshot, unchanged);
}

void Engine::scheduleSettingsWrite()
{
    // Changes made by reading a file are not news, and after a stop there is no timer left to
    // start.
    if (systemPreferences == nullptr || systemPreferences->isLoading() || settingsWriteTimer == nullptr)
        return;

    timers.startTimer (*settingsWriteTimer, settingsWriteDelayMs);
}

// Reads the factory files over the current settings, then brings in the factory sounds. The
// product is told before the first change and after the last, so it can prepare and pick up the
// result. A product settings object is optional, as are library and content.
void Engine::restoreFactorySettings (const ProductBase::FactoryResetValues& values)
{
    auto* product = ProductBase::getInstance();
    if (product != nullptr)
        product->factoryResetStarting (values);

    // For a settings name of "Piano" this is "Piano/FACTORY" inside the internal folder.
    const auto factoryFolder = joinPath (joinPath (FileSystem::getInstance()->getInternalPath(), options.productSettingsName),
                                         factoryFolderName);

    if (systemPreferences != nullptr)
    {
        systemPreferences->setLoading (true);
        ObjectFile::readFromFile (*systemPreferences, joinPath (factoryFolder, preferencesFileName), nullptr);
        systemPreferences->setLoading (false);
    }

    if (options.productSettings != nullptr)
        ObjectFile::readFromFile (*options.productSettings, joinPath (factoryFolder, options.productSettingsName + ".settings"),
                                  nullptr);

    const char* contentFile = product != nullptr ? product->getFactoryContentFile() : nullptr;
    auto* library = SoundLibrary::getInstanceIfCreated();
    // A product names its content file or gives null or an empty name for none; the sounds in the
    // library then stay as they are.
    if (contentFile != nullptr && *contentFile != 0 && library != nullptr)
    {
        // The factory folder lies inside the internal folder, which a client's import may not read.
        SoundLibraryBase::ImportOptions import;
        const auto contentPath = joinPath (factoryFolder, contentFile);
        import.path = Poco::Path (contentPath);
        import.systemRoot = &getContext();
        SoundLibraryBase::ImportResult result;
        // Content of several sounds is a folder of their files.
        std::error_code error;
        // With an error code the test does not throw: a path that cannot be examined counts as no
        // folder and goes to the single-file import.
        if (std::filesystem::is_directory (contentPath, error))
        {
            import.path = Poco::Path::forDirectory (contentPath);
            import.allowInternalSource = true;
            library->importFolder (import, result);
        }
        else
            library->importInternalFile (import, result);
    }

    if (product != nullptr)
        product->factoryResetFinished();
    // Saves the restored values in one write. It comes after the loading mark is off, since the
    // request would be dropped otherwise.
    scheduleSettingsWrite();
}

// False without a server or preferences, or when the server itself does not start.
bool Engine::restartServer (std::int32_t port)
{
    if (options.server == nullptr || systemPreferences == nullptr)
        return false;

    // A first start has no name yet: the product's default for the node keeps the instrument findable.
    auto name = systemPreferences->getServerName();
    if (auto* product = ProductBase::getInstance(); name.empty() && product != nullptr)
        name = product->getDefaultServerName (systemPreferences->networkIpNode.getStoredValue());
    return options.server->start (port, name, true);
}

bool Engine::hasWorkerThread (const TaskQueue&) const
{
    // Tells the queue whether a thread is there to serve its tasks: true from late in the start
    // until the stop has ended the thread.
    return worker.load() != nullptr;
}

bool Engine::isOnWorkerThread (const TaskQueue&) const
{
    // Loaded once, so the null test and the use see the same pointer even if `stop` clears it in
    // between.
    const auto* thread = worker.load();
    return thread != nullptr && thread->getThreadId() == Thread::getCurrentThreadId();
}
} // namespace Corvane
