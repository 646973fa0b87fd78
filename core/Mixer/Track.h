#pragma once

#include "Bank/TrackCommon.pb.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/TrackMidiRouting.h"
#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Parameter/IntParameter.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Performance/ChannelValues.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class DynamicTrack;
class MidiMessage;
class MixerMidiControl;
class MixerSignalSelector;
class Performance;
class SoundingTrackData;
class ModulationSourceData;
struct MixerServices;

/** What every kind of track of a performance shares: where its sound goes (an output path and up
    to four sends), whether it plays ("Enable", "Mute", "Solo"), its key and velocity zones, the MIDI
    channel it listens on and which controllers it lets through. A track lives in its typed slot,
    which builds the kind; the empty kind never initialises and so has no children. */
class Track : public ServerObject
{
public:
    /** A gain matrix {left to left, left to right, right to left, right to right}. */
    using Matrix = std::array<float, 4>;

    /** The track's main output or one of its sends: "Bus", "Volume" and "Pan". */
    class OutputPath : public ServerObject
    {
    public:
        /** A silent, centred path of `track` that selects nothing yet. */
        OutputPath (const char* name, Track& track);
        /** Nothing to release. */
        ~OutputPath() override;

        /** Sets "Volume" (change type 2) and deletes its modulations. */
        void resetVolume (std::int32_t tenthsOfDecibel);
        /** The selector follows `performance` (its buses and aux tracks). */
        void attachToPerformance (Performance* performance);
        /** Target, volume and pan. */
        void writePathToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) const;
        /** Target (the default output when absent and `fallBackToDefault`), volume and pan
            (0.0 dB and centre when absent). */
        void readMainOutputFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message, bool fallBackToDefault);
        /** The gain of "Volume" for the modulation data (0 at or below -85 dB). */
        float getVolumeGain (const ModulationSourceData* voices) const;
        /** "Pan" as a fraction of full scale (-1..+1) for the modulation data. */
        float getPanPosition (const ModulationSourceData* voices) const;

        /** "Volume". */
        IntParameter& getVolume() noexcept { return volume; }
        /** "Pan". */
        IntParameter& getPan() noexcept { return pan; }
        /** "Bus". */
        OutputBusSelector& getBus() noexcept { return bus; }
        /** Where the path routes to. */
        RoutingAddress getRoutingAddress() const { return bus.getRoutingAddress(); }

    private:
        OutputBusSelector bus;
        IntParameter volume, pan;
    };

    /** The storage of an output path on its own: a "TrackCommon_OutputPath" record. */
    using StorableOutputPath = StorableServerObject<ZubiProtocolMessage::TrackCommon_OutputPath, OutputPath, 0>;

    /** The track's "Output". */
    class TrackOutput : public StorableOutputPath
    {
    public:
        /** The output of `track`. */
        explicit TrackOutput (Track& track);
        /** Target, volume and pan. */
        void writeToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) override;
        /** Target (as stored, also when absent), volume and pan. */
        void readFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message) override;
        /** The output gain last computed for the mixer. */
        float getLastOutputGain() const noexcept { return lastOutputGain; }
        /** Records the output gain computed for the mixer. */
        void setLastOutputGain (float gain) noexcept { lastOutputGain = gain; }

    private:
        float lastOutputGain = 0.0f;
    };

    /** One send: an output path with "Routing" (0 post-fader, 1 pre-fader). */
    class TrackSend : public StorableOutputPath
    {
    public:
        /** The routings. */
        enum Routing : std::int32_t
        {
            postFader = 0,
            preFader = 1
        };

        /** A silent, post-fader send of `track`. */
        TrackSend (const char* name, Track& track);
        /** Volume, pan and routing. */
        void writeSendToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) const;
        /** Volume, pan and routing. */
        void readSendFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message);
        /** As `writeSendToMessage`. */
        void writeToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) override { writeSendToMessage (message); }
        /** As `readSendFromMessage`. */
        void readFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message) override { readSendFromMessage (message); }
        /** True when the send taps the signal before the output's volume, pan and mute. */
        bool isPreFader() const noexcept { return routing.getStoredInt() == preFader; }
        /** "Routing". */
        IntParameter& getRouting() noexcept { return routing; }

    private:
        IntParameter routing;
    };

    /** "Sends": at most four. */
    class SendList : public DynamicSizeObjectGroupBase
    {
    public:
        /** The sends of `track`. */
        explicit SendList (Track& track) : DynamicSizeObjectGroupBase ("Sends"), track (track) {}
        /** Four. */
        std::int32_t getMaxNumChildren() const override { return maxNumSends; }
        /** "Send". */
        const char* getChildTypeName() const override { return "Send"; }
        /** A silent send named after the index. */
        ServerObject* createChild (std::int32_t index) override;
        /** The send at an index, or null. */
        TrackSend* getSend (std::int32_t index) const;

    private:
        Track& track;
    };

    /** Sends per track. */
    static constexpr std::int32_t maxNumSends = MixerChannelRequest::numSends;
    /** The fixed mixer cost a sounding track reserves. */
    static constexpr std::int32_t fixedMixerCost = 4000;

    /** A track of `product` (for the mixer's outputs its selectors offer; may be null) without
        children; sounding kinds call `initialise`. */
    explicit Track (ProductContext* product = nullptr);
    /** Deletes the sends. */
    ~Track() override;

    /** Adds the children; `withSolo` for instrument and audio tracks. */
    void initialise (bool withSolo);
    /** The product given at construction. */
    ProductContext* getSelectorProduct() const noexcept { return selectorProduct; }
    /** The outputs follow `performance`: the main output now, sends as they are created. */
    virtual void attachToPerformance (Performance* newPerformance);

    /** "Track". */
    const char* getTypeName() const override { return "Track"; }
    /** True when the kind makes sound. */
    virtual bool canSound() const { return true; }
    /** True when "Enable" is on. */
    virtual bool isEnabled() const { return enable.getStoredInt() != 0; }
    /** Switches "Enable" off (no undo): at once on the thread that holds the object-tree lock,
        queued from any other thread. The reason is neither shown nor stored. */
    virtual void disableForInsufficientCost (const char* reason);
    /** The mixer slot of the current sounding data while it sounds; -1 otherwise. */
    virtual std::int32_t getActiveMixerSlot() const { return -1; }
    /** The insert effects of the kind's own rack. */
    virtual std::int32_t getNumInsertEffects() const { return 0; }
    /** The semitones the performance adds to every key it sends the track; 0 here. */
    virtual std::int32_t getTransposeSemitones() const { return 0; }
    /** The performance the track follows, or null. */
    Performance* getPerformance() const noexcept { return performance; }

    //==============================================================================
    // What the kinds add on the engine side; nothing here.

    /** A new sound of the track on chain `chainIndex` with the engine's shares; none here. */
    virtual std::unique_ptr<SoundingTrackData> createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive);
    /** Once per block: writes the mixer slots of the track's sounds; nothing here. */
    virtual void updateMixerSlots (bool soloActive);
    /** A sound became current. */
    virtual void onSoundingDataInstalled() {}
    /** The sounds are about to be released. */
    virtual void onSoundingDataReleased() {}
    /** Once per engine tick: the kind's own per-tick work. */
    virtual void processEngineTick() {}
    /** Once per block: the kind's racks and input routing. */
    virtual void processEffects() {}
    /** The selector of the track's input signal, or null. */
    virtual MixerSignalSelector* getInputSelector() const { return nullptr; }
    /** The input channel choice (0 both, 1 left, 2 right); 0 without an input. */
    virtual std::int32_t getInputChannelSelect() const { return 0; }
    /** True when the kind passes its input signal. */
    virtual bool isMonitoringInput() const { return false; }

    /** Writes the shared settings. */
    void writeCommonToMessage (ZubiProtocolMessage::TrackCommon& message) const;
    /** Reads the shared settings (no undo); absent fields give the defaults. */
    void readCommonFromMessage (const ZubiProtocolMessage::TrackCommon& message);
    /** "MIDI Input Channel" follows "Use Global MIDI Channel"; a change of "Enable Damper" or
        "Enable Other Controllers" reaches a sounding track's channel values at once. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** "Enable Damper" and "Enable Other Controllers", as channel values take them. */
    MidiFilterFlags getMidiFilterFlags() const noexcept;
    /** The filter flags changed while the track is active: the kind's own channel values take
        them, on the engine side; nothing here. */
    virtual void onMidiFilterChanged() {}
    /** The kind's own channel values take the prototype's controller values while the track is
        active; nothing here. */
    virtual void onResetControllers() {}
    /** The kind's own per-key pressures go to 0 while the track is active; nothing here. */
    virtual void onPolyPressureCleared() {}

    /** The pan law: `pan` (clamped to -1..+1) moves one side's input towards the other; the
        other side keeps `gain`. */
    static Matrix makePanMatrix (float pan, float gain) noexcept;
    /** `send` after `output`: the send of a post-fader tap. */
    static Matrix multiply (const Matrix& send, const Matrix& output) noexcept;
    /** Fills the main route of `request` (muted: silent) with `levelGain` from the sound, and its
        four sends, the post-fader ones after the output; missing sends are silent and go nowhere.
        Volumes, pans and mute are modulated for `data`; with `midiControl` its enabled switches
        let controllers 7, 10 and 11 of `controllers` scale the output's gain and move its pan. */
    void writeRoutes (const ModulationSourceData* data, MixerChannelRequest& request, bool muted, float levelGain,
                      const MixerMidiControl* midiControl = nullptr, const ChannelValues* controllers = nullptr);

    /** Sounds the track holds: the current one first, then the held ones, oldest first. */
    using SoundingDataList = std::vector<std::unique_ptr<SoundingTrackData>>;
    /** The most sounds kept ringing besides the current one. */
    static constexpr std::int32_t maxHeldSounds = 3;

    /** Makes `data` current and activates it with `activationFlag`; `data` then holds the previous
        current sound (or null) for the caller to delete. Nothing when the track cannot sound. */
    void installSoundingData (std::unique_ptr<SoundingTrackData>& data, bool activationFlag);
    /** Deactivates every sound and moves them into `list`, the current one first (null when none). */
    void releaseSoundingData (SoundingDataList& list);
    /** The current sound leaves its active role and joins the held ones; beyond three held
        sounds the oldest fade out, releasable ones first. */
    void holdCurrentSoundingData();
    /** Deactivates the held sounds whose transition stopped or went idle and hands them to `list`. */
    void reapHeldSoundingData (SoundingDataList& list);
    /** The number of held sounds; safe to ask from any thread. */
    std::int32_t getNumHeldSoundingData() const noexcept { return numHeld.load(); }
    /** Once per engine tick: the held sounds, then the current one. */
    void tickSoundingData();
    /** Every sound fades out over 18 ticks. */
    void fadeOutAllSoundingData();
    /** Writes the mixer slot of every sound; with `soloActive` a track with "Solo" is muted
        exactly when its own "Solo" is off, otherwise "Mute" mutes it. */
    void writeMixerSlots (const ModulationSourceData* voices, bool soloActive);
    /** Every sound stops its voices at once: the current one, then the held ones. */
    void allSoundOff();
    /** Every sound's share of a synthesis thread's render phase (1..3): the current one, then
        the held ones. */
    void renderSoundingPhase (std::int32_t phase, std::int32_t synthesisThread);
    /** Every sound's per-tick voice check of its patches: the current one, then the held ones. */
    void checkSoundingVoices();
    /** True when every sound is releasable. */
    bool allSoundingDataReleasable() const;
    /** Engine side: the track's channel values take the prototype's controller values, an active
        kind resets its own, then every sound resets its values (the current one first). */
    void resetControllers();
    /** Engine side: the per-key pressures of the track's channel values go to 0, an active kind
        clears its own, then every sound clears its values (the current one first). */
    void clearPolyPressure();
    /** Every sound hands its voices to a stealing run of its own (for the dummy note): the
        current one, then the held ones. Engine side. */
    void releaseSoundingVoices();
    /** Every sound's patches let go of their sample data before a sample bank goes. */
    void detachSampleData();
    /** Every sound's patches take their sample data again once the bank has gone. */
    void reattachSampleData();
    /** The current sound, or null. */
    SoundingTrackData* getCurrentSoundingData() const noexcept { return current.get(); }
    /** The held sounds, oldest first. */
    const SoundingDataList& getHeldSoundingData() const noexcept { return held; }

    /** "Output". */
    TrackOutput& getOutput() noexcept { return output; }
    /** "Sends". */
    SendList& getSends() noexcept { return sends; }
    /** "Enable". */
    BoolParameter& getEnable() noexcept { return enable; }
    /** "Mute". */
    BoolParameter& getMute() noexcept { return mute; }
    /** "Solo" (a child only of instrument and audio tracks). */
    BoolParameter& getSolo() noexcept { return solo; }
    /** True when "Solo" is a child. */
    bool hasSolo() const noexcept { return solo.getParentObject() == this; }
    /** "Key Zone". */
    SlopedDiscreteRange& getKeyZone() noexcept { return keyZone; }
    /** "Velocity Zone". */
    SlopedDiscreteRange& getVelocityZone() noexcept { return velocityZone; }
    /** "Enable Damper". */
    BoolParameter& getEnableDamper() noexcept { return enableDamper; }
    /** "Enable Other Controllers". */
    BoolParameter& getEnableOtherControllers() noexcept { return enableOtherControllers; }
    /** "Use Global MIDI Channel". */
    BoolParameter& getUseGlobalMidiChannel() noexcept { return useGlobalMidiChannel; }
    /** "MIDI Input Channel" (-1 none). */
    IntParameter& getMidiInputChannel() noexcept { return midiInputChannel; }

    /** The track's own MIDI channel state: channel values that answer the track's performance. */
    class TrackChannelValues : public ChannelValues
    {
    public:
        /** The state of `owner` in `product` (may be null). */
        TrackChannelValues (Track& owner, ProductContext* product) : ChannelValues (product, 0), track (owner) {}
        /** The track's performance, or null. */
        Performance* getPerformance() const override { return track.performance; }
        /** The track. */
        Track* getOwningTrack() const override { return &track; }

    private:
        Track& track;
    };

    /** The MIDI entry of the track: "all sound off" (CC 120) stops every sound's voices; "reset
        all controllers" (CC 121) first sends, through this same entry, every controller 1..119
        but 32 at its default, pitch bend centre, channel pressure 0 and poly pressure 0 on every
        key; the channel-mode messages (CC 124 to 127) end the performance's notes of `source` on
        the message's channel. Then every message reaches the track's channel values, and while
        the track is active its sounds. */
    void processMidiMessage (std::int32_t source, const MidiMessage& message);
    /** A message for the track's sounds: the current one, and the held ones when the message
        reaches held sounds. */
    virtual void handleMidiMessage (std::int32_t source, const MidiMessage& message);
    /** True for the messages that still reach held sounds: note-offs, pitch bend and controllers
        64, 66, 120 and 123. */
    static bool reachesHeldSounds (const MidiMessage& message) noexcept;
    /** True while the track's slot has its sound active or deactivating. */
    virtual bool isActive() const;
    /** The slot that made the track and owns it; every MIDI message asks it whether the track is active. */
    void setOwningSlot (const DynamicTrack* slot) noexcept { owningSlot = slot; }
    /** The track's own MIDI channel state. */
    TrackChannelValues& getChannelValues() noexcept { return channelValues; }
    /** What the MIDI path reads of the track for every message, kept up to date as it changes. */
    const TrackMidiRouting& getMidiRouting() const noexcept { return midiRouting; }

protected:
    /** The record a kind adds its transposition to. */
    TrackMidiRouting& getMidiRoutingToWatch() noexcept { return midiRouting; }

private:
    template <typename Function>
    void forEachSoundingData (Function&& function);

    const DynamicTrack* owningSlot = nullptr;
    TrackMidiRouting midiRouting; // beside the slot: both are read for every message
    ProductContext* selectorProduct;
    Performance* performance = nullptr;
    TrackOutput output;
    SendList sends;
    BoolParameter enable, mute, solo, enableDamper, enableOtherControllers;
    SlopedDiscreteRange keyZone { "Key Zone" }, velocityZone { "Velocity Zone" };
    BoolParameter useGlobalMidiChannel;
    IntParameter midiInputChannel;
    std::unique_ptr<SoundingTrackData> current;
    SoundingDataList held;
    std::atomic<std::int32_t> numHeld { 0 }; // the size of `held`, for threads other than the engine
    TrackChannelValues channelValues { *this, selectorProduct };
};
} // namespace Corvane
