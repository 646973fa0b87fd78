#pragma once

#include "Engine/ActivityMonitor.h"
#include "Engine/StreamingManager.h"
#include "Object/ServerObject.h"
#include "Parameter/ReadOnlyIntParameter.h"
#include "System/TimedMeterValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Corvane
{
class MemoryMeterParameterDescriptor;
class SharedTimerThreadManager;
class VoiceStealingMeter;

/** "Meters": the read-only meters that clients watch to show the instrument's load (CPU per audio
    thread, voices, streaming, disk, memory, storage, slots) and the current tempo. Producers feed
    the pending values of the CPU, disk, stealing and tempo meters; the others read their source
    when they tick. Every meter ticks from construction until destruction; those that follow the
    voices rest while none sounds and their read-out holds. */
class SystemMeters : public ServerObject
{
public:
    /** What the computed meters read, without locks. A part the instrument does not have reads 0,
        as these defaults do; the root answers from its own parts. */
    class Sources : public ActivityMonitor::Sources
    {
    public:
        /** The size of the sample memory in bytes (0: none). */
        virtual std::int64_t getPcmMemorySize() const { return 0; }
        /** The bytes of sample memory in use. */
        virtual std::int64_t getUsedPcmMemory() const { return 0; }
        /** The user storage space left in bytes; false when the file system cannot tell. */
        virtual bool getAvailableStorage (std::uint64_t& bytes) const;
        /** The voices in use. */
        virtual std::int32_t getNumVoicesInUse() const { return 0; }
        /** The voices in use, counted as the older product would. */
        virtual std::int32_t getEquivalentVoiceCount() const { return 0; }
        /** The voice vectors in use. */
        virtual std::int32_t getNumVoiceVectorsInUse() const { return 0; }
        /** The streaming buffers in use. */
        virtual std::int32_t getNumStreamingBuffersInUse() const { return 0; }
        /** The effect slots in use. */
        virtual std::int32_t getNumEffectSlotsInUse() const { return 0; }
        /** The patch slots in use. */
        virtual std::int32_t getNumPatchSlotsInUse() const { return 0; }
        /** The mixer channels in use. */
        virtual std::int32_t getNumMixerChannelsInUse() const { return 0; }
        /** The MIDI sync manager's tempo in hundredths of BPM (0 while it waits for an external
            clock); -1 when there is no clock, so that "Current Tempo" keeps its value. */
        virtual std::int32_t getCurrentTempo() const { return -1; }
        /** True while no voice sounds and a clock drives the engine's periods, the first of which
            with a voice wakes the meters that follow the voices; those rest meanwhile. False: they
            never rest. */
        virtual bool isSilent() const { return false; }

        /** False: no patch slot is in use. */
        bool isPatchSlotInUse (std::int32_t) const override { return false; }
        /** -1: never assigned. */
        std::int32_t getThreadBeforeVoices (std::int32_t) const override { return -1; }
        /** -1: never assigned. */
        std::int32_t getThreadAfterVoices (std::int32_t) const override { return -1; }
        /** False: no voice vector is active. */
        bool isVoiceVectorActive (std::int32_t) const override { return false; }
        /** -1: never assigned. */
        std::int32_t getVoiceVectorThread (std::int32_t) const override { return -1; }
    };

    /** A meter that publishes what its reading answers when it ticks, clipped to 32 bits. */
    class ComputedMeter : public TimedMeterValue
    {
    public:
        /** A meter named `name` over `descriptor` that ticks every `intervalMs` with `reading`. */
        ComputedMeter (const char* name, ParameterDescriptor& descriptor, std::int32_t intervalMs, std::function<std::int64_t()> reading);

    protected:
        /** The reading; the pending value is not used. */
        std::int32_t computeReadout (std::int32_t) override;

    private:
        std::function<std::int64_t()> reading;
    };

    /** "Disk Throughput": the bytes read during the 250 ms period, shown per second. */
    class DiskThroughputMeter : public TimedMeterValue, public StreamingManager::Listener
    {
    public:
        /** The meter with the disk-throughput descriptor. */
        DiskThroughputMeter();
        /** Counts a completed read (negative counts are ignored); one fetch-add loses no read. */
        void bytesRead (std::int32_t bytes) noexcept override;

    protected:
        /** Four times the bytes of the period. */
        std::int32_t computeReadout (std::int32_t bytes) override;
    };

    /** "Current Tempo" in hundredths of a beat per minute, from the MIDI sync manager. */
    class SystemTempoMeterValue : public TimedMeterValue
    {
    public:
        /** The meter at 120 BPM, disabled, reading `tempo` at each tick (see
            Sources::getCurrentTempo); without one it shows the stored pending value. */
        explicit SystemTempoMeterValue (std::function<std::int32_t()> tempo = {});

    protected:
        /** The clock's tempo; without a clock the stored one, and a period in which none was
            stored keeps the last one. */
        std::int32_t computeReadout (std::int32_t tempo) override;

    private:
        std::function<std::int32_t()> clockTempo;
    };

    /** Builds, appends and starts every meter; "Used PCM Memory" only when the sources have
        sample memory. The sources must outlive the object. The meters publish through `product`,
        the root the object joins after it is built (none: they publish unlocked). */
    SystemMeters (SharedTimerThreadManager& timers, const Sources& sources, ProductContext* product = nullptr);

    /** Stops every meter, waiting for running ticks, before the children go. */
    ~SystemMeters() override;

    /** Stops every meter's timer, waiting for a running tick; call it without holding the
        object-tree lock, which the ticks take. */
    void stopTimers();

    /** Shows "Tempo LED" on or off: the product's edit queue sets it under the tree lock, so any
        thread may call it, the engine's included, without waiting (without a product it is set
        at once). The MIDI sync manager calls it when its LED changes. */
    void showTempoLed (bool lit);

    /** "Average Total CPU Usage": the engine's peak cycles of the period. */
    TimedMeterValue& getTotalCpuUsage() noexcept { return totalCpuUsage; }
    /** "Synthesis Thread Usage" child `thread` (0 to 2). */
    TimedMeterValue& getSynthesisThreadUsage (std::int32_t thread) noexcept { return *synthesisThreadUsage[static_cast<std::size_t> (thread)]; }
    /** "Mixer Thread Usage". */
    TimedMeterValue& getMixerThreadUsage() noexcept { return mixerThreadUsage; }
    /** "Disk Throughput". */
    DiskThroughputMeter& getDiskThroughput() noexcept { return diskThroughput; }
    /** "Voice Stealing". */
    VoiceStealingMeter& getVoiceStealing() noexcept { return *voiceStealing; }
    /** "Current Tempo". */
    SystemTempoMeterValue& getCurrentTempo() noexcept { return currentTempo; }
    /** "Tempo LED", which the MIDI sync manager sets directly. */
    ReadOnlyBoolParameter& getTempoLed() noexcept { return tempoLed; }

private:
    std::unique_ptr<MemoryMeterParameterDescriptor> pcmMemoryDescriptor;
    std::unique_ptr<ComputedMeter> usedPcmMemory;
    ComputedMeter availableStorage;
    TimedMeterValue totalCpuUsage;
    ServerObject synthesisThreadFolder { "Synthesis Thread Usage" };
    std::array<std::unique_ptr<TimedMeterValue>, 3> synthesisThreadUsage;
    TimedMeterValue mixerThreadUsage;
    std::unique_ptr<ActivityMonitor> activityMonitor;
    DiskThroughputMeter diskThroughput;
    ComputedMeter streamingBufferCount;
    ComputedMeter voiceCount;
    ComputedMeter equivalentVoiceCount;
    ComputedMeter voiceVectorCount;
    std::unique_ptr<VoiceStealingMeter> voiceStealing;
    ComputedMeter effectCount;
    ComputedMeter patchSlotCount;
    ComputedMeter mixerChannelCount;
    SystemTempoMeterValue currentTempo;
    ReadOnlyBoolParameter tempoLed;
    std::vector<TimedMeterValue*> meters;
    ProductContext* product;
};
} // namespace Corvane
