#pragma once

#include "Engine/EngineMidiInput.h"
#include "Engine/SettingsWriter.h"
#include "MIDI/MidiMessageContext.h"
#include "Engine/SharedThreadTimer.h"
#include "Engine/SubrateEventProcessor.h"
#include "Engine/SystemCost.h"
#include "Engine/TaskQueue.h"
#include "Engine/TestSignalGenerator.h"
#include "Engine/ThreadPool.h"
#include "Object/EngineBase.h"
#include "Performance/ProductBase.h"
#include "Utility/Uuid.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class Context;
class EffectSlotManager;
class HvtManager;
class LoadBalancer;
class MainOutputBase;
class MidiHook;
class MidiSyncManager;
class ProductPanel;
class Server;
class ServerObject;
class SharedTimerThreadManager;
class SoundLibraryBase;
class StorableObjectBase;
class SystemPreferences;
class VoiceAllocatorRegistry;
class VoicePool;

/** The instrument's engine: the run-time hub that owns the cost ledger and the deferred-work
    budgets, the system preferences and their files, the task queue with its background thread,
    the high-priority pool and the edit-transaction thread, and runs the engine's share of every
    audio period. */
class Engine : public EngineBase,
               public TaskQueue::Owner,
               public SystemCost::Peers,
               public SubrateEventProcessor::Work
{
public:
    /** What `start` needs beyond the engine itself. */
    struct StartOptions
    {
        Server* server = nullptr;                   ///< the object server, or null
        std::int32_t port = 0;                      ///< its port
        bool startServer = false;                   ///< start the server on the port
        bool usesPreferencesFile = true;            ///< read and write the preferences files
        StorableObjectBase* productSettings = nullptr; ///< the product's settings, or null
        std::string productSettingsName;            ///< their name, the ".settings" file's stem
        std::int32_t panelOption = 0;               ///< passed to the product's `createPanel`
    };

    /** An engine for the root's context whose timers run on `timers`; nothing is started. */
    Engine (ProductContext& context, SharedTimerThreadManager& timers);

    /** Stops what `stop` has not, in reverse order of creation. */
    ~Engine() override;

    /** Builds the run-time companions, reads the preferences, starts the server when asked and
        the engine's threads. Answers true. */
    bool start (const StartOptions& options);

    /** Releases sounds, stops the threads, writes the preferences and stops the server. */
    void stop();

    /** The engine's part of one audio period; an exception ends the period's engine work. */
    void processPeriod (float loadRatio);

    /** Saves the preferences (and the product settings) with the safe save, unless the product
        keeps no preferences files; false when a file could not be saved. Their bytes are taken
        under the object tree's shared lock, and saved holding no lock: the caller holds no shared
        hold of the tree (which would wait for a writer that waits for it). */
    bool writeSettings();

    /** (Re)starts the 1000 ms write timer, unless the preferences are being restored. */
    void scheduleSettingsWrite();

    /** The factory reset of the settings: tells the product (passing `values` on), reads the
        factory copies of both files, imports the product's factory content into the sound
        library, tells the product it finished, then schedules a write. */
    void restoreFactorySettings (const ProductBase::FactoryResetValues& values = {});

    /** Starts the object server on the port with the "Server Name" preference. */
    bool restartServer (std::int32_t port);
    /** The product preloads its sound data for the system root ("Loading Sound Data") with the
        MIDI input held off; then the server's listeners hear that the preload finished. Runs on
        the background-task thread, which `start` hands it to; `stop` cancels it. */
    void preloadProductData();

    /** Sample collections registered while the engine runs: when the library's collection table
        gives them a data size, the background-task thread loads their banks' sound data
        ("Loading Sound Data") and the sounding performances take up the sample data again. */
    void sampleCollectionsAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections);
    /** The internal folder joined with "Corvane.preferences". */
    std::string getPreferencesPath() const;

    /** The internal folder joined with the product settings' name and ".settings". */
    std::string getProductSettingsPath() const;

    /** The system preferences; null before `start` and after `stop`. */
    SystemPreferences* getSystemPreferences() const noexcept { return systemPreferences.get(); }

    /** The cost ledger; null before `start`. */
    SystemCost* getSystemCost() const noexcept { return systemCost.get(); }

    /** The deferred-work budgets; null before `start`. */
    SubrateEventProcessor* getSubrateEventProcessor() const noexcept { return subrateEventProcessor.get(); }

    /** The product's main output, run by the mixer thread every period; null before `start`,
        after `stop` and when the product has none. */
    MainOutputBase* getMainOutput() const noexcept { return mainOutput.get(); }

    /** The system root's sound transitions while started, else null. */
    HvtManager* getHvtManager() const noexcept { return hvtManager; }

    /** The product's panel from start to stop, or null when the product has none. */
    ProductPanel* getPanel() const noexcept { return panel.get(); }
    /** The product's MIDI hook from start to stop, or null when the product has none. */
    MidiHook* getMidiHook() const noexcept { return midiHook.get(); }
    /** Passes an incoming MIDI message to the main output (with the global MIDI channel); waits
        until the engine thread has applied what it changes. Ignored while the engine stops. */
    void handleMidiMessage (const std::uint8_t* bytes, std::size_t size);
    /** The test signal generator, rendered by the mixer after the main output. */
    TestSignalGenerator& getTestSignalGenerator() noexcept { return testSignalGenerator; }

    /** The 16 identity bytes of MIDI-CI: the maker's id (three 7-bit groups), family and model
        (14 bits each), software revision 0, the capability categories and the largest System
        Exclusive size (28 bits); negative values count as 0, larger ones as the field's maximum. */
    static std::array<std::uint8_t, 16> makeDeviceIdentity (std::int64_t family, std::int64_t model, std::int64_t categories,
                                                            std::int64_t maxSysExSize);

    /** The product's own MIDI input, a member of "Internal MIDI" from start to stop; null
        when the product has none. */
    MidiInputDevice* getProductMidiInput() const noexcept { return productMidiInput.get(); }

    /** The MIDI input with the "Internal MIDI" and "External MIDI" groups; null before `start` and after `stop`. */
    EngineMidiInput* getMidiInput() const noexcept { return midiInput.get(); }

    /** "Event Manager", the member input of "External MIDI" through which clients' events arrive
        (passing no real-time messages); null before `start` and after `stop`. */
    MidiInputDevice* getEventManagerInput() const noexcept { return eventManagerInput.get(); }

    /** Works off the next queued MIDI message within the period's budget. */
    bool processNextMidiMessage() override { return midiInput != nullptr && midiInput->processNextMidiMessage(); }

    //==============================================================================
    // SystemCost::Peers: the voice pool's share

    /** The voice pool steals voices by score worth the cycles. */
    void stealForCycles (std::int32_t cycles) override;
    /** The voice pool steals its oldest clusters worth the cycles. */
    void stealOldest (std::int32_t cycles) override;
    /** The cost of the first voices waiting to start: twice as many as may start a period. */
    std::int32_t pendingStartCost() override;

    //==============================================================================
    // SubrateEventProcessor::Work

    /** The number of timbre voice allocators of the system root (0 without one). */
    std::int32_t getNumAllocators() override;
    /** Allocator `index` runs its due note events until the counter reaches the deadline, then
        its delayed starts. */
    void processAllocator (std::int32_t index, std::uint64_t deadline) override;
    /** The voice pool starts waiting voices until the counter reaches the deadline. */
    void startPendingVoices (std::uint64_t deadline) override;

    /** Whether the root's voice pool holds a voice in use or waiting to start (engine thread). */
    bool hasVoicesToRender() const noexcept;

    /** Period thread, after a period: whether the next periods may be rendered late, in a batch,
        without anyone telling: no voice sounds or waits, no note event, MIDI message, engine call
        or automation value waits, no parameter is being smoothed, no arpeggiator runs and no MIDI
        clock goes out.
        Whoever hands the engine work meanwhile wakes the period thread (`wakePeriodThread`). */
    bool mayRest() noexcept;

    /** Once per period: timers that rest while the engine idles (see
        `SharedTimerThreadManager::restTimer`) are woken once a voice sounds or the sound
        transitions have work, through the edit queue, since the period takes no timer lock. */
    void wakeRestingTimersIfBusy();

    /** The queue of the background-task thread. */
    TaskQueue& getTaskQueue() noexcept { return taskQueue; }

    /** The "High Priority" pool (unstarted until a job is added). */
    ThreadPool& getHighPriorityPool() noexcept { return highPriorityPool; }

    /** True until the first period has run. */
    bool isFirstPeriod() const noexcept { return firstPeriod.load(); }

    /** True while the engine exists, is not stopping and has run a period. */
    bool isRunning() const noexcept { return ! isStopping() && ! isFirstPeriod(); }

    //==============================================================================
    // SystemCost::Peers: the meters' share

    /** Raises "Average Total CPU Usage" of the root's meters to at least the cycles. */
    void raiseAverageTotalCpuUsage (std::int32_t cycles) override;
    /** The voices the root's voice pool stole since the last call (engine thread). */
    std::int32_t takeStolenVoiceCount() override;
    /** Adds stolen voices to "Voice Stealing" of the root's meters. */
    void addStolenVoices (std::int32_t count) override;

    //==============================================================================
    // SystemCost::Peers: the synthesis threads' share

    /** The placement of patches on the synthesis threads becomes due. */
    void markTracksNeedRebalancing() override;
    /** The balancer that places patches (its audio thread manager's; null: none). */
    void setLoadBalancer (LoadBalancer* balancer) noexcept { loadBalancer.store (balancer); }

    //==============================================================================
    // TaskQueue::Owner

    /** Whether the background-task thread exists. */
    bool hasWorkerThread (const TaskQueue& queue) const override;
    /** Whether the caller is the background-task thread. */
    bool isOnWorkerThread (const TaskQueue& queue) const override;

    /** Works off the task queue, "Engine BG Task". */
    class BackgroundTaskThread : public Thread
    {
    public:
        /** A thread (not started) over the queue. */
        explicit BackgroundTaskThread (TaskQueue& queue);
        /** Stops the thread. */
        ~BackgroundTaskThread() override;
        /** Runs tasks until told to stop; a failing task ends the loop. */
        void run() override;

    private:
        TaskQueue& queue;
    };

    /** What the MIDI input asks of the engine: the MIDI preferences, the main output for System
        Exclusive, the sound transitions, which hand the period's messages to the sounding
        performances, and the product: its MIDI handler hears program changes and System
        Exclusive first, and the product answers an Identity Request. */
    class MidiHost : public EngineMidiInput::Host,
                     public Object::Listener
    {
    public:
        /** A host of the engine. */
        explicit MidiHost (Engine& engine) : engine (engine) {}
        /** The "Global Channel" preference (0 before `start`). */
        std::int32_t getGlobalChannel() const override;
        /** "Local Control" (on before `start`). */
        bool isLocalControlOn() const override;
        /** "Convert Position", or 1 when the product does not offer it. */
        std::int32_t getConvertPosition() const override;
        /** "Velocity Curve". */
        std::int32_t getVelocityCurvePreference() const override;
        /** "Aftertouch Curve". */
        std::int32_t getAftertouchCurvePreference() const override;
        /** The debug setting "Enable External MIDI Input". */
        bool isExternalMidiInputEnabled() const override;
        /** The current performance's key offset while it is Active, read under the tree's write lock. */
        bool getCurrentTransposition (std::int32_t& transposition) override;
        /** Every performance in a slot of the sound transitions hears the message, with the source
            as its origin. */
        void forwardMidiEvent (const EngineMidiInput::MidiSourceInfo& info, const MidiMessage& message) override;
        /** The origin a performance gets for a message of `info`: the source's address as the
            sender, the route as the kind (0 the instrument's own, 1 by the message's channel, 2 the
            global channel from outside), local control off as the bypass; never the key offset
            for kind 2. */
        static MidiMessageContext makeOrigin (const EngineMidiInput::MidiSourceInfo& info) noexcept;
        /** A change of "Velocity Curve", "Aftertouch Curve" or "Convert Position" recomputes the curves. */
        void objectValueChanged (Object* object, std::int32_t changeType) override;
        /** The product's MIDI handler takes the message or not; false without one or while the
            engine stops. */
        bool handleProductSystemExclusive (const MidiMessage& message) override;
        /** The product's Identity Reply body; false without a product or a system root. */
        bool buildIdentityReply (std::vector<std::uint8_t>& body) override;
        /** The product's MIDI handler hears the program change. */
        void handleProgramChange (const MidiMessage& message) override;
        /** The main output hears the message. */
        void handleSettingsSystemExclusive (const MidiMessage& message) override;
        /** Wakes a resting period thread for the queued message. */
        void wakeEngine() override;
        /** The system root's MIDI-CI handler answers; none without a system root. */
        std::vector<MidiMessage> handleMidiCiMessage (const std::uint8_t* body, std::int32_t size) override;

    private:
        Engine& engine;
    };

    /** Writes the settings once the changes have stopped for its interval. */
    class GlobalSettingsWriteTimer : public SharedThreadTimer
    {
    public:
        /** A stopped timer of the engine. */
        GlobalSettingsWriteTimer (Engine& engine, SharedTimerThreadManager& timers);
        /** Stops the timer, waiting for a running write. */
        ~GlobalSettingsWriteTimer() override;
        /** Writes the settings and stops: one write per burst of changes. */
        void timerCallback() override;

    private:
        Engine& engine;
        SharedTimerThreadManager& timers;
    };

private:
    void startSteps (const StartOptions& startOptions);
    void replaceMainOutput (std::unique_ptr<MainOutputBase> output);
    void installPanel (std::unique_ptr<ProductPanel> newPanel);
    void setUpMidiCi();
    void invalidateMuid();
    bool readWithBackup (StorableObjectBase& object, const std::string& path);
    /** The settings files' bytes; the caller holds the tree lock, or nothing edits them. */
    SettingsWriter::Snapshot takeSettings();
    /** `writeSettings`, passing by the files whose bytes it saved last (the stop's). */
    bool writeSettings (SettingsWriter::Unchanged unchanged);
    void loadSoundData (const std::vector<Uuid>& collections, std::uint64_t totalSize);

    class LibraryListener;

    SharedTimerThreadManager& timers;
    Context* systemRoot = nullptr; // the product context as the system root, found once at start
    HvtManager* hvtManager = nullptr; // the system root's sound transitions, run every period
    EffectSlotManager* effectSlots = nullptr; // the system root's, whose slot flags the period clears
    VoicePool* voicePool = nullptr; // the system root's, whose endings and starts every period runs
    VoiceAllocatorRegistry* voiceAllocators = nullptr; // the system root's timbres, walked every period
    std::atomic<std::int32_t>* voiceStamp = nullptr; // advanced once at the start of every period
    StartOptions options;
    TaskQueue taskQueue { *this };
    ThreadPool highPriorityPool;
    SettingsWriter settingsWriter; // outlives the timer, whose running write uses it
    std::unique_ptr<GlobalSettingsWriteTimer> settingsWriteTimer;
    std::unique_ptr<SystemCost> systemCost;
    std::unique_ptr<SubrateEventProcessor> subrateEventProcessor;
    std::unique_ptr<SystemPreferences> systemPreferences;
    std::unique_ptr<ServerObject> ownedProductSettings; // the product's, when the caller gave none
    std::unique_ptr<BackgroundTaskThread> backgroundTaskThread;
    std::unique_ptr<EditTransactionThread> editTransactionThread;
    std::unique_ptr<LibraryListener> libraryListener; // registered with the sound library from start to stop
    std::unique_ptr<MainOutputBase> mainOutput;
    std::unique_ptr<MidiHook> midiHook;
    std::atomic<MidiHook*> productMidiHandler { nullptr }; // the hook while MIDI input may reach it
    std::unique_ptr<ProductPanel> panel;
    std::unique_ptr<ProductBase::TickState> productTickState; // made at the first start, kept until the engine goes
    std::unique_ptr<MidiInputDevice> productMidiInput;
    std::atomic<std::int32_t> midiMessagesInFlight { 0 };
    TestSignalGenerator testSignalGenerator;
    MidiHost midiHost { *this };
    std::unique_ptr<EngineMidiInput> midiInput;
    std::unique_ptr<MidiInputDevice> eventManagerInput;
    std::atomic<const Thread*> worker { nullptr }; // the background-task thread while it exists
    std::atomic<MidiSyncManager*> syncManager { nullptr }; // the system root's, ticked each period while started
    std::int32_t stolenVoicesSeen = 0; // the pool's stolen count at the last look, engine thread only
    std::atomic<bool> firstPeriod { true };
    std::atomic<bool> preloadCancelled { false }; // set by `stop` for a preload still running
    std::atomic<bool> restingTimersWakeQueued { false }; // set from the period's push until the wake runs
    std::atomic<LoadBalancer*> loadBalancer { nullptr };
    std::atomic<bool> started { false };
    bool startFailed = false; // set while a failed start is undone
    bool productToldStarted = false; // the product hears of the stop only after it heard of the start
};
} // namespace Corvane
