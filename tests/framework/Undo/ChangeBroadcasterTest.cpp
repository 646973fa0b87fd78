// Change listeners added and removed while the broadcaster is telling them, on its thread and on others.
#include "Undo/ChangeBroadcaster.h"
#include "Undo/ChangeListener.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace std::chrono_literals;

namespace
{
// Counts its calls and passes each on to an optional script, so that a test decides what happens
// in the middle of a delivery. The count is atomic because deliveries may run on another thread
// than the one reading it. The script has no such protection, so set it before a delivery can
// reach the listener.
struct ScriptedListener : ChangeListener
{
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override
    {
        // Counted before the script runs, so a call whose script throws or blocks is counted too.
        ++calls;

        if (onChange)
            onChange (broadcaster);
    }

    std::atomic<int> calls { 0 };
    std::function<void (ChangeBroadcaster&)> onChange;
};
} // namespace

TEST (ChangeBroadcaster, ListenersChangingTheListDuringADelivery)
{
    // Listeners 0..2 are registered; during the first delivery listener `actor` adds or removes
    // listener `target` (3 is a fresh one).
    enum Action { removes, adds };
    struct Case
    {
        const char* what;
        int actor;
        Action action;
        int target;
        // Indexed like the listeners; index 3 is the one not registered at the start.
        std::array<int, 4> callsInFirstDelivery;
        std::array<int, 4> callsInSecondDelivery;
        std::size_t entriesAfterwards;
    };

    // In the third case listener 0 removes listener 1 before its turn, so the first delivery gives
    // { 1, 0, 1, 0 }. In the fourth, listener 0 has had its call by the time listener 2 removes
    // it, so its first count stays 1 and drops to 0 only in the second delivery.
    const Case cases[] = {
        { "the first removes itself: the next is not skipped", 0, removes, 0, { 1, 1, 1, 0 }, { 0, 1, 1, 0 }, 2 },
        { "the middle one removes itself", 1, removes, 1, { 1, 1, 1, 0 }, { 1, 0, 1, 0 }, 2 },
        { "the first removes the next: it is not called", 0, removes, 1, { 1, 0, 1, 0 }, { 1, 0, 1, 0 }, 2 },
        { "the last removes the first", 2, removes, 0, { 1, 1, 1, 0 }, { 0, 1, 1, 0 }, 2 },
        { "a listener added during a delivery hears the next one", 0, adds, 3, { 1, 1, 1, 0 }, { 1, 1, 1, 1 }, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChangeBroadcaster broadcaster;
        std::array<ScriptedListener, 4> listeners;

        for (int i = 0; i < 3; ++i)
            broadcaster.addChangeListener (&listeners[static_cast<std::size_t> (i)]);

        auto* target = &listeners[static_cast<std::size_t> (c.target)];
        bool acted = false;
        listeners[static_cast<std::size_t> (c.actor)].onChange = [&acted, target, action = c.action] (ChangeBroadcaster& b)
        {
            // exchange returns the old value, so the actor changes the list once, and the second
            // delivery shows the list as the first one left it.
            if (std::exchange (acted, true))
                return;

            if (action == removes)
                b.removeChangeListener (target);
            else
                b.addChangeListener (target);
        };

        broadcaster.sendChangeMessage();

        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ (listeners[i].calls.load(), c.callsInFirstDelivery[i]) << "listener " << i;

        // Starting from three entries, a removal leaves 2 and the addition makes 4.
        EXPECT_EQ (broadcaster.getNumListenerEntries(), c.entriesAfterwards) << "removed slots are compacted when the delivery ends";

        // Cleared so that the second delivery is counted on its own.
        for (auto& listener : listeners)
            listener.calls = 0;

        broadcaster.sendChangeMessage();

        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ (listeners[i].calls.load(), c.callsInSecondDelivery[i]) << "listener " << i;
    }
}

TEST (ChangeBroadcaster, NestedDeliveryCompactsOnlyWhenTheOutermostEnds)
{
    ChangeBroadcaster broadcaster;
    ScriptedListener first, second;
    broadcaster.addChangeListener (&first);
    broadcaster.addChangeListener (&second);

    bool nested = false;
    first.onChange = [&] (ChangeBroadcaster& b)
    {
        // The inner delivery calls this listener again; the flag stops the recursion there.
        if (std::exchange (nested, true))
            return;

        b.removeChangeListener (&second);
        b.sendChangeMessage(); // the inner delivery must not shift the outer one's slots
        // Still 2 although one listener was removed: its slot stays until the outer delivery has
        // finished walking the list.
        EXPECT_EQ (b.getNumListenerEntries(), 2u);
    };

    broadcaster.sendChangeMessage();
    // One call comes from the outer delivery and one from the inner; the second listener was
    // removed before either reached it.
    EXPECT_EQ (first.calls.load(), 2);
    EXPECT_EQ (second.calls.load(), 0);
    EXPECT_EQ (broadcaster.getNumListenerEntries(), 1u);
}

TEST (ChangeBroadcaster, AThrowingListenerDoesNotLeaveTheDeliveryOpen)
{
    ChangeBroadcaster broadcaster;
    ScriptedListener thrower, other;
    broadcaster.addChangeListener (&thrower);
    broadcaster.addChangeListener (&other);
    thrower.onChange = [&] (ChangeBroadcaster& b)
    {
        // Leaves a removed slot behind at the moment of the throw, so the count of 1 below shows
        // that compaction also happens when an exception ends the delivery.
        b.removeChangeListener (&thrower);
        throw std::runtime_error ("listener failed");
    };

    EXPECT_THROW (broadcaster.sendChangeMessage(), std::runtime_error);
    EXPECT_EQ (broadcaster.getNumListenerEntries(), 1u);

    // No delivery is under way any more: a removal from another thread returns at once.
    std::thread remover ([&] { broadcaster.removeChangeListener (&other); });
    remover.join();
    EXPECT_EQ (broadcaster.getNumListenerEntries(), 0u);
}

TEST (ChangeBroadcaster, RemovalOnAnotherThreadWaitsForTheCallUnderWay)
{
    ChangeBroadcaster broadcaster;
    ScriptedListener listener;
    // inCallback tells that the call has begun, release lets it finish, and callbackDone is its
    // last act. Together they keep a delivery open for as long as the test needs.
    std::atomic<bool> inCallback { false };
    std::atomic<bool> release { false };
    std::atomic<bool> callbackDone { false };
    listener.onChange = [&] (ChangeBroadcaster&)
    {
        inCallback = true;

        while (! release.load())
            std::this_thread::sleep_for (1ms);

        callbackDone = true;
    };
    broadcaster.addChangeListener (&listener);

    std::thread delivering ([&] { broadcaster.sendChangeMessage(); });

    // Without this wait the removal could come before the call, and there would be nothing for it
    // to wait for.
    while (! inCallback.load())
        std::this_thread::sleep_for (1ms);

    std::atomic<bool> removed { false };
    std::thread remover ([&]
    {
        broadcaster.removeChangeListener (&listener);
        removed = true;
        // Returning means the listener may be destroyed: its call must be over.
        EXPECT_TRUE (callbackDone.load());
    });

    // Gives the remover time to enter removeChangeListener; one that did not wait would have set
    // removed by now.
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (removed.load()) << "the listener is still being called";
    // Has to precede both joins: the remover waits for the callback, and the callback waits for
    // this flag.
    release = true;
    remover.join();
    delivering.join();
    EXPECT_TRUE (removed.load());

    broadcaster.sendChangeMessage();
    // Still the one call from before: the message just sent no longer reaches the removed
    // listener.
    EXPECT_EQ (listener.calls.load(), 1);
}

TEST (ChangeBroadcaster, ListenersComingAndGoingWhileAnotherThreadDelivers)
{
    ChangeBroadcaster broadcaster;
    ScriptedListener steady;
    // Sized once and not grown, because the broadcaster is given pointers to the elements and the
    // atomic member makes them impossible to copy or move.
    std::vector<ScriptedListener> transient (8);
    broadcaster.addChangeListener (&steady);

    std::atomic<bool> stop { false };
    std::thread delivering ([&]
    {
        while (! stop.load())
            broadcaster.sendChangeMessage();
    });

    for (int round = 0; round < 200; ++round)
    {
        for (auto& listener : transient)
            broadcaster.addChangeListener (&listener);

        // A removal here can meet a delivery that is just calling the same listener; the 200
        // rounds give that overlap many chances.
        for (auto& listener : transient)
            broadcaster.removeChangeListener (&listener);
    }

    // None is called once its removal returned.
    std::vector<int> callsAfterRemoval;

    for (auto& listener : transient)
        callsAfterRemoval.push_back (listener.calls.load());

    // Deliveries continue during this pause, so a removed listener that was still reachable would
    // rise above its noted count.
    std::this_thread::sleep_for (20ms);
    stop = true;
    delivering.join();

    for (std::size_t i = 0; i < transient.size(); ++i)
        EXPECT_EQ (transient[i].calls.load(), callsAfterRemoval[i]);

    // Shows that deliveries really took place, without which the comparison above would prove
    // nothing.
    EXPECT_GT (steady.calls.load(), 0);
    // The 200 rounds of 8 additions and removals, 1600 of each, leave only the steady listener's
    // entry.
    EXPECT_EQ (broadcaster.getNumListenerEntries(), 1u);
}
