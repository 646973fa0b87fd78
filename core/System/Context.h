#pragma once

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Engine/EngineRenderer.h"
#include "Engine/HvtManager.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/StreamingManager.h"
#include "Engine/WaveSequencerStatePool.h"
#include "MIDI/MIDI_CI_DeviceManager.h"
#include "MIDI/MIDI_CI_SubscriptionDeviceManager.h"
#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiSyncManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerCore.h"
#include "Mixer/MixerOwner.h"
#include "Parameter/ContextManager.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleMemoryPool.h"
#include "Server/EventManager.h"
#include "Server/ServerRoot.h"
#include "System/SystemMeters.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class Performance;
class PerformanceSelect;
class ProgressManager;
class ScaleLibrary;
class Server;

/** The system root of the instrument side. It owns the facilities every object of its tree
    shares (the object-tree lock, the notification observers, the edit FIFO set and the
    synchronous call queue, held by its product-context base) and the object server at the root
    of the tree, and registers itself with the process-wide context manager while it lives.

    It runs the shared timer thread and, once `startEngine` is called, the engine and the audio
    thread manager whose periods the audio driver calls. The root's remaining managers (pools,
    MIDI, mixer and the others) join as they are built; so far it builds the server and its
    "Progress" folder. */
class Context : public ServerRoot, public ContextManager::ManagedContext, public SampleBankOwner, public MixerOwner
{
public:
    /** What the root is built with. */
    struct Options
    {
        /** The sample memory pool's own block in MiB (below 2048); 0 leaves the pool without a
            block, so that start caches come from the heap. */
        std::int32_t sampleMemoryMiB = 0;
    };

    /** Builds the root with its object server (not started), registers it with the context
        manager and marks it ready. */
    Context();

    /** As above, with the sample memory the options name; throws std::invalid_argument for a
        size the pool cannot manage and std::runtime_error when the block cannot be had. */
    explicit Context (const Options& options);

    /** Stops the call queue and the server, deletes the server under the object-tree lock and
        unregisters the root. */
    ~Context() override;

    /** The MIDI input for events from clients (the engine's, once the engine is built). */
    EventManager& getEventManager() override { return eventManager; }

    /** Builds the effect slot pool and the mixer core (once), builds and starts the engine and the
        audio thread manager (multi-threaded or not), initialises the barriers and hands the
        clients' MIDI to the engine; the driver then starts the audio threads and calls periods.
        Answers the engine's start. */
    bool startEngine (const Engine::StartOptions& options, bool multiThreaded = true);

    /** Stops the engine (it writes the preferences); the driver must have stopped. */
    void stopEngine();

    /** The engine, or null before `startEngine`. */
    EngineBase* getEngine() override { return engine.get(); }

    /** The effect slot pool, built from the synthesis limits by the first `startEngine`; null before. */
    EffectSlotManager* getEffectSlotManager() const noexcept { return effectSlotManager.get(); }
    /** The mixer slot table, built with the root. */
    MixerSlotTable& getMixerSlotTable() override { return *mixerSlotTable; }
    /** The mixer block, or null before the first `startEngine`. */
    MixerCore* getMixerCore() const override { return mixerCore.get(); }
    /** The physical buses and the mixer slot allocator, built with the root. */
    Mixer* getMixer() const override { return mixer.get(); }
    /** The audio thread manager, or null before `startEngine`. */
    AudioThreadManager* getAudioThreadManager() const noexcept { return audioThreadManager.get(); }

    /** The thread that runs every millisecond timer of the instrument. */
    SharedTimerThreadManager& getSharedTimerThreadManager() noexcept { return *timers; }

    /** The object server at the root of the tree. */
    Server& getServer() const noexcept { return *server; }

    /** The object server, as the directory of this tree's objects. */
    ObjectDirectory* getObjectServer() override;

    /** The device's MIDI-CI identity and the devices it discovered. */
    Midi::MidiCi::MIDI_CI_DeviceManager& getMidiCiDeviceManager() noexcept { return midiCiDeviceManager; }

    /** The MIDI-CI subscriptions and their updates. */
    Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager& getMidiCiSubscriptionManager() noexcept { return *midiCiSubscriptionManager; }

    /** The MIDI device types and the current one. */
    MidiDeviceManager& getMidiDeviceManager() noexcept { return midiDeviceManager; }

    /** The musical clock of the performance slots. */
    MidiSyncManager& getMidiSyncManager() noexcept { return midiSyncManager; }

    /** The global MIDI channel of the system preferences. Stand-in: the preference's default (0)
        until the system preferences exist. */
    std::int32_t getGlobalMidiChannel() const noexcept { return 0; }

    /** Builds "Meters" below the root once and answers it. Stand-in: the root's construction
        builds it when its port is not 0, once the root knows its port. */
    SystemMeters& addMeters();

    /** "Meters", or null before `addMeters`. */
    SystemMeters* getMeters() const noexcept { return meters.get(); }

    /** The "Progress" folder below the root, which holds the running global progress items. */
    ProgressManager& getProgressManager() const noexcept { return *progressManager; }

    /** The streaming buffers of voices that play from disk. */
    StreamingManager& getStreamingManager() const noexcept { return *streamingManager; }

    /** The engine-side states of running wave sequences, one per voice to begin with. */
    WaveSequencerStatePool& getWaveSequencerStatePool() const noexcept { return *waveSequencerStatePool; }

    /** The sound transitions: the two performance slots and the sounds still ringing. */
    HvtManager& getHvtManager() const noexcept { return *hvtManager; }

    /** The performance of row 0, created on first use. Stand-in for the performance pool
        "Performances", which the performance-runtime issue builds. */
    Performance& getDefaultPerformance();

    /** "|Current Performance", which decides the performance that plays. */
    PerformanceSelect& getPerformanceSelect() const noexcept { return *performanceSelect; }

    /** The scales that scale-and-key entries of this tree resolve their UUIDs with. */
    ScaleLibrary& getScaleLibrary() const noexcept { return *scaleLibrary; }

    /** Sets the observer of published descriptors' changes (null: none). */
    void setDescriptorNotificationObserver (ParameterDescriptor::Listener* observer) override { descriptorObserver.store (observer); }

    /** The registry of the installed sample banks, filled from the data folder at construction. */
    SampleBankManager* getSampleBankManager() override { return sampleBankManager.get(); }

    //==============================================================================
    // SampleBankOwner

    /** The object-tree lock. */
    RecursiveSharedMutex& getObjectTreeLock() override { return ProductContext::getObjectTreeLock(); }
    /** The pool of start caches and preloaded bank data (no block of its own yet: the heap). */
    SampleMemoryPool& getSampleMemoryPool() override { return sampleMemoryPool; }
    /** The thread that loads start caches. */
    BackgroundLoader& getBackgroundLoader() override { return *backgroundLoader; }
    /** The idle start caches, evicted least recently used first. */
    DynamicObjectPoolManager& getDynamicObjectPoolManager() override { return *dynamicObjectPoolManager; }
    /** The collections folder of the file system's data folder. */
    std::string getCollectionsPath() override;

    /** True from the end of construction until teardown begins. */
    bool isReady() const noexcept { return ready.load(); }

    //==============================================================================
    // ContextManager::ManagedContext

    /** True while the root is ready. */
    bool isActive() const override;
    /** The descriptor notification observer, or null. */
    ParameterDescriptor::Listener* getDescriptorListener() const override;

private:
    std::atomic<ParameterDescriptor::Listener*> descriptorObserver { nullptr };
    EventManager eventManager;
    Midi::MidiCi::MIDI_CI_DeviceManager midiCiDeviceManager;
    MidiDeviceManager midiDeviceManager;
    MidiSyncManager midiSyncManager;
    std::unique_ptr<Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager> midiCiSubscriptionManager;
    SampleMemoryPool sampleMemoryPool;
    std::unique_ptr<SampleBankManager> sampleBankManager;
    std::unique_ptr<BackgroundLoader> backgroundLoader;
    std::unique_ptr<DynamicObjectPoolManager> dynamicObjectPoolManager;
    std::unique_ptr<Server> server;
    std::unique_ptr<ProgressManager> progressManager;
    std::unique_ptr<ScaleLibrary> scaleLibrary;
    std::unique_ptr<SharedTimerThreadManager> timers;
    std::unique_ptr<StreamingManager> streamingManager;
    std::unique_ptr<WaveSequencerStatePool> waveSequencerStatePool;
    /** The meters' sources: the mixer's slots and the streaming buffers; the rest read 0 until the voice pool and slot managers exist. */
    struct MeterSources : SystemMeters::Sources
    {
        const Context* context = nullptr;
        std::int32_t getNumMixerChannelsInUse() const override;
        std::int32_t getNumStreamingBuffersInUse() const override;
    };

    /** What the sound transitions ask of the root: the period counter, the hold time, the ledger. */
    struct HvtOwner : HvtManager::Owner
    {
        explicit HvtOwner (Context& root) : context (root) {}
        std::int32_t getPeriodCount() const override;
        std::int32_t getHoldTimeTicks() const override;
        void addReleasing (const CostVector& costs, std::int32_t trackSlots, std::int32_t effectSlots, std::int32_t patchSlots) override;
        Context& context;
    };
    HvtOwner hvtOwner { *this };
    std::unique_ptr<Performance> defaultPerformance;
    std::unique_ptr<HvtManager> hvtManager;
    std::unique_ptr<PerformanceSelect> performanceSelect;
    MeterSources meterSources;
    std::unique_ptr<SystemMeters> meters;
    std::unique_ptr<EffectSlotManager> effectSlotManager;
    std::unique_ptr<MixerSlotTable> mixerSlotTable;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<MixerCore> mixerCore;
    std::unique_ptr<EngineRenderer> renderer;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioThreadManager> audioThreadManager;
    std::atomic<bool> ready { false };
};
} // namespace Corvane
