/*
 * Exercises the smoother that moves parameter values to their targets, one step per process call,
 * and checks when listeners hear of it. SmootherTree gives the test thread the engine's role, so
 * the test decides when a tick happens. Announcements wait in the edit FIFO until drainFifo runs,
 * which is why a test checks the value first, then drains, then compares events. The tests also
 * cover new targets, a shortage of slots, ending part of a tree and queued automation values.
 */
#include "LiveTree.h"

#include "Object/EditTransactionFifo.h"

#include <gtest/gtest.h>

using namespace CorvaneTest;
using Corvane::ParameterSmoother;

namespace
{
// The test thread plays the engine thread of a live performance with smoothing enabled.
struct SmootherTree
{
    // The test thread is registered as the engine thread and a first tick has run before a test
    // starts any smoothing. The listener is added last, so nothing from the setup can appear in
    // its log.
    SmootherTree()
    {
        product.smoothing.store (true);
        product.server = &server;
        server.addChild (&performance);
        performance.addChild (&param);
        performance.live.store (true);
        product.getAudioThreadRegistry().registerEngineThread();
        product.getAudioThreadRegistry().setRunning (true);
        product.engine.processControlTick(); // the engine has begun processing
        param.addListener (&listener);
    }

    // The performance stops being live before its children are detached, so the removal is not a
    // change to a sounding tree. The child count is read at that moment, which also covers
    // children a test has left behind.
    ~SmootherTree()
    {
        param.removeListener (&listener);
        performance.live.store (false);
        performance.removeChildren (0, performance.getNumChildren(), false);
        server.removeChildren (0, 1, false);
    }

    ParameterSmoother& smoother() { return product.engine.getParameterSmoother(); }
    void drainFifo() { product.getEditTransactionFifo().processAll(); }

    TestProductContext product;
    RangeDescriptor range { "Range", 0, 1000 };
    TestServer server { product };
    FakePerformance performance { "Perf", product };
    TestParameter param { "P", range, Value::makeInt (0) };
    RecordingListener listener;
};
} // namespace

TEST (ParameterSmoother, TheCoefficientFollowsTheJumpRelativeToTheRange)
{
    struct Case
    {
        std::int32_t target;
        std::int32_t afterOneTick;
    };

    // Coefficients 0.0975 up to 20 % of the range, 0.1719 up to 35 %, 0.75 above.
    const Case cases[] = {
        { 100, 10 },  // 9.75
        { 200, 20 },  // 19.5, halves away from zero
        { 300, 52 },  // 51.57
        { 350, 60 },  // 60.165
        { 500, 375 }, // 375
        { 1000, 750 },
    };

    for (const auto& c : cases)
    {
        // A new tree for each case, so the value starts at 0 and the jump equals the target.
        SmootherTree tree;
        tree.smoother().startSmoothing (&tree.param, c.target, 1);
        tree.smoother().process();
        EXPECT_EQ (tree.param.getValue(), Value::makeInt (c.afterOneTick)) << "target " << c.target;
        EXPECT_TRUE (tree.listener.take().empty()) << "intermediate values are not announced";
    }
}

TEST (ParameterSmoother, ASmoothingEndsWhenTheRoundedValueReachesTheTarget)
{
    SmootherTree tree;
    tree.smoother().startSmoothing (&tree.param, 600, 1);
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), 1);

    int ticks = 0;

    // The limit of 100 keeps the test from hanging if a smoothing never ends.
    while (tree.smoother().getNumActiveSmoothings() > 0 && ticks < 100)
    {
        tree.smoother().process();
        ++ticks;
    }

    EXPECT_EQ (tree.param.getValue(), Value::makeInt (600));
    // The gap to 600 shrinks to a quarter per tick: 150, 37.5, 9.4, 2.3, 0.59, 0.15. The sixth
    // value, 599.85, is the first that rounds to 600.
    EXPECT_LT (ticks, 20) << "0.75 per tick: the rounded value arrives long before the float one";
    tree.drainFifo();
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "changed P 1" }));
}

TEST (ParameterSmoother, ARetargetKeepsTheSlotAndTellsTheNewChangeTypeAtOnce)
{
    SmootherTree tree;
    // The jump is half the range, so the 0.75 step applies and the first tick lands on 375.
    const auto slot = tree.smoother().startSmoothing (&tree.param, 500, 1);
    tree.smoother().process();
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (375));

    EXPECT_EQ (tree.smoother().startSmoothing (&tree.param, 400, 3), slot);
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), 1);
    tree.drainFifo();
    // Nothing has ended yet; this event comes from the retarget alone and carries its type, 3.
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "changed P 3" }));

    tree.smoother().process(); // 375 + (400 - 375) * 0.0975, from the kept smoothed value
    // The coefficient is chosen again for the new jump of 25, which is 2.5 % of the range. The
    // result, 377.4375, rounds to 377.
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (377));

    // A null root ends the smoothings of the whole tree, and true stores their targets.
    tree.smoother().finishSmoothing (nullptr, true);
    tree.drainFifo();
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "changed P 1" })) << "the end carries the type the smoothing started with";
}

TEST (ParameterSmoother, The65thSmoothingCompletesTheNewestAndTakesItsSlot)
{
    SmootherTree tree;
    std::vector<std::unique_ptr<TestParameter>> params;

    // Makes one parameter more than there are slots. The fixed indexes 63 and 64 used below fit
    // only while numSlots is 64.
    for (int i = 0; i < ParameterSmoother::numSlots + 1; ++i)
    {
        params.push_back (std::make_unique<TestParameter> ("Q" + std::to_string (i), tree.range, Value::makeInt (0)));
        tree.performance.addChild (params.back().get());
    }

    std::int32_t slotOf64th = -1;

    for (int i = 0; i < ParameterSmoother::numSlots; ++i)
        slotOf64th = tree.smoother().startSmoothing (params[static_cast<std::size_t> (i)].get(), 800, 1);

    RecordingListener listener;
    params[63]->addListener (&listener);

    // Q63 was started last, so it is the one that gives up its slot. It jumps to its target, while
    // Q62 still has its first value because no tick has run.
    EXPECT_EQ (tree.smoother().startSmoothing (params[64].get(), 800, 1), slotOf64th);
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), ParameterSmoother::numSlots);
    EXPECT_EQ (params[63]->getValue(), Value::makeInt (800)) << "completed at once";
    EXPECT_EQ (params[62]->getValue(), Value::makeInt (0));
    tree.drainFifo();
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "changed Q63 1" }));

    tree.smoother().finishSmoothing (nullptr, false);
    params[63]->removeListener (&listener);

    // The vector is declared after the tree and destroyed before it, so its parameters have to
    // leave the performance here. The index is looked up again for each one because a removal
    // shifts those behind it.
    for (auto& param : params)
        tree.performance.removeChildren (tree.performance.indexOfChild (param.get()), 1, false);
}

TEST (ParameterSmoother, FinishingEndsOnlyTheSubtreeAndStoresTargetsWhenAsked)
{
    SmootherTree tree;
    Node section ("Section");
    TestParameter inside ("Inside", tree.range, Value::makeInt (0));
    tree.performance.addChild (&section);
    section.addChild (&inside);
    RecordingListener insideListener;
    inside.addListener (&insideListener);

    tree.smoother().startSmoothing (&tree.param, 900, 1);
    tree.smoother().startSmoothing (&inside, 900, 1);

    // Only Inside lies below the section. The smoothing of P goes on, and with false Inside keeps
    // the value 0 and has nothing to announce.
    tree.smoother().finishSmoothing (&section, false);
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), 1);
    EXPECT_EQ (inside.getValue(), Value::makeInt (0)) << "ended without storing";
    tree.drainFifo();
    EXPECT_TRUE (insideListener.take().empty());

    tree.smoother().startSmoothing (&inside, 200, 3);
    tree.smoother().finishSmoothing (nullptr, true);
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), 0);
    // No tick has run in this test, so both targets were stored by finishSmoothing itself. Each
    // end reports the type its own smoothing was started with.
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (900));
    EXPECT_EQ (inside.getValue(), Value::makeInt (200));
    tree.drainFifo();
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "changed P 1" }));
    EXPECT_EQ (insideListener.take(), (std::vector<std::string> { "changed Inside 3" }));

    // Both locals are detached before they are destroyed, from the inside out. The section is
    // child 1 of the performance because P was added first.
    inside.removeListener (&insideListener);
    section.removeChildren (0, 1, false);
    tree.performance.removeChildren (1, 1, false);
}

TEST (ParameterSmoother, QueuedAutomationKeepsOnlyTheNewestValuePerObject)
{
    SmootherTree tree;
    // With smoothing off a queued value is stored directly in the next tick, which lets the store
    // count show that 100 was dropped and never written.
    tree.product.smoothing.store (false);

    tree.smoother().queueAutomationValue (&tree.param, 100);
    tree.smoother().queueAutomationValue (&tree.param, 200);
    tree.smoother().process();
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (200));
    EXPECT_EQ (tree.param.numStores.load(), 1);
    tree.drainFifo();
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "changed P 3" }));

    // With smoothing on, the automation value becomes a smoothing of change type 3.
    tree.product.smoothing.store (true);
    tree.smoother().queueAutomationValue (&tree.param, 1000);
    tree.smoother().process();
    EXPECT_EQ (tree.smoother().getNumActiveSmoothings(), 1);
    EXPECT_EQ (tree.param.getValue(), Value::makeInt (800)); // 200 + 800 * 0.75

    // An object that dies with a value queued is skipped.
    auto* doomed = new TestParameter ("Doomed", tree.range, Value::makeInt (0));
    tree.performance.addChild (doomed);
    tree.smoother().queueAutomationValue (doomed, 5);
    // The delete falls between queueing and processing, so the queue must notice that the object
    // is gone before it uses it.
    delete doomed;
    tree.smoother().process();
    // The smoothing of P towards 1000 may still be running. It is ended here without storing, so
    // none is left when the tree is taken down.
    tree.smoother().finishSmoothing (nullptr, false);
}
