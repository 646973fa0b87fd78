#pragma once

#include "Bank/InstrumentTrack.pb.h"
#include "Engine/LoadBalancer.h"
#include "Mixer/Track.h"
#include "Parameter/ObjectIdParameter.h"
#include "Parameter/ReadOnlyIntParameter.h"
#include "Performance/ProgressItem.h"
#include "Pool/PoolObject.h"
#include "Sequencing/DynamicArpeggiator.h"
#include "Storage/StorableServerObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Poco
{
class Event;
}

namespace Corvane
{
class Program;
class ProgramContainer;
class SoundingInstrumentTrackData;

/** The track kind that plays a program: MIDI that reaches the track passes its arpeggiator and
    then drives the voices of the program held by its container "Program". It adds octave shift and
    tune, a vector-envelope output as a volume control and a gate indicator, and changes its program
    in the background while it plays: the new program and its samples load on the engine's
    background task thread, and only then is it swapped in with a new sound. A selection from the
    sound database lets the old sound ring on; the other changes fade it out first. */
class InstrumentTrack : public StorableServerObject<ZubiProtocolMessage::InstrumentTrack, Track, 0>,
                        public PoolObject::LoadStatusListener
{
public:
    /** The choices of "Vector EG Volume Control Output". */
    enum VectorEGVolumeControlSelect : std::int32_t
    {
        xPlus = 0,
        xMinus = 1,
        yPlus = 2,
        yMinus = 3,
        vectorOff = 4
    };

    /** "Arpeggiator": plays its notes into the track's sounds, follows the track's filter flags and
        starts from the track's channel values. */
    class InstrumentTrackDynamicArpeggiator : public DynamicArpeggiator
    {
    public:
        /** The arpeggiator of `track`. */
        explicit InstrumentTrackDynamicArpeggiator (InstrumentTrack& track);
        /** The track's sounds play the message. */
        void sendMidiMessage (const MidiMessage& message) override;
        /** "Enable Damper" and "Enable Other Controllers". */
        MidiFilterFlags getMidiFilterFlags() const override;
        /** The track's own channel values. */
        const ChannelValues* getOwnerChannelValues() const override;

    private:
        InstrumentTrack& track;
    };

    /** What the requester, the queued request and the loader of one program change share. */
    struct ProgramChangeContext
    {
        /** The track's product (not owned). */
        ProductContext* product = nullptr;
        /** The requesting track; cleared under `mutex` when the track goes. */
        InstrumentTrack* track = nullptr;
        /** True for a program from a sound-database row. */
        bool databaseRequest = false;
        /** Set when a newer request or a read of the track overrides this change. */
        std::atomic<bool> cancelled { false };
        /** Guards `track` while a loader uses the track. */
        std::mutex mutex;
    };

    /** The loader of a request, bound to its context and argument. */
    using Loader = std::function<void (const std::shared_ptr<ProgramChangeContext>&)>;

    /** An instrument track of `product` (may be null) with a new program. */
    explicit InstrumentTrack (ProductContext* product = nullptr);
    /** Wakes a waiting loader and cuts its change off from the track; the program goes before the
        track's children. */
    ~InstrumentTrack() override;

    //==============================================================================
    /** The track, then its program, follow the performance. */
    void attachToPerformance (Performance* newPerformance) override;
    /** The insert effects of the program's rack. */
    std::int32_t getNumInsertEffects() const override;
    /** The patches of the program. */
    std::int32_t getNumPatches() const;
    /** "Octave Shift" x 12. */
    std::int32_t getTransposeSemitones() const override;
    /** "Tune" in semitones (0.01 per cent). */
    float getTuneSemitones() const;

    /** A new sound of the current program. */
    std::unique_ptr<SoundingTrackData> createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive) override;
    /** The sounds' mixer slots, modulated by the latched channel values. */
    void updateMixerSlots (bool soloActive) override;
    /** Both channel values take the track's filter flags, then the arpeggiator starts. */
    void onSoundingDataInstalled() override;
    /** The arpeggiator stops; a change waiting for the old sound to go is started; "Gate Led" off. */
    void onSoundingDataReleased() override;
    /** The arpeggiator's step, the live values' smoothing, and a pending program change when it may start. */
    void processEngineTick() override;
    /** The latched channel values, then every sound's latched values; every sound's program effects. */
    void processEffects() override;
    /** The arpeggiator first; what it lets through goes to the sounds. */
    void handleMidiMessage (std::int32_t source, const MidiMessage& message) override;
    /** The live values, the current sound, and the held sounds where the message reaches them. */
    void handleMidiForSoundingData (std::int32_t source, const MidiMessage& message);
    /** True when the arpeggiator holds nothing; false while its engine runs (it takes the notes);
        else when every sound is releasable. */
    bool isReleasable() const;
    /** Sets "Gate Led" later on the edit-transaction thread (no undo). */
    void setGateLed (bool on);
    /** Resets the arpeggiator's engine (a sound's panic). */
    void resetArpeggiator();
    /** The arpeggiator forgets its held notes (the performance's note reset). */
    void clearArpeggiatorNotes();
    /** Places the patches of the program of the current sound and of every held sound that
        still plays its program; false when one of them still waits for its patch slot. */
    bool placePatches (LoadBalancer::PatchAccumulator& record);
    /** Both channel values take the new filter flags, then the arpeggiator's. */
    void onMidiFilterChanged() override;
    /** Both channel values take the prototype's controllers, then the arpeggiator resets. */
    void onResetControllers() override;
    /** The per-key pressures of both channel values and of the arpeggiator go to 0. */
    void onPolyPressureCleared() override;

    //==============================================================================
    /** The stored track: common settings, program, arpeggiator, octave shift, tune and output select. */
    void writeToMessage (ZubiProtocolMessage::InstrumentTrack& message) override;
    /** A stored track wins over any program change still pending or loading; absent fields read
        their defaults, an absent output select keeps the current one. */
    void readFromMessage (const ZubiProtocolMessage::InstrumentTrack& message) override;
    /** The progress item lists the track in the root's "Progress" while it loads; "Octave Shift"
        clears the per-key pressures. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    //==============================================================================
    /** A program of the sound library's row replaces the current one later; the old sound rings on. */
    bool requestProgramFromDatabase (std::int64_t rowId);
    /** A program read from stored bytes replaces the current one later; the old sound fades first. */
    bool requestProgramFromData (const std::string& bytes);
    /** The program with every default replaces the current one later; the old sound fades first. */
    bool requestDefaultProgram();
    /** True while a request waits to start. */
    bool hasPendingProgramChange() const noexcept { return pendingRequest != nullptr; }
    /** True while a change is loading. */
    bool hasCurrentProgramChange() const noexcept { return currentChange != nullptr; }
    /** The cause of the last program change that failed, empty when the last one succeeded. */
    std::string getLastProgramChangeFailure() const;

    //==============================================================================
    // PoolObject::LoadStatusListener

    /** Wakes the loader that waits for the new program's samples. */
    void loadingFinished() override;
    /** Not enough sample memory switches the track off; other failures are ignored. */
    void loadFailed (PoolObject* object, std::int32_t status) override;
    /** Hands the object to the performance's own listener first, so that the performance's
        progress counts it too, then watches it for the track. */
    void watch (PoolObject* object) override;

    //==============================================================================
    /** "Program"; only while the track is being built can it be missing. */
    ProgramContainer& getProgramContainer() const noexcept { return *programContainer; }
    /** Whether the container exists (not yet while the track's first program is built). */
    bool hasProgramContainer() const noexcept { return programContainer != nullptr; }
    /** "Loading Track Data". */
    ProgressItem& getProgressItem() noexcept { return progress; }
    /** The entry the root's "Progress" lists while the track loads. */
    ObjectIdParameter& getProgressReference() noexcept { return progressReference; }
    /** "Arpeggiator". */
    InstrumentTrackDynamicArpeggiator& getArpeggiator() noexcept { return arpeggiator; }
    /** "Octave Shift". */
    IntParameter& getOctaveShift() noexcept { return octaveShift; }
    /** "Tune" in cents. */
    IntParameter& getTune() noexcept { return tune; }
    /** "Vector EG Volume Control Output". */
    IntParameter& getVectorEGVolumeControlOutput() noexcept { return vectorEGVolumeControlOutput; }
    /** "Gate Led". */
    ReadOnlyBoolParameter& getGateLed() noexcept { return gateLed; }
    /** The current sound as an instrument sound, or null. */
    SoundingInstrumentTrackData* getCurrentInstrumentSoundingData() const;
    /** The live channel values, fed with what reaches the sounds. */
    ChannelValues& getLiveChannelValues() noexcept { return liveValues; }

private:
    struct ProgramChangeRequest;
    class MixerParameterChannelValues : public ChannelValues
    {
    public:
        MixerParameterChannelValues (InstrumentTrack& owner, std::uint8_t secondary);
        Performance* getPerformance() const override;
        Track* getOwningTrack() const override;

    private:
        InstrumentTrack& track;
    };
    /** The track's life as seen by a queued start step: cleared when the track goes. */
    struct Handle
    {
        std::mutex mutex;
        InstrumentTrack* track = nullptr;
    };

    bool requestProgramChange (bool databaseRequest, Loader loader);
    void queueProgramChange (std::unique_ptr<ProgramChangeRequest> request);
    void startPendingProgramChange (bool active);
    bool isReadyForProgramChange (bool active) const;
    void runStartStep (bool active);
    static void loadProgramFromDatabase (const std::shared_ptr<ProgramChangeContext>& context, std::int64_t rowId);
    // The program of the first instrument track of the performance of `rowId`, from the product's performance pool.
    static bool writeFirstInstrumentProgram (ProductContext* product, std::int64_t rowId,
                                             ZubiProtocolMessage::Program& message);
    static void loadProgramFromData (const std::shared_ptr<ProgramChangeContext>& context, const std::string& bytes);
    static void loadDefaultProgram (const std::shared_ptr<ProgramChangeContext>& context);
    static void applyLoadedProgram (const std::shared_ptr<ProgramChangeContext>& context, const ZubiProtocolMessage::Program& message);
    static void finishProgramChange (const std::shared_ptr<ProgramChangeContext>& context, std::shared_ptr<Program>& program,
                                     const std::string& failure);
    static void failProgramChange (const std::shared_ptr<ProgramChangeContext>& context, const std::string& failure);
    void installProgram (ProgramChangeContext& context, std::shared_ptr<Program>& program);
    void reinstallCurrentProgram();
    // A new sound of `program` on the engine shares of the active current sound; null when none sounds.
    std::unique_ptr<SoundingTrackData> makeSoundLikeCurrent (const std::shared_ptr<Program>& program);
    // On the engine thread: starts `sound`'s transition and installs it unless the slot is deactivating.
    void startNewSound (std::unique_ptr<SoundingTrackData>& sound);
    bool periodsRun() const;
    void runOnEngine (const std::function<void()>& function);
    void updateProgressReference();
    template <typename Function>
    void forEachSound (Function&& function) const;

    ProductContext* product;
    std::shared_ptr<Handle> handle;
    MixerParameterChannelValues liveValues { *this, 0 };
    MixerParameterChannelValues latchedValues { *this, 1 };
    ProgressItem progress { "Loading Track Data", 100 };
    ObjectIdParameter progressReference; // listed in the root's "Progress" while a load runs
    InstrumentTrackDynamicArpeggiator arpeggiator { *this };
    std::unique_ptr<ProgramContainer> programContainer;
    IntParameter octaveShift, tune, vectorEGVolumeControlOutput;
    ReadOnlyBoolParameter gateLed;

    // Changed on the engine (or, before the engine runs, on the calling thread).
    std::unique_ptr<ProgramChangeRequest> pendingRequest;
    std::shared_ptr<ProgramChangeContext> currentChange;
    std::atomic<bool> startStepQueued { false };
    std::shared_ptr<Poco::Event> loadEvent;
    mutable std::mutex failureMutex;
    std::string lastFailure;
};
} // namespace Corvane
