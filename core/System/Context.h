#pragma once

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Engine/EngineRenderer.h"
#include "Engine/HvtManager.h"
#include "Engine/PatchSlotManager.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/StreamingManager.h"
#include "Engine/WaveSequencerStatePool.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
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
#include "System/SampleCollectionEvictor.h"
#include "SampleBank/SampleBankManager.h"
#include "Library/LibraryRoot.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleMemoryPool.h"
#include "Server/EventManager.h"
#include "Server/ServerRoot.h"
#include "System/SystemMeters.h"
#include "System/LiveModulationReader.h"
#include "System/TrackStateTable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class InstrumentLegacyTransferHost;
class PcmSampleLegacyServer;
class ArpEventPool;
class VoiceAllocatorRegistry;
class VoicePool;
class VoiceStartInfoPool;
class Performance;
class PerformancePool;
class PerformanceSelect;
class ProgressManager;
class ProgressRelay;
class ScaleLibrary;
class Server;
class ServerObject;

/** The system root of the instrument side. Its constructor builds every manager of the sound
    engine, the object server and the engine in one fixed order (the process-wide objects too,
    when it is the first root of the process) and, when asked, starts the engine; its destructor
    takes everything down in a fixed order. A step that throws takes down what was built and
    leaves no root registered.

    Roots built without `Options::startsEngine` stop short of the engine's start: tests drive the
    engine of such a root themselves through `startEngine` and `stopEngine`. */
class Context : public ServerRoot, public ContextManager::ManagedContext, public SampleBankOwner, public MixerOwner, public LibraryRoot
{
public:
    /** What the root is built with. */
    struct Options
    {
        /** The sample memory pool's own block in MiB (below 2048); 0 reserves no block, so that
            start caches come from the heap. */
        std::int32_t sampleMemoryMiB = 0;
        /** The data folder the first root initialises the file system with (the root is not
            built when that folder cannot be served: never another one); empty keeps the file
            system's folder as it is. */
        std::string dataRootFolder;
        /** Passed to the engine's start, which hands it to the product's panel. */
        std::int32_t engineOption = 0;
        /** The object server's port (notifications on the next); 0 builds no "Meters" and
            starts no server. */
        std::int32_t port = 0;
        /** The processor's clock in MHz for the cost model (truncated); 0 leaves it as it is. */
        double cpuRate = 0.0;
        /** The processor type for the cost model. */
        std::int32_t cpuCount = 0;
        /** Passed to the file system's initialisation. */
        bool fileSystemOption = false;
        /** Starts the object server with the engine (when the port is not 0). */
        bool startFlag = false;
        /** Runs the engine's start at the end of construction (with three synthesis threads
            unless `multiThreaded` is clear). */
        bool startsEngine = false;
        /** Whether the started engine's audio periods use the synthesis and mixer threads. */
        bool multiThreaded = true;
        /** The address the object server listens on ("*": every interface). */
        std::string listenAddress = "127.0.0.1";
        /** The legacy sample-transfer service's port (9876 in the instrument program), on the
            same address, while the server runs; 0 takes a free port, below 0 opens no service. */
        std::int32_t legacyPort = -1;
    };

    /** Builds a root with the default options (no port, no sample memory, engine not started). */
    Context();

    /** Builds the root in its fixed order. Throws std::invalid_argument for a sample memory
        size the pool cannot manage and std::runtime_error when the block cannot be had; any
        exception of a step leaves nothing of the root behind. */
    explicit Context (const Options& options);

    /** Takes the root down in its fixed order; the last root of the process also ends the
        process-wide objects. */
    ~Context() override;

    /** The options the root was built with. */
    const Options& getOptions() const noexcept { return options; }

    /** The MIDI input for events from clients (the engine's, once the engine is built). */
    EventManager& getEventManager() override { return eventManager; }

    /** Builds and starts the engine and the audio thread manager (multi-threaded or not),
        initialises the barriers and hands the clients' MIDI to the engine; the driver then
        starts the audio threads and calls periods. Answers the engine's start (true when it
        runs already). */
    bool startEngine (const Engine::StartOptions& options, bool multiThreaded = true);

    /** Stops the engine (it writes the preferences); the driver must have stopped. */
    void stopEngine();

    /** Has the engine write the preferences now; nothing (true) while it is not started. */
    bool writeGlobalSettings() override;

    /** The engine, or null while it is not started. */
    EngineBase* getEngine() override { return runningEngine.load(); }

    /** The effect slot pool, sized from the synthesis limits. */
    EffectSlotManager* getEffectSlotManager() const noexcept { return effectSlotManager.get(); }
    /** The mixer slot table. */
    MixerSlotTable& getMixerSlotTable() override { return *mixerSlotTable; }
    /** The mixer block. */
    MixerCore* getMixerCore() const override { return mixerCore.get(); }
    /** The physical buses and the mixer slot allocator. */
    Mixer* getMixer() const override { return mixer.get(); }
    /** The audio thread manager, or null while the engine is not started. */
    AudioThreadManager* getAudioThreadManager() const noexcept { return audioThreadManager.get(); }
    /** The patch slots of the two performances that may sound. */
    PatchSlotManager& getPatchSlotManager() const noexcept { return *patchSlotManager; }
    /** The per-track state records of the engine. */
    TrackStateTable& getTrackStateTable() const noexcept { return *trackStateTable; }

    /** The thread that runs every millisecond timer of the instrument. */
    SharedTimerThreadManager& getSharedTimerThreadManager() noexcept { return *timers; }

    /** The object server at the root of the tree. */
    Server& getServer() const noexcept { return *server; }

    /** The object server, as the directory of this tree's objects. */
    ObjectDirectory* getObjectServer() override;

    /** The device's MIDI-CI identity and the devices it discovered. */
    Midi::MidiCi::MIDI_CI_DeviceManager& getMidiCiDeviceManager() noexcept { return *midiCiDeviceManager; }

    /** The MIDI-CI subscriptions and their updates. */
    Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager& getMidiCiSubscriptionManager() noexcept { return *midiCiSubscriptionManager; }

    /** The MIDI device types and the current one. */
    MidiDeviceManager& getMidiDeviceManager() noexcept { return *midiDeviceManager; }

    /** The musical clock of the performance slots. */
    MidiSyncManager& getMidiSyncManager() noexcept { return *midiSyncManager; }
    /** What the sync manager shows in "Current Tempo", "Tempo LED" and "Using Ext Clock"; kept
        by the root, since the meters and the preferences outlive the sync manager at teardown. */
    MidiSyncManager::Indicators& getMidiSyncIndicators() noexcept { return midiSyncIndicators; }

    /** "Global Channel" of the system preferences; 0 while the engine is not started. */
    std::int32_t getGlobalMidiChannel() const noexcept;

    /** "Meters", built when the port is not 0; null otherwise. */
    SystemMeters* getMeters() const noexcept { return meters.get(); }

    /** The "Progress" folder below the root, which holds the running global progress items. */
    ProgressManager& getProgressManager() const noexcept { return *progressManager; }

    /** The streaming buffers of voices that play from disk. */
    StreamingManager& getStreamingManager() const noexcept { return *streamingManager; }

    /** The engine-side states of running wave sequences, one per voice to begin with. */
    WaveSequencerStatePool& getWaveSequencerStatePool() const noexcept { return *waveSequencerStatePool; }
    /** The performances' vector-envelope runs, sized for the most voices at once. */
    VectorEGPool& getVectorEGPool() const noexcept { return *vectorEGPool; }

    /** The sound transitions: the two performance slots and the sounds still ringing. */
    HvtManager& getHvtManager() const noexcept { return *hvtManager; }
    /** What the engine's audio periods render while the engine runs, else null. */
    EngineRenderer* getEngineRenderer() const noexcept { return renderer.get(); }
    /** The events of every arpeggiator, sized at start for all that can run. */
    ArpEventPool& getArpEventPool() const noexcept { return *arpEventPool; }
    /** The voice pool. */
    VoicePool& getVoicePool() const noexcept { return *voicePool; }
    /** The start records of voices. */
    VoiceStartInfoPool& getVoiceStartInfoPool() const noexcept { return *voiceStartInfoPool; }
    /** The stamp counter that orders voice starts and note events; the engine advances it by
        one at the start of every period. */
    std::atomic<std::int32_t>& getVoiceStampCounter() noexcept { return voiceStampCounter; }
    /** Every timbre voice allocator of the instrument, walked by the engine every period. */
    VoiceAllocatorRegistry& getVoiceAllocatorRegistry() const noexcept { return *voiceAllocatorRegistry; }

    /** The pool's performance of row 0, loaded on first use; valid while the pool keeps it. */
    Performance& getDefaultPerformance();
    /** "Performances": the performances of the sound database by row id. */
    PerformancePool& getPerformancePool() const noexcept { return *performancePool; }
    /** The pool "Performances", for the object server. */
    DynamicObjectPoolBase* findPerformancePool() override;
    /** The product's service (`ProductBase::createProductService`), or null without a product. */
    std::unique_ptr<rpcz::service> createProductService (Server& server) override;
    /** Opens the legacy sample-transfer service on the options' port and address; false, with
        the reason in `getLegacySampleServerError`, when it cannot listen there. */
    bool openLegacySampleServer() override;
    /** Closes it; an allocated bank that was not saved is removed. */
    void closeLegacySampleServer() override;
    /** The legacy sample-transfer service while it is open, else null. */
    PcmSampleLegacyServer* getLegacySampleServer() const noexcept { return legacySampleServer.get(); }
    /** Why the legacy sample-transfer service could not listen at the server's last start; empty
        when it could or was not asked to. */
    const std::string& getLegacySampleServerError() const noexcept { return legacyServerError; }
    /** Whether the sound transitions' current performance sounds (engine thread). */
    bool hasLivePerformance() override;
    /** The object's control position as it sounds now, for its patch's representative voice. */
    float getSoundingControlPosition (Object& object) override;
    /** A modulation source's value as the object hears it now. */
    float getSoundingSourceValue (Object& object, std::int32_t sourceId) override;

    /** "|Current Performance", which decides the performance that plays. */
    PerformanceSelect& getPerformanceSelect() const noexcept { return *performanceSelect; }

    /** The scales that scale-and-key entries of this tree resolve their UUIDs with. */
    ScaleLibrary& getScaleLibrary() const noexcept { return *scaleLibrary; }

    /** Sets the observer of published descriptors' changes (null: none). */
    void setDescriptorNotificationObserver (ParameterDescriptor::Listener* observer) override { descriptorObserver.store (observer); }

    /** The registry of the installed sample banks, filled from the data folder at construction. */
    SampleBankManager* getSampleBankManager() override { return sampleBankManager.get(); }

    /** Puts an object of the product's into slot A, deleting the previous occupant. */
    void setProductObjectA (std::unique_ptr<ServerObject> object);
    /** Puts an object of the product's into slot B, deleting the previous occupant. */
    void setProductObjectB (std::unique_ptr<ServerObject> object);
    /** Puts an object of the product's into slot C, deleting the previous occupant. */
    void setProductObjectC (std::unique_ptr<ServerObject> object);

    //==============================================================================
    // SampleBankOwner

    /** The object-tree lock. */
    RecursiveSharedMutex& getObjectTreeLock() override { return ProductContext::getObjectTreeLock(); }
    /** The pool of start caches and preloaded bank data. */
    SampleMemoryPool& getSampleMemoryPool() override { return *sampleMemoryPool; }
    /** The thread that loads start caches. */
    BackgroundLoader& getBackgroundLoader() override { return *backgroundLoader; }
    /** The idle start caches, evicted least recently used first. */
    DynamicObjectPoolManager& getDynamicObjectPoolManager() override { return *dynamicObjectPoolManager; }
    /** The collections folder of the file system's data folder. */
    std::string getCollectionsPath() override;
    /** Whether banks are precached into sample memory: the product's `usesSamplePrecache` for
        this root; true without a product. */
    bool supportsSamplePreload() override;

    /** True from the end of construction until teardown begins. */
    bool isReady() const noexcept { return ready.load(); }

    // The product's sample decisions (the base product's answers without one)

    /** The product's `appliesBankStartValue`. */
    bool isSampleBankPcmScrambled (const Uuid& bankUuid) override;
    /** The product's `keepsUnusedSampleStarts`. */
    bool mayStartCacheStayResident (const SampleStartCache& cache, bool force) override;

    //==============================================================================
    // LibraryRoot

    /** A "Progress" item of the root for a library operation. */
    std::unique_ptr<LibraryRoot::Progress> createLibraryProgress (const std::string& name, std::int64_t total) override;
    /** A "Progress" item for a thread in the library's write, shown through the progress relay. */
    std::unique_ptr<LibraryRoot::Progress> createProgressInWrite (const std::string& name, std::int64_t total) override;
    /** Advances a progress item of the root. */
    void advanceLibraryProgress (GlobalProgressItem& item, std::int64_t amount) override;
    /** The product's answer; false without a product. */
    bool writesGetTimeStamps (ProductContext& context) override;
    /** The sample bank code's size of a collection folder and its monolithic PCM file's memory need. */
    std::uint64_t getCollectionFolderInfo (const std::string& collectionsFolder, const Uuid& collection, std::uint64_t& ramSize) override;
    /** The sample memory the bank manager counts for a loaded bank; 0 without one. */
    std::uint64_t getSampleBankMemorySize (const Uuid& collection) override;
    /** A verified bank of the metadata file from the bank manager, not yet registered. */
    std::unique_ptr<LoadedSampleBank> loadSampleBankFile (const std::string& path, const std::string& folder) override;
    /** The contents of the bank the manager holds under the key. */
    bool findRegisteredSampleBank (std::int32_t key, SampleBankContents& contents) override;
    /** Hands the patch data to the voice model of the patch's type (the "Off" model for an unknown one). */
    int remapPatchSampleReferences (ZubiProtocolMessage::VoiceModelPatch& patch, const std::map<Uuid, Uuid>& table,
                                    std::string& log) override;
    /** The multisample sets the voice model of the patch's type finds in its data. */
    void collectPatchMultiSampleSets (const ZubiProtocolMessage::VoiceModelPatch& patch,
                                      std::vector<ZubiProtocolMessage::MultiSampleSet>& sets) override;
    /** Takes the bank out of the sample bank manager. */
    void removeRegisteredSampleBank (std::int32_t key) override;
    /** The performance selector's "Select". */
    std::int64_t getSelectedPerformanceRow() override;
    /** Sets the performance selector's "Select" directly. */
    void setSelectedPerformanceRow (std::int64_t rowId, bool underLock) override;
    /** Updates one stored performance's programs through the performance pool. */
    ProgramsReload reloadProgramsOfStoredPerformance (std::int64_t rowId, bool makeBackup, std::int64_t& backupRowId,
                                                      std::vector<std::string>& namesBefore, std::vector<std::string>& namesAfter) override;
    /** The product's general conversion or derived-object task. */
    void performSoundConversion (std::int32_t type, std::vector<std::int64_t>& changedRows) override;
    /** The product's report. */
    std::string generateProductReport (std::int32_t reportType) override;

    //==============================================================================
    // ContextManager::ManagedContext

    /** True while the root is ready. */
    bool isActive() const override;
    /** The descriptor notification observer, or null. */
    ParameterDescriptor::Listener* getDescriptorListener() const override;
    /** True when the root is ready, its audio threads run and the caller is one of them. */
    bool isOwnAudioThread() const override;
    /** Creates what every root of the process shares (for the first root). */
    void createProcessWideObjects() override;
    /** Lets the product prepare for the end of the process-wide objects. */
    void prepareProductForShutdown() override;

protected:
    /** Takes the root down; a second call finds nothing left. A class deriving from the root
        calls it first in its own destructor: the root's threads call into it until they stop. */
    void tearDown();

private:
    void build();

    /** The meters' sources: the mixer's slots, the sample memory, the effect and patch slots,
        the voice pool and the streaming manager. */
    struct MeterSources : SystemMeters::Sources
    {
        const Context* context = nullptr;
        const AudioThreadRegistry* threads = nullptr; // the context's
        std::int64_t getPcmMemorySize() const override;
        std::int64_t getUsedPcmMemory() const override;
        std::int32_t getNumEffectSlotsInUse() const override;
        std::int32_t getNumPatchSlotsInUse() const override;
        std::int32_t getNumMixerChannelsInUse() const override;
        std::int32_t getNumStreamingBuffersInUse() const override;
        std::int32_t getNumVoicesInUse() const override;
        std::int32_t getEquivalentVoiceCount() const override;
        std::int32_t getNumVoiceVectorsInUse() const override;
        bool isPatchSlotInUse (std::int32_t slot) const override;
        std::int32_t getThreadBeforeVoices (std::int32_t slot) const override;
        std::int32_t getThreadAfterVoices (std::int32_t slot) const override;
        bool isVoiceVectorActive (std::int32_t vector) const override;
        std::int32_t getVoiceVectorThread (std::int32_t vector) const override;
        std::int32_t getCurrentTempo() const override;
        bool isSilent() const override;
    };

    /** What the sound transitions ask of the root: the period counter, the hold time, the ledger. */
    struct HvtOwner : HvtManager::Owner
    {
        explicit HvtOwner (Context& root) : context (root) {}
        std::int32_t getPeriodCount() const override;
        std::int32_t getHoldTimeTicks() const override;
        /** The product's sustain hand-over from the performance left to the one taking over. */
        void performanceChanged (HvtManager::Occupant* previous, HvtManager::Occupant& current) override;
        void addReleasing (const CostVector& costs, std::int32_t trackSlots, std::int32_t effectSlots, std::int32_t patchSlots) override;
        bool isSilent() const override;
        Context& context;
    };

    const Options options;
    MidiSyncManager::Indicators midiSyncIndicators;
    std::atomic<ParameterDescriptor::Listener*> descriptorObserver { nullptr };
    EventManager eventManager;
    HvtOwner hvtOwner { *this };
    MeterSources meterSources;
    LiveModulationReader liveModulation { *this };

    // Manager slots, each built by its step of the constructor.
    std::unique_ptr<TrackStateTable> trackStateTable;
    std::unique_ptr<AudioThreadManager> audioThreadManager;
    std::int32_t counter = 0; // built by its step; nothing reads it yet
    std::unique_ptr<BackgroundLoader> backgroundLoader;
    std::unique_ptr<DynamicObjectPoolManager> dynamicObjectPoolManager;
    std::unique_ptr<SampleCollectionEvictor> sampleCollectionEvictor;
    std::unique_ptr<EffectSlotManager> effectSlotManager;
    std::unique_ptr<EngineRenderer> renderer;
    std::unique_ptr<Engine> engine;
    // What `getEngine` answers: timer and loader threads ask while the engine is built or reset.
    std::atomic<Engine*> runningEngine { nullptr };
    std::unique_ptr<MidiDeviceManager> midiDeviceManager;
    std::unique_ptr<MidiSyncManager> midiSyncManager;
    std::unique_ptr<Midi::MidiCi::MIDI_CI_DeviceManager> midiCiDeviceManager;
    std::unique_ptr<Midi::MidiCi::MIDI_CI_SubscriptionDeviceManager> midiCiSubscriptionManager;
    std::unique_ptr<MixerSlotTable> mixerSlotTable;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<MixerCore> mixerCore;
    std::unique_ptr<PatchSlotManager> patchSlotManager;
    std::unique_ptr<SampleMemoryPool> sampleMemoryPool;
    std::unique_ptr<PerformancePool> performancePool;
    std::unique_ptr<PerformanceSelect> performanceSelect;
    std::unique_ptr<ProgressManager> progressManager;
    std::unique_ptr<ProgressRelay> progressRelay;
    std::unique_ptr<SampleBankManager> sampleBankManager;
    std::shared_ptr<ArpEventPool> arpEventPool;
    std::unique_ptr<ScaleLibrary> scaleLibrary;
    std::unique_ptr<SharedTimerThreadManager> timers;
    std::unique_ptr<HvtManager> hvtManager;
    std::unique_ptr<Server> server;
    std::unique_ptr<SystemMeters> meters;
    std::unique_ptr<ServerObject> productObjectA;
    std::unique_ptr<ServerObject> productObjectB;
    std::unique_ptr<ServerObject> productObjectC;
    std::unique_ptr<StreamingManager> streamingManager;
    std::int32_t legacyPort = -1;
    std::string legacyAddress;
    std::string legacyServerError;
    std::unique_ptr<InstrumentLegacyTransferHost> legacyTransferHost;
    std::unique_ptr<PcmSampleLegacyServer> legacySampleServer;
    std::unique_ptr<WaveSequencerStatePool> waveSequencerStatePool; // after the sync manager it follows
    std::unique_ptr<VectorEGPool> vectorEGPool;
    std::atomic<bool> ready { false };
    std::atomic<std::int32_t> voiceStampCounter { 0 };
    std::unique_ptr<VoiceAllocatorRegistry> voiceAllocatorRegistry; // outlives the pool's timbres
    std::unique_ptr<VoiceStartInfoPool> voiceStartInfoPool;
    std::unique_ptr<VoicePool> voicePool;
};
} // namespace Corvane
