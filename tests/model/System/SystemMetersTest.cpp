/*
 * Drives timed meters by hand, through direct calls of the timer callback, and on real timer
 * threads, and checks what their readers see. A producer stores or accumulates a pending value; a
 * tick publishes it as the object's value and puts the pending value back to the lowest one, a
 * rule that the voice stealing and tempo meters replace with a slow fall and a held value. Timer
 * ticks with a product context publish under its tree lock, so tests that poll such a meter read
 * under the same lock. The later tests cover the set of system meters, its place in the server's
 * tree and the version texts.
 */
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/System/VoiceCountMeterParameterDescriptor.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/VoiceStealingMeter.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "System/SystemMeters.h"
#include "System/VersionInformation.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
std::int32_t valueOf (const Object& object) { return object.getValue().toInt(); }

std::vector<std::string> childNames (const Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

// Runs the callback on the test's own thread and reads after each call, so the sequence is exact
// and needs no waiting.
std::vector<std::int32_t> ticks (TimedMeterValue& meter, int count)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
    {
        meter.timerCallback();
        values.push_back (valueOf (meter));
    }
    return values;
}

struct TestContext : ProductContext
{
};

/** A root that belongs to a product context, as the server's root does. */
struct ContextRoot : ServerObject
{
    explicit ContextRoot (ProductContext& owner) : ServerObject ("Root"), context (owner) {}
    // The tests own the children, so they are detached here without being deleted. The deletion
    // test uses the same call and then destroys its meter itself.
    ~ContextRoot() override { removeChildrenInternal (0, getNumChildren(), false); }
    ProductContext* getProduct() const override { return &context; }
    ProductContext& context;
};

/** Sources with sample memory and chosen counts. */
struct FakeSources : SystemMeters::Sources
{
    std::int64_t getPcmMemorySize() const override { return pcmSize; }
    std::int64_t getUsedPcmMemory() const override { return 1234; }
    bool getAvailableStorage (std::uint64_t& bytes) const override
    {
        // Shown as 5000: the division by 1000 drops the 999 instead of rounding up. The bytes are
        // filled in even when the result is false, so a meter that ignored the result would show
        // 5000 where 0 is expected.
        bytes = 5'000'999;
        return storageKnown;
    }
    std::int32_t getNumVoicesInUse() const override { return 7; }

    std::int64_t pcmSize = 0;
    bool storageKnown = true;
};
} // namespace

TEST (TimedMeterValue, AStoredValueShowsForOneTickThenTheLowestValue)
{
    TimedMeterValue meter ("Meter", SystemDescriptors::voiceCountMeter(), 250);
    meter.setPending (7);
    EXPECT_EQ (ticks (meter, 2), (std::vector<std::int32_t> { 7, 0 }));

    // Peak producers keep the largest value of the period.
    meter.raisePending (3);
    // The largest value comes in the middle, so neither "first wins" nor "last wins" would give 9.
    meter.raisePending (9);
    meter.raisePending (5);
    EXPECT_EQ (ticks (meter, 2), (std::vector<std::int32_t> { 9, 0 }));
}

TEST (TimedMeterValue, StartsOneTimerAndAStopEndsItWithTheLowestValue)
{
    // The ticks publish under the owner's tree lock, which the reads here take too.
    TestContext context;
    SharedTimerThreadManager timers;
    TimedMeterValue meter ("Meter", SystemDescriptors::voiceCountMeter(), 20);
    const auto published = [&]
    {
        const RecursiveSharedMutex::ScopedReadLock lock (context.getObjectTreeLock());
        return valueOf (meter);
    };
    meter.start (timers, false, &context);
    meter.setPending (5);
    meter.start (timers); // already started: the pending value stays
    EXPECT_EQ (meter.getPending(), 5);
    EXPECT_EQ (meter.getInterval(), 20);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return published() == 5; }));

    meter.stop();
    // Stored after the stop, the 8 is dropped: the last tick shows 0 and leaves the pending value
    // at 0 as well.
    meter.setPending (8);
    // The interval reads 0 at once; the last tick comes on the timer thread after it.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return meter.getInterval() == 0 && published() == 0; }))
        << "the last tick publishes the lowest value";
    EXPECT_EQ (meter.getPending(), 0);
}

TEST (TimedMeterValue, AStartThroughTheEngineWaitsForTheEngineToRunItsActions)
{
    TestContext context;
    // The timers get the context's action queue, which is where a start through the engine waits
    // until the queue is processed.
    SharedTimerThreadManager timers { &context.getEditTransactionFifo() };
    ContextRoot root (context);
    TimedMeterValue meter ("Meter", SystemDescriptors::voiceCountMeter(), 20);
    root.addChild (&meter);

    meter.start (timers, true);
    // The meter counts as started once the request is queued, but its interval stays 0 until
    // processAll runs the action and sets it to 20.
    EXPECT_TRUE (meter.isStarted());
    EXPECT_EQ (meter.getInterval(), 0);
    context.getEditTransactionFifo().processAll();
    EXPECT_EQ (meter.getInterval(), 20);
    // Waits for a tick in progress, since the meter is about to go out of scope.
    meter.stopTimerAndWait();
}

TEST (TimedMeterValue, AMeterDeletedUnderTheTreeLockDoesNotWaitForATickWaitingForThatLock)
{
    TestContext context;
    SharedTimerThreadManager timers;
    ContextRoot root (context);
    // With an interval of 1 ms a tick is sure to fall due during the 50 ms for which the deletion
    // holds the lock.
    auto meter = std::make_unique<TimedMeterValue> ("Meter", SystemDescriptors::voiceCountMeter(), 1);
    root.addChild (meter.get());
    meter->start (timers);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return meter->getInterval() == 1; }, 60000));

    // A track deleted by a client goes under the tree lock, with its meters.
    auto deletion = std::async (std::launch::async, [&]
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        std::this_thread::sleep_for (std::chrono::milliseconds (50)); // a tick now waits for the lock
        // Detaching and destroying both happen while the write lock is held. If the meter's
        // destructor waited for the running tick, and that tick for the lock, neither could go on.
        root.removeChildrenInternal (0, 1, false);
        meter.reset();
    });
    // The bounded wait turns such a deadlock into a failed expectation.
    EXPECT_EQ (deletion.wait_for (std::chrono::seconds (60)), std::future_status::ready);
}

TEST (TimedMeterValue, ClientsCannotChangeAMeter)
{
    TimedMeterValue meter ("Meter", SystemDescriptors::voiceCountMeter(), 250);
    // The kind of change decides: a user action leaves the meter at 0, while a direct change, as
    // the program itself makes, gets through.
    meter.setValue (Value::makeInt (4), ChangeType::userAction);
    EXPECT_EQ (valueOf (meter), 0);
    meter.setValue (Value::makeInt (4), ChangeType::direct);
    EXPECT_EQ (valueOf (meter), 4);
}

TEST (SystemMeters, VoiceStealingFallsBackFromAPeakAndSaturatesAt255)
{
    VoiceStealingMeter meter ("Voice Stealing", SystemDescriptors::voiceCountMeter());
    meter.addStolenVoices (2);
    meter.addStolenVoices (1); // counts add up within a period
    // The total of 3 shows for one tick, 2 for two and 1 for three, so a short peak stays
    // readable. A plain timed meter would be back at 0 on the second tick.
    EXPECT_EQ (ticks (meter, 8), (std::vector<std::int32_t> { 3, 2, 2, 1, 1, 1, 0, 0 }));

    VoiceStealingMeter busy ("Voice Stealing", SystemDescriptors::voiceCountMeter());
    busy.addStolenVoices (200);
    busy.addStolenVoices (100);
    EXPECT_EQ (busy.getPending(), 255) << "300 would wrap to 44";
    // 255 plus the largest 32-bit integer does not fit a signed 32-bit sum, so the limit has to
    // hold for such a count too.
    busy.addStolenVoices (0x7fffffff);
    EXPECT_EQ (busy.getPending(), 255);
}

TEST (SystemMeters, DiskThroughputShowsBytesPerSecondForOnePeriod)
{
    SystemMeters::DiskThroughputMeter meter;
    meter.bytesRead (600'000);
    meter.bytesRead (400'000);
    // A negative count is ignored. The period's total stays 1,000,000 bytes, and the expected
    // 4,000,000 per second is four times that, as four periods make up a second.
    meter.bytesRead (-5);
    EXPECT_EQ (ticks (meter, 2), (std::vector<std::int32_t> { 4'000'000, 0 }));
}

TEST (SystemMeters, CurrentTempoKeepsTheLastTempoThroughAQuietPeriod)
{
    SystemMeters::SystemTempoMeterValue tempo;
    EXPECT_FALSE (tempo.isEnabled());
    EXPECT_EQ (valueOf (tempo), 12000);
    EXPECT_EQ (ticks (tempo, 1), (std::vector<std::int32_t> { 12000 }));
    tempo.setPending (9050);
    // A tick does not reset this meter's pending value, so the second tick, with no new tempo
    // stored, shows 9050 again rather than the lowest value.
    EXPECT_EQ (ticks (tempo, 2), (std::vector<std::int32_t> { 9050, 9050 }));
}

TEST (SystemMeters, ListsItsMetersWithUsedMemoryOnlyWhenThereIsSampleMemory)
{
    // The ticks publish under the product's tree lock, which the reads here take too.
    TestContext context;
    const auto published = [&context] (const Object& meter)
    {
        const RecursiveSharedMutex::ScopedReadLock lock (context.getObjectTreeLock());
        return valueOf (meter);
    };
    SharedTimerThreadManager timers;
    const std::vector<std::string> common { "Available Storage", "Average Total CPU Usage", "Synthesis Thread Usage",
                                            "Mixer Thread Usage", "Activity Monitor", "Disk Throughput",
                                            "Streaming Buffer Count", "Voice Count", "Varnoth Equivalent Voice Count",
                                            "Voice Vector Count", "Voice Stealing", "Effect Count", "Patch Slot Count",
                                            "Mixer Channel Count", "Current Tempo", "Tempo LED" };
    {
        // The first set of meters ends with this block, so its timers are done before a second set
        // with other sources starts. Within the block the sources are declared first and therefore
        // outlive the meters that read them.
        FakeSources sources;
        SystemMeters meters (timers, sources, &context);
        EXPECT_EQ (childNames (meters), common);
        EXPECT_EQ (childNames (*meters.getChildByName ("Synthesis Thread Usage")), (std::vector<std::string> { "0", "1", "2" }));
        EXPECT_FALSE (meters.getChildByName ("Current Tempo")->isEnabled());
        EXPECT_FALSE (meters.getChildByName ("Tempo LED")->isEnabled());
        EXPECT_TRUE (meters.getChildByName ("Voice Count")->isEnabled());
        EXPECT_EQ (meters.getVoiceStealing().getInterval(), 64);
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return published (*meters.getChildByName ("Voice Count")) == 7; }));
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return published (*meters.getChildByName ("Available Storage")) == 5000; }));
    }

    FakeSources sources;
    // A size above 0 adds the "Used PCM Memory" meter in front of the others and becomes the upper
    // end of its range, here 67,108,864 bytes.
    sources.pcmSize = 64 << 20;
    sources.storageKnown = false;
    SystemMeters meters (timers, sources, &context);
    auto names = common;
    names.insert (names.begin(), "Used PCM Memory");
    EXPECT_EQ (childNames (meters), names);
    auto& used = *meters.getChild (0);
    EXPECT_EQ (used.getParameterDescriptor()->getMaxInt(), 64 << 20);
    EXPECT_EQ (used.getParameterDescriptor()->getUnitText(), "bytes");
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return published (used) == 1234; }));
    // Calling the tick directly makes sure that the meter has asked its source at least once;
    // otherwise the 0 could be merely its starting value.
    static_cast<TimedMeterValue&> (*meters.getChildByName ("Available Storage")).timerCallback();
    EXPECT_EQ (published (*meters.getChildByName ("Available Storage")), 0) << "unknown free space shows 0";
}

TEST (SystemMeters, HangBelowTheRootOnceAndGoWithIt)
{
    Context::Options options;
    options.port = 50000; // never bound: the engine is not started
    Context context (options);
    ASSERT_NE (context.getMeters(), nullptr);
    auto& meters = *context.getMeters();
    EXPECT_EQ (context.getServer().getChildByName ("Meters"), &meters);
    EXPECT_EQ (context.getServer().getObjectByPath ("Meters|Voice Stealing"), &meters.getVoiceStealing());
    // The readout shows 2 for one tick only, then falls back: a poll on a loaded machine can
    // miss it, a listener hears it.
    struct Highest : Object::Listener
    {
        void objectValueChanged (Object* object, std::int32_t) override
        {
            highest = std::max (highest.load(), object->getValue().toInt());
        }
        // Atomic because the callback comes from the timer thread while the test polls the value.
        std::atomic<std::int32_t> highest { 0 };
    } heard;
    meters.getVoiceStealing().addListener (&heard);
    meters.getVoiceStealing().addStolenVoices (2);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heard.highest.load() == 2; }));
    // The listener is a local that is destroyed before the context, so the meter must let go of it
    // first.
    meters.getVoiceStealing().removeListener (&heard);
}

TEST (VersionInformation, ShowsUnknownTextsThatClientsCannotChange)
{
    VersionInformation version;
    EXPECT_STREQ (version.getName(), "Version");
    EXPECT_EQ (childNames (version), (std::vector<std::string> { "Version", "Builder" }));
    auto& text = *version.getChild (0);
    EXPECT_EQ (text.getValue(), Value::makeText ("unknown"));
    EXPECT_EQ (version.getChild (1)->getValue(), Value::makeText ("unknown@unknown"));
    // As with the meters, a user's change is dropped without an error and the old text stays.
    text.setValue (Value::makeText ("1.0"), ChangeType::userAction);
    EXPECT_EQ (text.getValue(), Value::makeText ("unknown"));
}
} // namespace Corvane
