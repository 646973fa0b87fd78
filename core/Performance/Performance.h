#pragma once

#include "Bank/Performance.pb.h"
#include "Engine/HvtManager.h"
#include "Library/DatabaseObject.h"
#include "Mixer/AudioBusChannelList.h"
#include "Mixer/AudioInputChannel.h"
#include "Mixer/AudioOutputChannel.h"
#include "Mixer/MixerServices.h"
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/CommonFxLfo/CommonFxLfo.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Modulation/OrreryPhysics/OrreryPhysics.h"
#include "Modulation/VectorEGPool/VectorEGPerformance.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ObjectIdParameter.h"
#include "Parameter/ObjectIndex.h"
#include "Performance/AssignableMacroParameterModulationList.h"
#include "Performance/BusList.h"
#include "Performance/ChannelValues.h"
#include "Performance/ChordProcessor.h"
#include "Performance/HeldNoteList.h"
#include "Performance/PerformanceChannelValues.h"
#include "Performance/PerformanceMidiInput.h"
#include "Performance/PerformanceRouting.h"
#include "Performance/PerformanceVectorEGAndPad.h"
#include "Performance/LayerRotate.h"
#include "Performance/ProgressItem.h"
#include "Performance/ScaleAndKeyList.h"
#include "Performance/TrackList.h"
#include "Pool/PoolObject.h"
#include "Sequencing/Arpeggiator/PerformanceDynamicArpeggiator.h"
#include "Storage/StorableServerObject.h"
#include "Undo/UndoManager.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class InstrumentTrack;
class MidiHook;
class MidiSyncManager;
class MixerSignalSelector;
class Track;
class WaveSequencerStatePool;

/** The root of one sound on the instrument side: its tracks, buses, macros, keyboard settings and
    tempo, with its own undo manager and modulation context; stored as one `Performance` message.

    A performance is its row of the sound database: after a write it keeps the written row as its
    own and follows changes of it. It sounds in one of the two engine slots (as a sound-transition
    state machine) and lives in the performance pool.

    A pooled performance is owned by the pool while it is its row's object; the engine's slots,
    the selector and the tracks that wait for it hold uses of it, the background loader holds its
    queued jobs and loads. Given up by the pool, it is destroyed by the loader under the tree lock
    once no job or load of it is left (on the loader thread when a load held it). */
class Performance : public StorableServerObject<ZubiProtocolMessage::Performance, DatabaseObject<ServerObject>, 1>,
                    public DynamicModulatorOwner<CommonModulatorList>,
                    public PerformanceSignalListListener,
                    public LayerRotate::Owner,
                    public Object::Listener,
                    public HvtManager::Occupant,
                    public PoolObject,
                    public VectorEGPerformance,
                    public OrreryPhysics::Owner,
                    public PoolObject::LoadStatusListener
{
public:
    /** The macro list of a performance: twelve sources from 256. */
    using MacroList = AssignableMacroParameterModulationList<PerformanceAssignableMacroParameterModulation, 12, 256>;

    /** An empty performance with the default values, in the product context given. */
    Performance (const char* name, ProductContext& context);
    ~Performance() override;

    using Object::addListener;
    using Object::removeListener;

    //==============================================================================
    /** The product context given at construction (not the parents'). */
    ProductContext* getProduct() const override { return &product; }
    /** This performance. */
    Performance* getOwningPerformance() const override { return const_cast<Performance*> (this); }
    /** This performance. */
    Performance* getPerformanceContext() const override { return const_cast<Performance*> (this); }
    /** The performance's own undo manager. */
    UndoManagerBase* getUndoManager() override { return &undoManager; }
    /** Its own modulation context. */
    ModulationContext* getModulationContext() const override { return const_cast<Performance*> (this); }
    /** 2. */
    std::int32_t getTypeVersion() const override { return 2; }
    /** Key offset and scale enablement follow their parameters. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    //==============================================================================
    // Sound database

    /** Performances, ended by 0. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** Once a write is on the disk: takes the panel's current state as the state last stored and
        clears the panel's changed flag. */
    void writtenToDatabase() override;
    /** True: the performance is its row. */
    bool tracksDatabaseRow() const override { return true; }
    /** Stamps the information with the product's name code. */
    void fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info) override;

    //==============================================================================
    // ModulationContext

    /** The performance itself. */
    ServerObject& getRootObject() const override { return const_cast<Performance&> (*this); }
    /** 446. */
    std::int32_t getLastSourceId() const override { return 446; }
    /** The modulators at 311..438, the macros at 256.., the vector envelope at 439..442 and the
        physics pad at 443..446. */
    ModulationSource* findOwnSource (std::int32_t id) const override;
    /** The output index of a source id: 0 below 312, else (id + 1) mod 4. */
    static std::int32_t getOutputIndexForSourceId (std::int32_t id) noexcept { return id < 312 ? 0 : (id + 1) % 4; }

    //==============================================================================
    /** Any signal change of "Tracks" or "Buses" marks the routing as changed; added tracks of a
        sounding performance get the engine's shares. */
    void signalsAdded (std::int32_t index, std::int32_t count) override;
    /** Marks the routing as changed. */
    void signalsRemoved (std::int32_t, std::int32_t) override { routing.markChanged(); }
    /** Marks the routing as changed. */
    void signalsRearranged (const std::vector<std::int32_t>&) override { routing.markChanged(); }
    /** Takes the routing-changed mark (true when the routing changed since the last call). */
    bool takeRoutingChanged() noexcept { return routing.takeChanged(); }
    /** Marks the routing as changed. */
    void markRoutingChanged() noexcept { routing.markChanged(); }
    /** The listener that the output-path selectors add to themselves: any change of their value
        marks the routing as changed. */
    Object::Listener& getRoutingListener() noexcept { return routing.getListener(); }

    /** A change of the system's "Octave Shift" or "Transpose" recomputes the key offset. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** Follows the system's keyboard settings (null: none) and recomputes the key offset. */
    void attachSystemKeySettings (ServerObject* octaveShift, ServerObject* transpose);

    /** The instrument tracks whose track object exists, can sound and is enabled, by their count
        among the instrument tracks. */
    void collectLayerCandidates (LayerRotate::Candidates& candidates) const override;

    //==============================================================================
    /** "Transpose" + 12 x "Octave Shift" + 12 x the system's octave shift + the system's transpose. */
    std::int32_t getKeyOffset() const noexcept { return keyOffset.load(); }
    /** "Random Pitch Range" in semitones on all four lanes. */
    Float4 getRandomPitchRange() const;
    /** True when the undo manager has something or the panel state changed. */
    bool isDirty() const;
    /** The nth track of a type, or null. */
    DynamicTrack* findTrack (std::int32_t type, std::int32_t n) const;
    /** The number of tracks of a type. */
    std::int32_t countTracksOfType (std::int32_t type) const;
    /** The insert effects of the tracks' racks and of the audio output channels' racks. */
    std::int32_t countInsertEffects() const;
    /** The nearest ancestor (or the object) that is a performance, or null. */
    static Performance* findParentPerformance (Object* object);

    /** One empty track of type Instrument (change type 2). */
    bool loadDefaultSettings() override;

    /** Fills the stored form. */
    void writeToMessage (ZubiProtocolMessage::Performance& message) override;
    /** Applies a stored form under the tree lock. */
    void readFromMessage (const ZubiProtocolMessage::Performance& message) override;

    //==============================================================================
    // HvtManager::Occupant

    /** The performance's sound-transition state. */
    HvtStateMachine& getMachine() override { return *transition; }
    /** Takes one use (the pool object's). */
    void addUse() override { PoolObject::addUse(); }
    /** Gives one use back; the last hands a pooled performance back to its pool (under the
        object-tree lock, which comes before the pool's own lock). */
    void releaseUse() override;
    using PoolObject::releaseUse;
    /** The pool object's load status; a performance outside a pool is loaded (2) from the start. */
    std::int32_t getLoadStatus() const override { return PoolObject::getLoadStatus(); }
    /** The slot in which it was last activated, -1 before. */
    std::int32_t getLastActivatedSlot() const override { return lastActivatedSlot.load(); }
    /** On the calling thread, before `activateInSlot`: the held-note storage and the engine's
        shares are made ready, so that the engine thread allocates nothing. */
    void prepareActivation (std::int32_t slot) override;
    /** On the engine thread: the machine becomes active, the slot's tempo goes to the sync
        manager, "Modulators" starts on the live channel values, the tracks get the engine's
        shares, the prepared held-note storage is swapped in and the slot's output marked active. */
    void activateInSlot (std::int32_t slot, std::int32_t mode, HvtManager::SlotSubRateBlock& subRate,
                         HvtManager::SlotOutputBlock& output) override;
    /** The number of uses held. */
    std::int32_t getUseCount() const noexcept { return PoolObject::getUseCount(); }
    /** Unless suspended: both channel values, every track's channel values and both controller states of every
        audio channel take the prototype's values, the note-offs Hold kept back are forgotten,
        the arpeggiator and the slot's physics pad reset. */
    void resetControllers() override;
    /** Leaves the slot: the tracks' sounds are released, the slot's mixer chain emptied, its
        output stopped and the machine reset to Idle. */
    void deactivateFromSlot() override;
    /** On the engine thread: current again in the slot it still sounds in, it takes the clock back. */
    void reactivateAsCurrent() override;
    /** The engine-thread part of leaving the slot: the held notes, the channel values and the
        suppressed notes are emptied, the tracks lose the engine's shares, the slot's chain is
        emptied, its output stopped, "Modulators" stopped and the machine reset; the held-note
        storage is swapped out into `storage`, for the calling thread to free. */
    void deactivateOnEngine (std::vector<HeldNoteList::HeldNote>& storage);
    /** The sub-rate tick: the voice count published, "Modulators" and the macros computed, every
        track's tick, the machine's tick and the slot's gain, then every sounding track's racks,
        input routing and mixer slots; the layer rotation's reset. */
    void tickSubRate (HvtManager::SlotSubRateBlock& block) override;
    /** The period preparation: `latchChannelValues`. */
    void preparePeriod() override { latchChannelValues(); }
    /** Before the sub-rate tick: the sounds of every sounding track check their patches' voices. */
    void processPatchesBeforeSubRate() override;
    /** On a synthesis thread: the sounds of every sounding track take their share of the phase. */
    void renderPhase (std::int32_t phase, std::int32_t synthesisThread) override;
    /** After a period: every live instrument track places its sounding programs' patches on the
        synthesis threads; false when a patch still waits for its slot, or while suspended. */
    bool collectPatchStates (LoadBalancer::PatchAccumulator& record) override;
    /** The mix step: `updateEngineRecord`. */
    void mix (HvtManager::SlotSubRateBlock& record, HvtManager::SlotOutputBlock&) override { updateEngineRecord (record); }
    /** Once per period while sounding (the solo state also while suspended): the solo state,
        the effect LFOs' rates from the latched channel values as the output stage's counter
        inputs, and every audio output channel's record. */
    void updateEngineRecord (HvtManager::SlotSubRateBlock& record);
    /** The note reset: `clearNotes`, unless suspended. */
    void resetSubRate() override
    {
        if (engineSuspendCount.load() == 0)
            clearNotes();
    }
    /** On the engine thread: the per-key pressures of both channel values, of every track and of
        every audio input and output channel are cleared, and the held notes of the arpeggiator
        and of every instrument track's arpeggiator reset. */
    void clearNotes();
    /** The solo state of the last record update: a track with "Solo" has it on. */
    bool isSoloActiveInRecord() const noexcept { return soloActive.load(); }
    /** The costs the sounds hold: the tracks' sounds, the audio output channels' racks and EQs
        (mixer), and the modulators' fixed costs (synthesis). */
    CostVector sumHeldCosts() const;
    /** The mixer slots, insert-effect slots or patch slots the tracks' sounds hold. */
    std::int32_t sumHeldSlots (std::int32_t (HvtStateMachine::*count)() const) const;
    /** Every track's sounds hand their voices to a stealing run. Engine side. */
    void releaseAllVoices() override;
    /** Every track's sounds' patches let go of their sample data before a sample bank goes. */
    void detachSampleData() override;
    /** Every track's sounds' patches take their sample data again once the bank has gone. */
    void reattachSampleData() override;
    /** The timer's work while sounding: `flushAndPublish`. */
    void transitionHousekeeping (HvtStateMachine::State state) override;
    /** True while `flushAndPublish` has work (a held sound or a routing change), and while the
        performance is suspended, when its tracks are not looked at. */
    bool hasHousekeeping() override;

    //==============================================================================
    // Pool, loading and engine safety

    /** A pooled performance starts idle (0), keyed and identified by its row. */
    void addedToPool() override;
    /** The background loader's load: the performance's row (or, for row 0, the default content
        unless a defaults file applies) with engine safety; 2 on success, else 4 (5 when its pool
        gave it up before the load began, or took a performance built aside in its place). */
    std::int32_t load (const std::atomic<bool>* cancel) override;
    /** Deleted under the object-tree lock by the loader that retired it. */
    void unload() override { delete this; }
    /** A load needs the tree exclusively: true when the calling thread holds it. */
    bool loadWaitsForThisThread() const override;
    /** Written to another row: the pool keys it by the new row and keeps an object for the old. */
    void databaseIdChanged (std::int64_t oldId, std::int64_t newId) override;
    /** A performance that left current use drops its unsaved edits: a copy no longer in the
        pool's map is replaced there by the pool's object for its row; a loaded, changed one clears
        its history and loads its stored state again. */
    void revertIfChanged();
    /** Copies the program of every instrument track again from its row of the sound database (its
        own row, else the row it was loaded from), in place and with engine safety, the product told
        before and after each. Per instrument track, `namesBefore` (when given) gets the program's
        name and `namesAfter` its name after the copy, or, for a program without a row, which stays
        as it is, "(!!! missing in database !!! UUID: " + its UUID + ")". Under the tree lock. */
    void reloadProgramsFromDatabase (std::vector<std::string>* namesBefore, std::vector<std::string>* namesAfter);
    /** Every multisample selector in `subtree` (depth first, a node before its children) gets
        `sampleUuid`, then every stereo channel selector 0, with change type 2. */
    static void resetSampleSelectors (Object& subtree, const Uuid& sampleUuid);
    /** Runs `function` with the performance's voices stopped and its engine work suspended; at
        once while it does not sound, while already suspended, or on the engine thread. */
    void runWithEngineSafety (const std::function<void()>& function) override;
    /** True while it sounds: its sound-transition state is above idle. */
    bool isLive() const override;
    /** True while it does not sound, while its engine work is suspended, on an engine thread, or
        while no engine periods run; otherwise engine state below it changes only on the engine's
        side. */
    bool canApplyDirectly() const override;
    /** Above 0 while the engine's work for the performance is suspended. */
    std::int32_t getSuspensionCount() const override { return engineSuspendCount.load(); }
    /** The key offset. */
    std::int32_t getTransposition() const override { return keyOffset.load(); }
    /** Adds `delta` to the usage total; note processing of the tracks waits while it is not 0. */
    void adjustUsage (std::int64_t delta) override { usageTotal.fetch_add (delta); }
    /** The usage total. */
    std::int64_t getUsageTotal() const noexcept { return usageTotal.load(); }
    /** True while the tracks' timbres hold their notes back: the usage total or the suspension
        count is not 0. */
    bool isBusy() const noexcept { return usageTotal.load() != 0 || engineSuspendCount.load() != 0; }

    /** Over the tracks, the voices of each one's current sound: all allocated, or (not `all`)
        those not yet released. Engine side. */
    virtual std::int32_t countSoundingVoices (bool all) const;
    /** The voices not yet released over the tracks' current sounds, as the engine counted them at
        the performance's last sub-rate tick; 0 outside a slot. Any thread. */
    std::int32_t getPublishedVoiceCount() const noexcept { return publishedVoiceCount.load (std::memory_order_relaxed); }

protected:
    /** On the engine thread: stops every voice of the active instrument tracks' sounds (current
        and held), snaps the audio outputs' smoothing and empties the held notes. */
    virtual void stopVoicesOnEngine();

public:
    //==============================================================================
    // Engine side

    /** The sounding slot (0 or 1) while the performance sounds in one, else -1. */
    std::int32_t getEngineSlot() const noexcept override { return engineSlot.load(); }
    /** The engine's shares the tracks draw on while the performance sounds in a slot, else null. */
    const MixerServices* getEngineShares() const noexcept { return engineSlot.load() >= 0 && hasEngineShares ? &engineShares : nullptr; }
    /** Runs `function` on the engine thread of `product` and waits, or here at once while no
        periods run (nobody would serve the queue). */
    static void runOnEngineOf (ProductContext& product, const std::function<void()>& function);
    /** True when a track with "Solo" has it on. */
    bool isSoloActive() const;
    /** Rebuilds the routing graph: the sounds of the tracks and the buses are the vertices, the
        tracks' input, output and send selections the edges, and a depth-first search gives the
        order (edges that close a loop are left out). While the performance sounds in a slot the
        slot's mixer chain takes that order on the engine thread. Then the selectors that close a
        loop are published (an empty list when none does). Called under the tree lock. */
    void rebuildRouting();
    /** The timer's call while the performance sounds: `flushTrackNotifications`, then, when the
        routing changed since the last call (taken in one exchange), `rebuildRouting`; true when it
        rebuilt. */
    bool flushAndPublish();
    /** What the tracks' engine side left for this thread: the held sounds whose transition ended
        are taken off their tracks on the engine thread (giving back their mixer slots and costs)
        and deleted here. Under the tree lock; no engine call while no track holds a sound. */
    void flushTrackNotifications();
    /** Publishes the performance-mixer-feedback notification with the objects' ids in order;
        false (nothing sent) while the server is not running. */
    virtual bool publishMixerFeedback (const std::vector<MixerSignalSelector*>& objects);
    /** The graph of the last rebuild. */
    const MixerRoutingGraph& getRoutingGraph() const noexcept { return routing.getGraph(); }

    //==============================================================================
    // MIDI input

    /** Every MIDI message for the performance while it sounds in a slot. */
    void receiveMidi (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag) override;
    /** True while the performance is the active one; otherwise the product's
        `passesToReleasingPerformance` decides (without a product only note-offs pass). */
    bool acceptsMidi (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag) const;
    /** Offers a channel message to the product's MIDI hook by its kind; true when the hook
        consumed it. False without a hook. Engine side. */
    bool dispatchToEngineHandler (const MidiMessageContext& origin, const MidiMessage& message);
    /** Engine side: the hook that `dispatchToEngineHandler` offers messages to, or null. Activation
        takes the engine's; leaving the slot clears it. */
    void setMidiHook (MidiHook* hook) noexcept { midiHook = hook; }
    /** The hook messages are offered to, or null. */
    MidiHook* getMidiHook() const noexcept { return midiHook; }
    /** The MIDI input: held notes, Hold, chord processor and arpeggiator on the way to the tracks. */
    PerformanceMidiInput& getMidiInput() noexcept { return midiInput; }
    /** The live channel values, which the MIDI input feeds. */
    PerformanceChannelValues& getFirstChannelValues() noexcept { return channelValues; }
    /** The latched channel values, copied from the live ones every period. */
    PerformanceChannelValues& getLatchedChannelValues() noexcept { return latchedChannelValues; }
    /** Copies the live channel values into the latched ones (nothing while suspended). */
    void latchChannelValues();
    /** Follows the system's "Global Channel", "Force In-Track MIDI Channel" and "Orrery Physics CC
        Assignment" (null: 0, -1 and no pad layout). */
    void attachSystemMidiSettings (const IntParameter* globalChannel, const IntParameter* forcedTrackChannel,
                                   const IntParameter* padLayout = nullptr) noexcept;
    /** The system's "Global Channel", 0 to 15. */
    std::int32_t getGlobalMidiChannel() const noexcept;
    /** The debug setting "Force In-Track MIDI Channel", -1 when unset. */
    std::int32_t getForcedTrackMidiChannel() const noexcept;
    /** Ends every note held from `sourceId` (0: from any sender) on `channelPlusOne` - 1 (0: the
        notes of system messages) through the tracks that got them. Engine side. */
    void releaseChannelNotes (std::int32_t sourceId, std::int32_t channelPlusOne);
    /** The track of slot `index` of "Tracks", or null. */
    Track* getTrackAt (std::int32_t index) const;
    /** Starts holding when the performance was released and no note holds it any more. */
    void startHoldingWhenReleased();
    /** The audio outputs' smoothed values jump to their targets. */
    void snapAudioOutputs();
    /** On the engine thread, under the tree lock: one entry per instrument track, true while a held
        note went to it; all false while idle. */
    void getHeldInstrumentTracks (std::vector<bool>& bits);

    //==============================================================================
    /** "Tracks". */
    TrackList& getTracks() noexcept { return tracks; }
    /** "Buses". */
    BusList& getBuses() noexcept { return buses; }
    /** "Audio Inputs": one channel per input bus of the mixer. */
    AudioBusChannelList<AudioInputChannel>& getAudioInputs() noexcept { return audioInputs; }
    /** "Audio Outputs": one channel per output bus of the mixer. */
    AudioBusChannelList<AudioOutputChannel>& getAudioOutputs() noexcept { return audioOutputs; }
    /** "Macro Modifiers". */
    MacroList& getMacros() noexcept { return macros; }
    /** "Tempo" in hundredths of a beat per minute. */
    IntParameter& getTempo() noexcept { return tempo; }
    /** "Octave Shift". */
    IntParameter& getOctaveShift() noexcept { return octaveShift; }
    /** "Transpose". */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Random Pitch Range" in tenths of a cent. */
    IntParameter& getRandomPitchRangeParameter() noexcept { return randomPitchRange; }
    /** "Use Performance Scale". */
    BoolParameter& getUsePerformanceScale() noexcept { return usePerformanceScale; }
    /** "Scale". */
    ObjectIndex& getScale() noexcept { return scale; }
    /** "Scale List". */
    ScaleAndKeyList& getScaleList() noexcept { return scaleList; }
    /** Whether "Use Performance Scale" is on, for the voice threads. */
    bool hasActiveScale() const noexcept { return scaleActive.load (std::memory_order_acquire); }
    /** "Transpose" + 12 x "Octave Shift", for the voice threads. */
    std::int32_t getOwnTransposition() const noexcept { return ownTransposition.load (std::memory_order_relaxed); }
    /** "Chord Processor". */
    ChordProcessor& getChordProcessor() noexcept { return chordProcessor; }
    /** LFO `index` (0 or 1) of "Common Effect LFO". */
    CommonFxLfo& getCommonFxLfo (std::int32_t index) noexcept { return index == 0 ? effectLfo0 : effectLfo1; }
    /** "Vector EG". */
    ClassicVectorEG& getVectorEG() noexcept override { return vectorEG; }
    /** "Orrery Physics". */
    OrreryPhysics& getOrreryPhysics() noexcept { return orreryPhysics; }
    /** "Arpeggiator". */
    DynamicArpeggiator& getArpeggiator() noexcept { return arpeggiator; }
    /** "Layer Rotate". */
    LayerRotate& getLayerRotate() noexcept { return *layerRotate; }
    /** "Hold". */
    BoolParameter& getHold() noexcept { return hold; }
    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** The performance's progress item; as a load-status listener the performance shows in it
        the pooled objects it watches, among them the samples its instrument tracks wait for. */
    ProgressItem& getProgressItem() noexcept { return progress; }
    /** The panel state read or saved last. */
    const std::string& getPanelStateData() const noexcept { return panelStateData; }
    /** Marks the panel state as changed. */
    void setPanelStateChanged (bool changed) noexcept { panelStateChanged.store (changed); }
    /** The product's part of this performance (its last child), or null. */
    ServerObject* getExtension() const noexcept { return extension.get(); }

    //==============================================================================
    // Vector envelope and physics pad, on the engine side

    /** The channel state the vector envelope and the pad read: the live channel values. */
    const ModulationSourceData& getChannelData() const override { return channelValues; }
    /** Controller 64 of the channel state. */
    std::int32_t getDamperValue() const override { return channelValues.controllers[64].value; }
    /** Controller 66 of the channel state. */
    std::int32_t getSostenutoValue() const override { return channelValues.controllers[66].value; }
    /** Whether a received key is held. */
    bool isKeyDown (std::int32_t note) const override;
    /** The channel state's gate-plus-damper flag. */
    bool isGateOrDamperDown() const override { return channelValues.gatePlusDamper != 0; }
    /** Whether "Hold" keeps note-offs back. */
    bool hasHeldBackEvents() const override;
    /** The sound-transition state. */
    std::int32_t getTransitionState() const override { return static_cast<std::int32_t> (transition->getState()); }
    /** Queues the centring of the ball of the current slot while it sounds. */
    void centreSoundingPad() override { vectorEGAndPad.centreSoundingPad(); }
    /** One MIDI message of the performance after its channel state took it, to the vector-envelope
        pool when the product has the vector envelope. Engine thread. */
    void feedVectorEG (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) { vectorEGAndPad.feedVectorEG (status, data1, data2); }
    /** The pad's block of a slot (0 or 1). */
    OrreryPhysicsSubRateParams& getPadBlock (std::int32_t slot) { return vectorEGAndPad.getPadBlock (slot); }
    /** One MIDI message to the pad of the current slot, read in the controller layout the system's
        "Orrery Physics CC Assignment" chooses; nothing when the product has no pad. Engine thread. */
    void feedPad (const MidiMessage& message) { vectorEGAndPad.feedPad (message); }
    /** The MIDI pad input of a slot's block back to rest: not pressed, every 14-bit value centred.
        Engine thread. */
    void resetPadMidiInput (std::int32_t slot) { vectorEGAndPad.resetPadMidiInput (slot); }

    /** The pad of the sounding slot as the product's pad shows it (`OrreryPhysics::readPadState`),
        taken on the engine thread; false, with `out` untouched, while the performance is idle. */
    bool getPhysicsPadState (OrreryPhysics::PadState& out) { return vectorEGAndPad.getPhysicsPadState (out); }
    /** A touch of the product's pad on the sounding slot's pad (positions 0..1), applied on the
        engine thread; nothing while the performance is idle. */
    void setPhysicsPadPosition (bool pressed, float x, float y, float velocityX, float velocityY)
    {
        vectorEGAndPad.setPhysicsPadPosition (pressed, x, y, velocityX, velocityY);
    }
    /** Output `index` (0..3: X, Y, R, Theta) of the sounding slot's pad; zero outside a slot.
        Engine side. */
    ModulatorBaseSubRateParams::FloatLanes getModulationOutput (std::int32_t index) const { return vectorEGAndPad.getPadOutput (index); }
    /** Output `index` (0..3) of the sounding slot's vector-envelope run; zero outside a slot,
        without the vector envelope or without a pool. Engine side. */
    ModulatorBaseSubRateParams::FloatLanes getVectorEnvelopeOutput (std::int32_t index) const
    {
        return vectorEGAndPad.getVectorEnvelopeOutput (index);
    }
    /** The keys held in the live channel values, or (`secondary`) in the latched ones. */
    std::int32_t getHeldNoteCount (bool secondary) const noexcept;

private:
    /** For a load of an idle pooled performance never loaded yet, on a thread that held no tree
        lock: builds another performance from the row outside the pool (`AsideBuild`), letting
        other threads into the tree at every short step, and has the pool keep it in this one's
        place (answers 5). Answers the status when this one was given up (5) or loaded by another
        thread meanwhile, and -1 when the load is still to be done here: this one is not idle, is
        used or watched by now, or its rows were told to change meanwhile. Under the tree lock. */
    std::int32_t loadAside();

    /** The performance's transition machine: it holds what its tracks' sounds, its audio outputs
        and its modulators hold; its notes are released once no track holds a key (with Hold on,
        keys on the global channel do not count). */
    class Transition : public HvtStateMachine
    {
    public:
        Transition (Environment& environment, Performance& owner) : HvtStateMachine (environment, 0), performance (owner) {}
        ~Transition() override { withdraw(); }
        CostVector getHeldCost() const override { return performance.sumHeldCosts(); }
        std::int32_t getNumHeldTrackSlots() const override { return performance.sumHeldSlots (&HvtStateMachine::getNumHeldTrackSlots); }
        std::int32_t getNumHeldEffectSlots() const override { return performance.sumHeldSlots (&HvtStateMachine::getNumHeldEffectSlots); }
        std::int32_t getNumHeldPatchSlots() const override { return performance.sumHeldSlots (&HvtStateMachine::getNumHeldPatchSlots); }
        bool areAllNotesReleased() const override { return performance.midiInput.areAllNotesReleased(); }
        bool shouldHoldAfterRelease() const override { return false; }
        bool isSuspended() const override { return performance.engineSuspendCount.load() > 0; }
        /** The sounds of every track that are active or deactivating hand their voices over. */
        void releaseVoices (StealRequest& request) override;

    private:
        Performance& performance;
    };

    bool enginePeriodsRun() const;
    void recomputeKeyOffset();
    bool keysFollowTransposition() const;
    void updateProgressReference();
    bool findEngineShares();
    void handTracksEngineShares (std::int32_t first, std::int32_t count, bool sounding);
    void runOnEngine (const std::function<void()>& function);
    template <typename Function>
    void forEachSoundingTrack (Function&& function);
    void deactivateTracks();
    /** The instrument track of slot `index` of "Tracks": null for another type or while none is built. */
    InstrumentTrack* getInstrumentTrackAt (std::int32_t index) const;
    HvtManager::SlotSubRateBlock* findSlotRecord (std::int32_t slot) const;
    void prepareAudioOutputs (std::int32_t slot);
    void releaseAudioOutputs();

    ProductContext& product;
    std::unique_ptr<Transition> transition;
    PerformanceChannelValues channelValues { *this, &product, 0 };
    PerformanceChannelValues latchedChannelValues { *this, &product, 1 };
    PerformanceMidiInput midiInput { *this };
    std::vector<HeldNoteList::HeldNote> preparedHeldNotes;
    const IntParameter* systemGlobalChannel = nullptr;
    const IntParameter* systemForcedTrackChannel = nullptr;
    MidiSyncManager* syncManager = nullptr;
    MidiHook* preparedMidiHook = nullptr; // the engine's, found before activation
    MidiHook* midiHook = nullptr; // engine side, while in a slot
    WaveSequencerStatePool* waveSequences = nullptr;
    std::atomic<std::int32_t> engineSuspendCount { 0 };
    std::atomic<std::int64_t> usageTotal { 0 };
    bool loadedOnce = false;
    std::atomic<std::int32_t> lastActivatedSlot { -1 };
    std::atomic<std::int32_t> engineSlot { -1 };
    std::atomic<std::int32_t> publishedVoiceCount { 0 }; // written on the engine each sub-rate tick
    MixerServices engineShares;
    bool hasEngineShares = false;
    HvtManager::SlotOutputBlock* slotOutput = nullptr;
    HvtManager::SlotSubRateBlock* slotRecord = nullptr; // the slot's record while sounding
    HvtManager::SlotSubRateBlock* preparedRecord = nullptr; // whose output records the audio outputs prepared
    std::int32_t preparedOutputs = 0;
    const PerformanceSlotOutputState* outputStage = nullptr; // the slot's output stage, for the outputs' meters
    std::atomic<bool> soloActive { false };
    UndoManager undoManager;
    PerformanceRouting routing { tracks, buses, product }; // before the lists: it only refers to them, and its listener outlives their selectors
    std::atomic<std::int32_t> keyOffset { 0 };
    std::atomic<bool> panelStateChanged { false };
    std::string panelStateData;
    ServerObject* systemOctaveShift = nullptr;
    ServerObject* systemTranspose = nullptr;

    ParameterBaseWithValue<std::string> nameParameter;
    ProgressItem progress;
    ObjectIdParameter progressReference; // listed in the root's "Progress" while a load runs
    TrackList tracks { "Tracks" };
    BusList buses { "Buses" };
    AudioBusChannelList<AudioInputChannel> audioInputs { "Audio Inputs" };
    AudioBusChannelList<AudioOutputChannel> audioOutputs { "Audio Outputs" };
    CommonFxLfo effectLfo0 { 0, this };
    CommonFxLfo effectLfo1 { 1, this };
    ServerObject commonEffectLfo { "Common Effect LFO" }; // the fixed group of the two LFOs
    ClassicVectorEG vectorEG;
    OrreryPhysics orreryPhysics;
    ChordProcessor chordProcessor;
    PerformanceDynamicArpeggiator arpeggiator { *this };
    std::unique_ptr<LayerRotate> layerRotate;
    IntParameter tempo;
    IntParameter octaveShift;
    IntParameter transpose;
    IntParameter randomPitchRange;
    MacroList macros { "Macro Modifiers" };
    BoolParameter usePerformanceScale;
    ScaleAndKeyList scaleList { false };
    ObjectIndex scale { "Scale", &scaleList };
    std::atomic<bool> scaleActive { false };
    std::atomic<std::int32_t> ownTransposition { 0 };
    BoolParameter hold;
    std::unique_ptr<ServerObject> extension;
    PerformanceVectorEGAndPad vectorEGAndPad { *this, orreryPhysics, product };
};
} // namespace Corvane
