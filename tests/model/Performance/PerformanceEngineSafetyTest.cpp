/*
 * Checks how a change to a performance is kept apart from the engine thread that reads it. A
 * silent performance takes the change at once on the calling thread; an active one first has its
 * voices stopped on the engine thread and stays suspended until the action has returned or thrown.
 * One fixture drives runWithEngineSafety directly with a voice count the test sets, the other
 * listens to object replacements and records what the engine would see in the middle of them. Both
 * run a ticking engine thread, so both must bring the machine to idle and stop that thread before
 * their members go away.
 */
#include "LiveTree.h"
#include "TestProduct.h"

#include "Mixer/DynamicTrack.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
// A performance whose voices die away once the engine has been told to stop them.
class VoicedPerformance : public Performance
{
public:
    using Performance::Performance;

    // The count is atomic because the engine thread writes it in stopVoicesOnEngine while the test
    // thread reads and sets it.
    std::int32_t countSoundingVoices (bool) const override { return voices.load(); }

    void stopVoicesOnEngine() override
    {
        // The base class does its own stopping first; the override then adds the thread id and
        // drops the count to 0 within the same call, so whoever waits for silence finds it right
        // after.
        Performance::stopVoicesOnEngine();
        stopsOn.push_back (Thread::getCurrentThreadId());
        voices.store (0);
    }

    std::atomic<std::int32_t> voices { 0 };
    // A plain vector written on the engine thread. The tests read it after runWithEngineSafety has
    // returned, when the stop is already over.
    std::vector<std::uint32_t> stopsOn;
};

struct EngineSafetyFixture : ::testing::Test
{
    EngineSafetyFixture() { ticker.start(); }

    // Members are destroyed in reverse order, performance before ticker, so the thread has to end
    // here, while the performance still exists.
    ~EngineSafetyFixture() override
    {
        performance.getMachine().resetToIdle();
        ticker.stopThread (-1);
    }

    TestProductContext product;
    EngineTicker ticker { product };
    VoicedPerformance performance { "Performance", product };
};

// A performance below a server root, with a ticking engine and one track, whose kind changes are
// watched: what the engine would see while an object of the performance is being replaced.
struct KindChangeFixture : ::testing::Test, Object::Listener
{
    // The track is created before the listeners are attached: slot() needs a child 0, and the
    // creation itself must not appear among the recorded replacements.
    KindChangeFixture()
    {
        product.server = &server;
        server.addChild (&performance);
        ticker.start();
        performance.getTracks().createChildren (0, 1, ChangeType::direct);
        slot().addListener (this);
        performance.getArpeggiator().addListener (this);
    }

    ~KindChangeFixture() override
    {
        // The listeners go first, so that nothing done during the teardown is recorded. The
        // performance is a member and not the server's to delete, so it is also taken out of the
        // server's children before either is destroyed.
        slot().removeListener (this);
        performance.getArpeggiator().removeListener (this);
        performance.getMachine().resetToIdle();
        ticker.stopThread (-1);
        server.removeChildren (0, server.getNumChildren(), false);
    }

    DynamicTrack& slot() { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (0)); }

    /** While the old object is replaced: the suspension the engine sees and the slot's own pause. */
    void objectChildAboutToChange (Object* parent, std::int32_t, Object*) override
    {
        // The lambda writes this local by reference and the value is used right afterwards, so the
        // call has to be complete on return. A -1 in the record would show that it never ran.
        std::int32_t engineSaw = -1;
        product.getSynchronousCallQueue().callOnEngine ([&] { engineSaw = performance.getSuspensionCount(); });
        // Both watched objects report here; the parent tells which of them is replacing its child
        // and so whose pause count belongs in the entry.
        const auto paused = parent == &performance.getArpeggiator() ? performance.getArpeggiator().getPauser().getPauseCount()
                                                                    : slot().getPauser().getPauseCount();
        seen.push_back ({ engineSaw, paused });
    }

    struct Seen
    {
        std::int32_t suspension, paused;
        bool operator== (const Seen&) const = default;
    };

    TestProduct productBase;
    TestProductContext product;
    TestServer server { product };
    Performance performance { "Performance", product };
    EngineTicker ticker { product };
    std::vector<Seen> seen;
};
} // namespace

TEST_F (KindChangeFixture, ASoundingPerformanceIsLiveAndChangesDirectlyOnlyWhileSuspendedOrOnTheEngine)
{
    EXPECT_FALSE (performance.isLive());
    EXPECT_TRUE (performance.canApplyDirectly()) << "silent";

    performance.getMachine().activate();
    EXPECT_TRUE (performance.isLive());
    EXPECT_FALSE (performance.canApplyDirectly()) << "sounding, asked by another thread";
    EXPECT_FALSE (slot().canApplyDirectly()) << "its objects ask it";

    bool onEngine = false, whileSuspended = false;
    // callAndWait returns after the lambda has run on the engine thread, so onEngine can be read
    // below without further synchronisation.
    product.getSynchronousCallQueue().callAndWait ([&] { onEngine = performance.canApplyDirectly(); });
    performance.runWithEngineSafety ([&] { whileSuspended = slot().canApplyDirectly(); });
    EXPECT_TRUE (onEngine);
    EXPECT_TRUE (whileSuspended);

    // The ticker is stopped before the flag is set, so the direct answer cannot come from a
    // running engine thread. The flag is taken back before the fixture resets the machine.
    ticker.stopThread (-1);
    product.engine.setStopping (true);
    EXPECT_TRUE (performance.canApplyDirectly()) << "the engine stops: nobody reads, nobody would serve its queue";
    product.engine.setStopping (false);
}

TEST_F (KindChangeFixture, AUsersKindChangeOfASoundingTrackSuspendsThePerformanceAndAnArpeggiatorsPausesItself)
{
    // The user's changes go through the undo manager, as a client's do; each is undone again.
    auto& undo = *performance.getUndoManager();
    // Each change gets a transaction of its own, so two undos are needed and they run backwards.
    // One call therefore yields four replacements: track, arpeggiator, arpeggiator, track.
    const auto changeKindsAndUndo = [&] {
        undo.beginNewTransaction ("");
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), ChangeType::userAction);
        undo.beginNewTransaction ("");
        performance.getArpeggiator().getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::userAction);
        EXPECT_TRUE (undo.undo());
        EXPECT_TRUE (undo.undo());
    };

    changeKindsAndUndo();
    EXPECT_EQ (seen, (std::vector<Seen> (4, { 0, 0 }))) << "silent: at once, nothing held";

    seen.clear();
    performance.getMachine().activate();
    changeKindsAndUndo();
    // Each entry is { suspension, pause }. The outer two are the track's change and its undo, with
    // the performance suspended and the slot not paused; the inner two are the arpeggiator's, with
    // its own pause and no suspension.
    EXPECT_EQ (seen, (std::vector<Seen> { { 1, 0 }, { 0, 1 }, { 0, 1 }, { 1, 0 } }))
        << "a track's kind is read by the performance's whole engine work, an arpeggiator's only by itself";
    EXPECT_EQ (slot().getType(), DynamicTrack::off);
    EXPECT_EQ (performance.getArpeggiator().getType(), DynamicArpeggiator::off);
    EXPECT_EQ (performance.getSuspensionCount(), 0);
    EXPECT_EQ (performance.getArpeggiator().getPauser().getPauseCount(), 0);
}

TEST_F (EngineSafetyFixture, ASilentPerformanceRunsTheActionAtOnceWithoutTheEngine)
{
    // Four voices are counted but the machine was never activated: the machine's state decides,
    // not the voice count, so the voices are still there afterwards.
    performance.voices.store (4);
    std::uint32_t ranOn = 0;
    std::int32_t suspensionInside = -1;
    performance.runWithEngineSafety ([&] {
        ranOn = Thread::getCurrentThreadId();
        suspensionInside = performance.getSuspensionCount();
    });
    EXPECT_EQ (ranOn, Thread::getCurrentThreadId());
    EXPECT_EQ (suspensionInside, 0);
    EXPECT_TRUE (performance.stopsOn.empty());
    EXPECT_EQ (performance.voices.load(), 4);
}

TEST_F (EngineSafetyFixture, ASoundingPerformanceStopsItsVoicesAndIsSuspendedAroundTheAction)
{
    performance.getMachine().activate();
    performance.voices.store (3);

    std::vector<std::string> log;
    performance.runWithEngineSafety ([&] {
        // The three voices set above are already 0 here, so the stop comes before the action.
        log.push_back ("outer, voices " + std::to_string (performance.voices.load()) + ", suspended "
                       + std::to_string (performance.getSuspensionCount()));
        // A nested call finds the performance suspended and runs at once.
        performance.runWithEngineSafety ([&] {
            log.push_back ("inner, suspended " + std::to_string (performance.getSuspensionCount()));
        });

        // The engine's tick of a suspended performance writes nothing.
        HvtManager::SlotSubRateBlock block;
        // Both values are marks: after the tick they must still be there, while the same gain mark
        // further down has to be overwritten once the suspension is over.
        block.outputGain = -1.0f;
        block.cut = true;
        performance.tickSubRate (block);
        EXPECT_EQ (block.outputGain, -1.0f);
        EXPECT_TRUE (block.cut);
    });

    // The inner call reports 1 and not 2: it neither suspends a second time nor stops the voices
    // again, which is why a single stop is recorded below.
    EXPECT_EQ (log, (std::vector<std::string> { "outer, voices 0, suspended 1", "inner, suspended 1" }));
    ASSERT_EQ (performance.stopsOn.size(), 1u);
    EXPECT_EQ (performance.stopsOn[0], static_cast<std::uint32_t> (ticker.getThreadId())) << "voices stop on the engine thread";
    EXPECT_EQ (performance.getSuspensionCount(), 0);

    HvtManager::SlotSubRateBlock block;
    block.outputGain = -1.0f;
    performance.tickSubRate (block);
    EXPECT_NE (block.outputGain, -1.0f) << "resumed, the tick writes the slot's gain again";
}

TEST_F (EngineSafetyFixture, TheSuspensionEndsAlsoWhenTheActionThrows)
{
    performance.getMachine().activate();
    // The exception has to travel through runWithEngineSafety to the caller, and the count must be
    // back at 0 by then; a suspension left behind would keep the performance's tick from writing
    // its block.
    EXPECT_THROW (performance.runWithEngineSafety ([] { throw std::runtime_error ("rebuild failed"); }), std::runtime_error);
    EXPECT_EQ (performance.getSuspensionCount(), 0);
}
} // namespace CorvaneTest
