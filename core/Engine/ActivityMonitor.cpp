/*
 * Publishes which synthesis thread runs each patch slot and voice vector, as read-only parameters
 * refreshed by a shared timer. The two settings drive the timer through childValueChanged and
 * applyTimerState. Each tick then reads the sources under the object tree's write lock, writes the
 * assignments and, last, the totals per thread. The sources and the timer manager are held by
 * reference and must outlive the monitor.
 */
#include "Engine/ActivityMonitor.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/SystemDescriptors.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"

namespace Corvane
{
template <typename Parameter>
ActivityMonitor::Group<Parameter>::Group (const char* name, std::int32_t count, ParameterDescriptor& descriptor)
    : folder (std::make_unique<ServerObject> (name))
{
    for (std::int32_t index = 0; index < count; ++index)
    {
        // The vector owns each parameter through a pointer, so the address handed to the folder
        // stays valid when the vector grows.
        auto& value = *values.emplace_back (std::make_unique<Parameter>());
        value.initialise (DynamicSizeObjectGroupBase::getChildNameForIndex (index), &descriptor, Value::makeInt (0), 1);
        folder->addChild (&value);
    }
}

ActivityMonitor::ActivityMonitor (SharedTimerThreadManager& timerManager, const Sources& activitySources, std::int32_t numPatchSlots,
                                  std::int32_t numVoiceVectors)
    : ServerObject ("Activity Monitor"),
      timers (timerManager),
      sources (activitySources),
      patchesBeforeVoices ("# Patches Before Voices", numSynthesisThreads, SystemDescriptors::numPatchSlots()),
      patchesAfterVoices ("# Patches After Voices", numSynthesisThreads, SystemDescriptors::numPatchSlots()),
      voiceVectors ("# Voice Vectors", numSynthesisThreads, SystemDescriptors::numVoiceVectors()),
      patchBeforeCpu ("Patch Before Voices CPU #", numPatchSlots, SystemDescriptors::cpuAssignment()),
      patchAfterCpu ("Patch After Voices CPU #", numPatchSlots, SystemDescriptors::cpuAssignment()),
      voiceVectorCpu ("Voice Vector CPU #", numVoiceVectors, SystemDescriptors::cpuAssignment())
{
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (updateInterval, "Update Interval", &SystemDescriptors::activityMonitorUpdateInterval(), Value::makeInt (1000), 1);
    // The groups of counts and those of assignments are different template instances, so one list
    // of pointers cannot hold both; hence two loops.
    for (auto* group : { &patchesBeforeVoices, &patchesAfterVoices, &voiceVectors })
        addChild (group->folder.get());
    for (auto* group : { &patchBeforeCpu, &patchAfterCpu, &voiceVectorCpu })
        addChild (group->folder.get());
}

// Runs before the members are destroyed, because an update still running writes to them. As this
// waits for that update, which takes the tree lock, the calling thread must not hold that lock.
ActivityMonitor::~ActivityMonitor() { timers.stopTimer (*this, true); }

void ActivityMonitor::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);
    // Changes of other children leave the timer alone.
    if (child == &enable || child == &updateInterval)
        applyTimerState();
}

void ActivityMonitor::applyTimerState()
{
    // An interval change while disabled takes the stop branch; the new interval is read at the
    // next start.
    if (enable.getStoredInt() != 0)
        timers.startTimer (*this, updateInterval.getStoredInt());
    else
        timers.stopTimer (*this, false); // a running update may wait for the tree lock that the caller holds
}

// The offset of 1 lets thread 0 carry a sign: thread 0 gives 1 in use and -1 afterwards, thread 2
// gives 3 and -3. A thread of -1 gives 0 either way.
std::int32_t ActivityMonitor::encodeAssignment (std::int32_t thread, bool inUse) noexcept
{
    if (inUse)
        return thread + 1;
    return thread < 0 ? 0 : -(thread + 1);
}

void ActivityMonitor::set (ReadOnlyIntParameter& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
}

// Tallies into local arrays first and publishes the totals at the end, so no count parameter shows
// a half-finished sum.
void ActivityMonitor::timerCallback()
{
    std::array<std::int32_t, numSynthesisThreads> before {}, after {}, vectors {};
    // Ignores threads outside the range, such as the negative value for never assigned, which
    // would index outside the array.
    const auto count = [] (std::array<std::int32_t, numSynthesisThreads>& counts, std::int32_t thread) {
        if (thread >= 0 && thread < numSynthesisThreads)
            ++counts[static_cast<std::size_t> (thread)];
    };

    auto* product = getProduct();
    // A pointer, because the lock is taken only when there is a product. Once taken, it is held
    // until the function returns and so covers all the writes below.
    std::unique_ptr<RecursiveSharedMutex::ScopedWriteLock> lock;
    if (product != nullptr)
        lock = std::make_unique<RecursiveSharedMutex::ScopedWriteLock> (product->getObjectTreeLock());

    // One index serves both patch groups, which relies on the constructor building them with the
    // same slot count.
    for (std::size_t slot = 0; slot < patchBeforeCpu.values.size(); ++slot)
    {
        const auto index = static_cast<std::int32_t> (slot);
        const bool inUse = sources.isPatchSlotInUse (index);
        const auto threadBefore = sources.getThreadBeforeVoices (index);
        const auto threadAfter = sources.getThreadAfterVoices (index);
        // Only slots in use are counted, while assignments are written for idle slots too. With
        // two used slots on thread 1 and an idle one on thread 2, the counts are 0, 2, 0 and the
        // idle slot shows -3.
        if (inUse)
        {
            count (before, threadBefore);
            count (after, threadAfter);
        }
        set (*patchBeforeCpu.values[slot], encodeAssignment (threadBefore, inUse));
        set (*patchAfterCpu.values[slot], encodeAssignment (threadAfter, inUse));
    }

    for (std::size_t vector = 0; vector < voiceVectorCpu.values.size(); ++vector)
    {
        const auto index = static_cast<std::int32_t> (vector);
        const bool active = sources.isVoiceVectorActive (index);
        const auto thread = sources.getVoiceVectorThread (index);
        if (active)
            count (vectors, thread);
        set (*voiceVectorCpu.values[vector], encodeAssignment (thread, active));
    }

    // Threads without work are written as well, so that a count from the previous update falls
    // back to 0.
    for (std::size_t thread = 0; thread < numSynthesisThreads; ++thread)
    {
        set (*patchesBeforeVoices.values[thread], before[thread]);
        set (*patchesAfterVoices.values[thread], after[thread]);
        set (*voiceVectors.values[thread], vectors[thread]);
    }
}
} // namespace Corvane
