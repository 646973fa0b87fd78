/*
 * Drives the engine's meters and the activity monitor by calling their timer callbacks directly,
 * so a tick happens exactly when a test asks for one and no waiting is needed. The meter tests
 * store a pending reading, tick, and then read the displayed value. The monitor tests feed fixed
 * thread assignments through a fake source, or change the enable and interval parameters and check
 * the timer interval that follows.
 */
#include "Catalogue/System/CpuTemperatureMeterParameterDescriptor.h"
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/System/VoiceCountMeterParameterDescriptor.h"
#include "Engine/ActivityMonitor.h"
#include "Engine/CpuTemperatureMeter.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/VoiceStealingMeter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Corvane
{
namespace
{
std::int32_t valueOf (const Object& object) { return object.getValue().toInt(); }

TEST (Meters, VoiceStealingShowsARiseAtOnceAndFallsBySeventeenPercentOfTheDifferencePerTick)
{
    VoiceStealingMeter meter ("Voice Stealing", SystemDescriptors::voiceCountMeter());
    meter.raisePending (4);
    meter.raisePending (12);
    meter.raisePending (7); // an atomic maximum
    meter.timerCallback();
    EXPECT_EQ (valueOf (meter), 12);
    EXPECT_EQ (meter.getPending(), 0) << "each tick starts again from the lowest value";

    // With nothing pending, the display decays from 12 towards 0. The fraction is kept between
    // ticks and cut off only for display: 2544 / 256 is 9.94 and reads 9, while the next tick goes
    // on from 2544, not from 9 x 256.
    std::vector<std::int32_t> readouts;
    for (int tick = 0; tick < 4; ++tick)
    {
        meter.timerCallback();
        readouts.push_back (valueOf (meter));
    }
    // 3072 x 212/256 per tick in 1/256 voices: 2544, 2106, 1744, 1444.
    EXPECT_EQ (readouts, (std::vector<std::int32_t> { 9, 8, 6, 5 }));

    // The display stands at 5 in the middle of its fall; a higher reading must replace it in one
    // tick, without smoothing.
    meter.setPending (20);
    meter.timerCallback();
    EXPECT_EQ (valueOf (meter), 20);
}

TEST (Meters, CpuTemperatureShowsNoReadingAsZeroAndDegreesWithTwoDecimals)
{
    CpuTemperatureMeterParameterDescriptor descriptor ("CPU Temperature");
    CpuTemperatureMeter meter ("CPU Temperature", descriptor);
    // A negative reading means there is none, and must not appear as a negative temperature.
    meter.setPending (-1);
    meter.timerCallback();
    EXPECT_EQ (valueOf (meter), 0);
    meter.setPending (45678);
    meter.timerCallback();
    EXPECT_EQ (valueOf (meter), 45678);
    // The value counts thousandths of a degree, and the text rounds rather than truncates: 45.678
    // becomes 45.68.
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (45678)), "45.68");
}

/** Patch slots and voice vectors with chosen threads. */
struct FakeSources : ActivityMonitor::Sources
{
    bool isPatchSlotInUse (std::int32_t slot) const override { return patchInUse.at (static_cast<std::size_t> (slot)); }
    std::int32_t getThreadBeforeVoices (std::int32_t slot) const override { return before.at (static_cast<std::size_t> (slot)); }
    std::int32_t getThreadAfterVoices (std::int32_t slot) const override { return after.at (static_cast<std::size_t> (slot)); }
    bool isVoiceVectorActive (std::int32_t vector) const override { return vectorActive.at (static_cast<std::size_t> (vector)); }
    std::int32_t getVoiceVectorThread (std::int32_t vector) const override { return vectorThread.at (static_cast<std::size_t> (vector)); }

    // The sizes must match the 4 slots and 3 vectors given to the monitor, because the overrides
    // index with at(), which throws beyond the end. Slots 2 and 3 are both unused, but only slot 3
    // lacks a thread (-1).
    std::vector<bool> patchInUse { true, true, false, false };
    std::vector<std::int32_t> before { 0, 2, 1, -1 }, after { 1, 1, 2, -1 };
    std::vector<bool> vectorActive { true, false, true };
    std::vector<std::int32_t> vectorThread { 2, 0, 2 };
};

std::vector<std::int32_t> childValues (const ActivityMonitor& monitor, const char* group)
{
    std::vector<std::int32_t> values;
    const auto* folder = monitor.getChildByName (group);
    for (std::int32_t i = 0; i < folder->getNumChildren(); ++i)
        values.push_back (valueOf (*folder->getChild (i)));
    return values;
}

TEST (ActivityMonitor, ShowsTheThreadOfEverySlotAndVectorAndTheCountsPerThread)
{
    SharedTimerThreadManager timers;
    FakeSources sources;
    ActivityMonitor monitor (timers, sources, 4, 3);
    EXPECT_STREQ (monitor.getChild (0)->getName(), "Enable");
    EXPECT_STREQ (monitor.getChild (1)->getName(), "Update Interval");
    EXPECT_EQ (valueOf (monitor.updateInterval), 1000);
    EXPECT_STREQ (monitor.getChildByName ("Voice Vector CPU #")->getChild (2)->getName(), "2");

    monitor.timerCallback();
    // A readout is the thread plus one, negated when the slot is not in use, so 0 is left for "no
    // thread". Slot 2, unused on thread 1, gives -2.
    EXPECT_EQ (childValues (monitor, "Patch Before Voices CPU #"), (std::vector<std::int32_t> { 1, 3, -2, 0 }));
    EXPECT_EQ (childValues (monitor, "Patch After Voices CPU #"), (std::vector<std::int32_t> { 2, 2, -3, 0 }));
    EXPECT_EQ (childValues (monitor, "Voice Vector CPU #"), (std::vector<std::int32_t> { 3, -1, 3 }));
    // Only entries in use are counted, one total per thread: slots 0 and 1 are on threads 0 and 2,
    // and unused slot 2 adds nothing to thread 1.
    EXPECT_EQ (childValues (monitor, "# Patches Before Voices"), (std::vector<std::int32_t> { 1, 0, 1 }));
    EXPECT_EQ (childValues (monitor, "# Patches After Voices"), (std::vector<std::int32_t> { 0, 2, 0 }));
    EXPECT_EQ (childValues (monitor, "# Voice Vectors"), (std::vector<std::int32_t> { 0, 0, 2 }));
}

TEST (ActivityMonitor, EnableRunsTheTimerAndAnIntervalChangeRestartsIt)
{
    SharedTimerThreadManager timers;
    FakeSources sources;
    ActivityMonitor monitor (timers, sources, 4, 3);
    // An interval of 0 means the timer is stopped.
    EXPECT_EQ (monitor.getInterval(), 0);

    monitor.enable.setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_EQ (monitor.getInterval(), 1000);
    monitor.updateInterval.setValue (Value::makeInt (50), ChangeType::direct);
    EXPECT_EQ (monitor.getInterval(), 50);
    monitor.enable.setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (monitor.getInterval(), 0);
    monitor.updateInterval.setValue (Value::makeInt (70), ChangeType::direct);
    EXPECT_EQ (monitor.getInterval(), 0) << "an interval change while disabled starts nothing";
}
} // namespace
} // namespace Corvane
