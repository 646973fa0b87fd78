#pragma once

#include "Bank/Arpeggiator.pb.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Performance/ChannelValues.h"
#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"
#include "Sequencing/Arpeggiator/ArpeggiatorScanZoneParams.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlotBase.h"
#include "Sequencing/Arpeggiator/Arpeggiator.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Corvane
{
class ArpeggiatorTarget;

/** The standard arpeggiator of a performance or an instrument track: its parameters and scan
    zone, a private copy of the owner's channel state (for the pedals and held keys) and the
    engine. The owner feeds it every message of its channel and ticks it once per sub-rate tick;
    the slot holds back what the engine consumes, defers note-offs under the pedals, converts
    the owner's tempo into engine ticks and sends the engine's notes back to the owner. */
class ArpeggiatorSlot : public StorableServerObject<ZubiProtocolMessage::Arpeggiator, ArpeggiatorSlotBase, 0>, public ArpeggiatorOwner
{
public:
    /** The slot's channel state: the owner's product context, the slot's performance. */
    class ArpeggiatorSlotChannelValues : public ChannelValues
    {
    public:
        /** Channel values of `slot`, in the context of `context`. */
        ArpeggiatorSlotChannelValues (ArpeggiatorSlot& slot, ProductContext* context);
        /** The slot's nearest performance, or null. */
        Performance* getPerformance() const override;

    private:
        ArpeggiatorSlot& slot;
    };

    /** A slot playing into `target` (may be null), active at once when `ownerActive` is set. */
    ArpeggiatorSlot (ArpeggiatorTarget* target, bool ownerActive);
    /** Stops the engine without reporting its notes. */
    ~ArpeggiatorSlot() override;

    //==============================================================================
    /** One sub-rate tick: settings to the engine, the tempo into engine ticks, the engine advanced when due. */
    void process() override;
    /** Feeds one message of the owner's channel; true when the owner passes it on. */
    bool handleMidiMessage (const MidiMessage& message) override;
    /** Stops the engine, channel state to the defaults, pedals and deferred note-offs cleared. */
    void reset() override;
    /** Zeroes the per-key pressures of the slot's channel state. */
    void clearPolyPressure() override;
    /** Restarts the step clock (sounding notes end), then a fresh grid of 480 ticks. */
    void resetEngine() override;
    /** Restarts the step clock (sounding notes end) and forgets the held notes. */
    void clearNotes() override;
    /** Takes the owner's channel state and pedals; starts the engine when "Enable" is on. */
    void activate() override;
    /** Stops the engine when active. */
    void deactivate() override;
    /** Whether active. */
    bool isActive() const override { return active != 0; }
    /** Whether the engine runs. */
    bool isRunning() const override { return engine.isRunning(); }
    /** Takes the owner's filter flags again. */
    void refreshMidiFilterFlags() override;
    /** True when no key is held and neither pedal is down. */
    bool isIdle() const override;

    /** Every parameter with its storage conversion and routings. */
    void writeToMessage (ZubiProtocolMessage::Arpeggiator& message) override;
    /** The same fields back; an old sound without "Sync Notes" syncs, one without
        `tempo_resolution` takes its older `resolution`. */
    void readFromMessage (const ZubiProtocolMessage::Arpeggiator& message) override;

    /** "Octave" and "Mode" reach the engine through the engine's call queue. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    //==============================================================================
    /** A generated note starts: note-on to the target. */
    void noteOn (std::int32_t key, std::int32_t velocity) override;
    /** A generated note ends: note-off to the target. */
    void noteOff (std::int32_t key, std::int32_t velocity) override;
    /** The sync offset. */
    double getSyncOffset() const override { return syncOffset; }
    /** The product's sub-rate tick. */
    std::int32_t getSubRateTick() const override;
    /** The clocks from the slot's first running tempo-locked wave sequence to its next multiple of
        `periodClocks`, in (-0.3, 0.7] periods; false without one or without a system root. */
    bool findSyncPhase (std::int32_t performanceSlot, std::int32_t periodClocks, double& clocksToBoundary) const override;

    //==============================================================================
    /** The engine's step index for a "Resolution" and a "Step Length Modulation". */
    static std::int32_t modulatedResolution (std::int32_t resolution, std::int32_t stepLengthModulation) noexcept;
    /** Engine ticks for one sub-rate tick at a clock increment (32.32 MIDI clocks per tick). */
    static double engineTicksPerSubRateTick (std::int64_t clockIncrement) noexcept;

    /** The engine. */
    Arpeggiator& getEngine() noexcept { return engine; }
    /** The slot's channel state. */
    ArpeggiatorSlotChannelValues& getChannelValues() noexcept { return channelValues; }
    /** The ticks until the engine wants to advance. */
    std::int32_t getWait() const noexcept { return wait; }
    /** Engine ticks not yet handed to the engine. */
    double getTickAccumulator() const noexcept { return accumulator; }
    /** Sets the clock increment used when the product has no sync manager (tests, detached slots). */
    void setFallbackClockIncrement (std::int64_t increment) noexcept { fallbackClockIncrement = increment; }

    /** Whether "Enable" is on. */
    bool getStoredEnable() const noexcept { return enable.getStoredInt() != 0; }
    BoolParameter& getEnable() noexcept { return enable; }               ///< "Enable"
    BoolParameter& getSort() noexcept { return sort; }                   ///< "Sort"
    BoolParameter& getLatch() noexcept { return latch; }                 ///< "Latch"
    BoolParameter& getSyncNotes() noexcept { return syncNotes; }         ///< "Sync Notes"
    BoolParameter& getKeyboard() noexcept { return keyboard; }           ///< "Keyboard"
    IntParameter& getGate() noexcept { return gate; }                    ///< "Gate"
    IntParameter& getVelocity() noexcept { return velocity; }            ///< "Velocity"
    BoolParameter& getUseKeyVelocity() noexcept { return useKeyVelocity; } ///< "Use Key Velocity"
    IntParameter& getSwing() noexcept { return swing; }                  ///< "Swing"
    IntParameter& getOctave() noexcept { return octave; }                ///< "Octave"
    IntParameter& getResolution() noexcept { return resolution; }        ///< "Resolution"
    IntParameter& getStepLengthModulation() noexcept { return stepLengthModulation; } ///< "Step Length Modulation"
    IntParameter& getMode() noexcept { return mode; }                    ///< "Mode"
    ArpeggiatorScanZoneParams& getScanZone() noexcept { return scanZone; } ///< "Scan Zone"

private:
    void releaseDeferredNoteOffs();
    void send (std::uint8_t status, std::int32_t key, std::int32_t velocity);
    void runOnEngine (const std::function<void()>& function);
    void writeSettings();
    std::int64_t getClockIncrement();
    std::int32_t getPerformanceSlot() const;

    ArpeggiatorTarget* target;
    std::uint8_t active = 0;
    ArpeggiatorSlotChannelValues channelValues;
    std::array<std::uint64_t, 2> sostenutoMask {};
    std::uint8_t damperDown = 0;
    std::uint8_t sostenutoDown = 0;
    std::uint8_t damperPassPending = 0;
    std::uint8_t sostenutoPassPending = 0;
    std::vector<std::uint64_t> deferredNoteOffs;
    Arpeggiator engine;
    std::int32_t wait = 0;
    double accumulator = 0.0;
    double syncOffset = 0.0;
    std::int64_t fallbackClockIncrement = 274877907; // 120 BPM

    BoolParameter enable;
    BoolParameter sort;
    BoolParameter latch;
    BoolParameter syncNotes;
    BoolParameter keyboard;
    IntParameter gate;
    IntParameter velocity;
    BoolParameter useKeyVelocity;
    IntParameter swing;
    IntParameter octave;
    IntParameter resolution;
    IntParameter stepLengthModulation;
    IntParameter mode;
    ArpeggiatorScanZoneParams scanZone { engine };
};
} // namespace Corvane
