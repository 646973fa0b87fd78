/*
 * Builds the tree of system meters and drives it from shared timers. Computed meters poll
 * `sources` through small functions, while disk throughput adds up what is reported to it between
 * readouts. The list `meters` holds each timed meter that the constructor starts and stopTimers
 * later stops, so a new one has to join both it and the child tree. The functions keep a reference
 * to `sources`, which therefore has to outlive the meters. The tempo LED stands apart: it has no
 * timer and changes when showTempoLed is called.
 */
#include "System/SystemMeters.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/System/AvailableStorageMeterParameterDescriptor.h"
#include "Catalogue/System/CpuUsageMeterParameterDescriptor.h"
#include "Catalogue/System/DiskThroughputMeterParameterDescriptor.h"
#include "Catalogue/System/MemoryMeterParameterDescriptor.h"
#include "Catalogue/System/SlotAllocatorMeterParameterDescriptor.h"
#include "Catalogue/System/StreamingBufferCountMeterParameterDescriptor.h"
#include "Catalogue/System/VarnothEquivalentVoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceVectorCountMeterParameterDescriptor.h"
#include "Catalogue/GenericDescriptors.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/VoiceStealingMeter.h"
#include "File/FileSystem.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
namespace
{
// Also sets the factor in DiskThroughputMeter::computeReadout, an integer division: 250 gives
// exactly 4, whereas 300 would give 3 and read too low.
constexpr std::int32_t cpuIntervalMs = 250;
constexpr std::int32_t countIntervalMs = 100;
constexpr std::int32_t storageIntervalMs = 1000;
constexpr std::int32_t defaultTempo = 12000;
// Indexed by synthesis thread in the constructor, so it needs at least as many entries as
// `synthesisThreadUsage`.
const char* const threadNames[] = { "0", "1", "2" };

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative readout.
std::int32_t clipToInt32 (std::int64_t value) noexcept
{
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (value, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
}
} // namespace

//==============================================================================
bool SystemMeters::Sources::getAvailableStorage (std::uint64_t& bytes) const
{
    // Without a file system the answer is false and `bytes` stays untouched; the storage meter
    // then shows 0.
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr && fileSystem->getAvailableUserStorageSpace (bytes);
}

//==============================================================================
SystemMeters::ComputedMeter::ComputedMeter (const char* name, ParameterDescriptor& descriptor, std::int32_t intervalMs,
                                            std::function<std::int64_t()> meterReading)
    : TimedMeterValue (name, descriptor, intervalMs), reading (std::move (meterReading))
{
}

// Ignores the value passed in and asks the source anew each time, so nothing has to be reported to
// such a meter between readouts.
std::int32_t SystemMeters::ComputedMeter::computeReadout (std::int32_t)
{
    return clipToInt32 (reading());
}

//==============================================================================
SystemMeters::DiskThroughputMeter::DiskThroughputMeter()
    : TimedMeterValue ("Disk Throughput", SystemDescriptors::diskThroughputMeter(), cpuIntervalMs)
{
}

// Adds to a running sum without a lock. Relaxed order is enough because the sum publishes no other
// data, and the test keeps zero or negative counts from lowering it.
void SystemMeters::DiskThroughputMeter::bytesRead (std::int32_t bytes) noexcept
{
    if (bytes > 0)
        pendingValue().fetch_add (bytes, std::memory_order_relaxed);
}

// Turns one interval's sum into a rate per second: 500000 bytes in 250 ms read as 2000000. The
// product is formed in 64 bits, so 600000000 bytes give 2400000000, which is then clipped rather
// than overflowing.
std::int32_t SystemMeters::DiskThroughputMeter::computeReadout (std::int32_t bytes)
{
    return clipToInt32 (static_cast<std::int64_t> (bytes) * (1000 / cpuIntervalMs));
}

//==============================================================================
SystemMeters::SystemTempoMeterValue::SystemTempoMeterValue (std::function<std::int32_t()> tempo)
    : TimedMeterValue ("Current Tempo", SystemDescriptors::systemTempo(), cpuIntervalMs), clockTempo (std::move (tempo))
{
    // Sets the value that computeReadout falls back on until a tempo arrives.
    initialise ("Current Tempo", &SystemDescriptors::systemTempo(), Value::makeInt (defaultTempo), 0);
}

// The clock wins with any value from 0 up. A negative clock value, or no clock function, leaves
// the choice to `tempo` if that is positive, else to the value already shown: clock -1 with tempo
// 0 changes nothing.
std::int32_t SystemMeters::SystemTempoMeterValue::computeReadout (std::int32_t tempo)
{
    // The clock's 0 is real: it waits for an external clock.
    if (clockTempo)
        if (const auto fromClock = clockTempo(); fromClock >= 0)
            return fromClock;
    return tempo > 0 ? tempo : getValue().toInt();
}

//==============================================================================
SystemMeters::SystemMeters (SharedTimerThreadManager& timers, const Sources& sources, ProductContext* product)
    : ServerObject ("Meters"),
      availableStorage ("Available Storage", SystemDescriptors::availableStorageMeter(), storageIntervalMs,
                        [&sources]
                        {
                            std::uint64_t bytes = 0;
                            // Counts in units of 1000 bytes, rounded down: 2500999 bytes read as
                            // 2500. A failed query reads as 0.
                            return sources.getAvailableStorage (bytes) ? static_cast<std::int64_t> (bytes / 1000) : std::int64_t { 0 };
                        }),
      totalCpuUsage ("Average Total CPU Usage", SystemDescriptors::cpuUsageMeter(), cpuIntervalMs),
      mixerThreadUsage ("Mixer Thread Usage", SystemDescriptors::cpuUsageMeter(), cpuIntervalMs),
      streamingBufferCount ("Streaming Buffer Count", SystemDescriptors::streamingBufferMeter(), countIntervalMs,
                            [&sources] { return sources.getNumStreamingBuffersInUse(); }),
      voiceCount ("Voice Count", SystemDescriptors::voiceCountMeter(), countIntervalMs, [&sources] { return sources.getNumVoicesInUse(); }),
      equivalentVoiceCount ("Varnoth Equivalent Voice Count", SystemDescriptors::varnothEquivalentVoiceCountMeter(), countIntervalMs,
                            [&sources] { return sources.getEquivalentVoiceCount(); }),
      voiceVectorCount ("Voice Vector Count", SystemDescriptors::voiceVectorCountMeter(), countIntervalMs,
                        [&sources] { return sources.getNumVoiceVectorsInUse(); }),
      voiceStealing (std::make_unique<VoiceStealingMeter> ("Voice Stealing", SystemDescriptors::voiceCountMeter())),
      effectCount ("Effect Count", SystemDescriptors::effectSlotMeter(), cpuIntervalMs, [&sources] { return sources.getNumEffectSlotsInUse(); }),
      patchSlotCount ("Patch Slot Count", SystemDescriptors::patchSlotMeter(), cpuIntervalMs,
                      [&sources] { return sources.getNumPatchSlotsInUse(); }),
      mixerChannelCount ("Mixer Channel Count", SystemDescriptors::mixerChannelsMeter(), cpuIntervalMs,
                         [&sources] { return sources.getNumMixerChannelsInUse(); }),
      currentTempo ([&sources] { return sources.getCurrentTempo(); }),
      product (product)
{
    for (std::size_t thread = 0; thread < synthesisThreadUsage.size(); ++thread)
        synthesisThreadUsage[thread] = std::make_unique<TimedMeterValue> (threadNames[thread], SystemDescriptors::cpuUsageMeter(), cpuIntervalMs);

    // With a size of 0 there is no PCM meter at all and `usedPcmMemory` stays null. Otherwise the
    // descriptor is made first, since the meter takes it by reference, and a member keeps it.
    if (const auto pcmSize = sources.getPcmMemorySize(); pcmSize != 0)
    {
        pcmMemoryDescriptor = std::make_unique<MemoryMeterParameterDescriptor> ("Pcm Memory Meter", pcmSize);
        usedPcmMemory = std::make_unique<ComputedMeter> ("Used PCM Memory", *pcmMemoryDescriptor, cpuIntervalMs,
                                                         [&sources] { return sources.getUsedPcmMemory(); });
        addChild (usedPcmMemory.get());
        meters.push_back (usedPcmMemory.get());
    }

    for (auto* meter : std::initializer_list<TimedMeterValue*> { &availableStorage, &totalCpuUsage })
    {
        addChild (meter);
        meters.push_back (meter);
    }

    // These meters are children of the folder, not of this object, which is why the destructor
    // clears the folder separately.
    addChild (&synthesisThreadFolder);
    for (auto& meter : synthesisThreadUsage)
    {
        synthesisThreadFolder.addChild (meter.get());
        meters.push_back (meter.get());
    }

    addChild (&mixerThreadUsage);
    meters.push_back (&mixerThreadUsage);

    // Sized by patch slots and by voice vectors, the latter being the voice limit divided by the
    // lanes per vector. It does not join `meters`, so the start loop below and stopTimers pass it
    // by.
    activityMonitor = std::make_unique<ActivityMonitor> (timers, sources, SynthLimits::UpperBounds::NumPatchSlots,
                                                         SynthLimits::getMaxNumVoices() / SynthLimits::NumVoiceLanes);
    addChild (activityMonitor.get());

    for (auto* meter : std::initializer_list<TimedMeterValue*> { &diskThroughput, &streamingBufferCount, &voiceCount, &equivalentVoiceCount,
                                                                 &voiceVectorCount, voiceStealing.get(), &effectCount, &patchSlotCount,
                                                                 &mixerChannelCount, &currentTempo })
    {
        addChild (meter);
        meters.push_back (meter);
    }

    addParameter (tempoLed, "Tempo LED", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 0);

    // Only meters of sound activity get the silence test. Others, such as storage, total CPU,
    // effect count and tempo, are left out because their loops do not name them.
    for (auto* meter : std::initializer_list<TimedMeterValue*> { &mixerThreadUsage, &diskThroughput, &streamingBufferCount, &voiceCount,
                                                                 &equivalentVoiceCount, &voiceVectorCount, voiceStealing.get() })
        meter->restWhile ([&sources] { return sources.isSilent(); });
    for (auto& meter : synthesisThreadUsage)
        meter->restWhile ([&sources] { return sources.isSilent(); });

    // Starting comes last, so that a timer finds the meters built, placed in the tree and given
    // their silence tests.
    for (auto* meter : meters)
        meter->start (timers, false, product);
}

SystemMeters::~SystemMeters()
{
    // The timers stop before the tree is taken apart, so no readout runs on a meter that is being
    // detached or destroyed. The children are members or owned by members, so both lists are
    // emptied before those go.
    stopTimers();
    removeChildrenInternal (0, getNumChildren(), false);
    synthesisThreadFolder.removeChildrenInternal (0, synthesisThreadFolder.getNumChildren(), false);
}

void SystemMeters::stopTimers()
{
    for (auto* meter : meters)
        meter->stopTimerAndWait();
}

void SystemMeters::showTempoLed (bool lit)
{
    const auto value = lit ? 1 : 0;
    // Without a product there is no queue, so the LED changes at once on the caller's thread; with
    // one, the change waits until the queue runs it.
    if (product == nullptr)
    {
        tempoLed.setValue (Value::makeInt (value), ChangeType::direct);
        return;
    }
    // Two words: the queue keeps the function without allocating, as the engine's thread needs.
    product->getEditTransactionFifo().push (&tempoLed, [this, value] { tempoLed.setValue (Value::makeInt (value), ChangeType::direct); });
}
} // namespace Corvane
