/*
 * Checks that removing a listener waits for a call running on another thread, while a listener
 * that removes itself inside its own call does not wait. The first test holds a callback open with
 * atomic flags and watches a second thread's removal; the second would hang if the list waited for
 * itself.
 */
#include "Container/ListenerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Corvane;
using namespace std::chrono_literals;

namespace
{
struct Listener
{
    virtual ~Listener() = default;
    virtual void heard() = 0;
};

/** Stays inside its callback until it is let go. */
struct SlowListener : Listener
{
    void heard() override
    {
        inside = true;
        while (! letGo)
            std::this_thread::sleep_for (1ms);
        left = true;
    }
    std::atomic<bool> inside { false }, letGo { false }, left { false };
};

struct SelfRemovingListener : Listener
{
    explicit SelfRemovingListener (ListenerList<Listener>& l) : list (l) {}
    void heard() override
    {
        ++calls;
        list.remove (this);
    }
    ListenerList<Listener>& list;
    int calls = 0;
};
} // namespace

TEST (ListenerList, RemovalWaitsForACallRunningOnAnotherThread)
{
    ListenerList<Listener> list;
    SlowListener slow;
    list.add (&slow);

    std::thread caller ([&] { list.call ([] (Listener& l) { l.heard(); }); });
    // The removal must not start before the callback is running, or it would have nothing to wait
    // for.
    while (! slow.inside)
        std::this_thread::sleep_for (1ms);

    std::atomic<bool> removed { false };
    std::thread remover ([&] {
        list.remove (&slow);
        removed = true;
    });
    // Gives the remover time to get into the removal. A list that waits correctly is still blocked
    // afterwards, however long this takes.
    std::this_thread::sleep_for (100ms);
    EXPECT_FALSE (removed) << "the removal returned while the listener was still being called";

    slow.letGo = true;
    remover.join();
    caller.join();
    EXPECT_TRUE (removed);
    EXPECT_TRUE (slow.left);

    // Gone: the next call reaches nobody.
    slow.left = false;
    list.call ([] (Listener& l) { l.heard(); });
    EXPECT_FALSE (slow.left);
}

TEST (ListenerList, AListenerRemovesItselfFromItsOwnCallWithoutWaiting)
{
    ListenerList<Listener> list;
    SelfRemovingListener self (list);
    list.add (&self);
    list.call ([] (Listener& l) { l.heard(); });
    list.call ([] (Listener& l) { l.heard(); });
    EXPECT_EQ (self.calls, 1);
}
