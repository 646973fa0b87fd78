#include "Thread/TurnLock.h"

#include "Thread/WaitingForOthers.h"

namespace Corvane
{
namespace
{
thread_local TurnLock::Place* innermostPlace = nullptr;
}

TurnLock::Place::Place (TurnLock& lock) : turns (lock), outer (innermostPlace)
{
    // A place in the line is as good as the lock for the order: whoever holds the lock waits for it.
    LockOrder::entering (&turns, turns.rank, turns.name);
    innermostPlace = this;
    if (turns.placeOfThisThread() != nullptr)
        return;
    const std::lock_guard guard (turns.mutex);
    if (turns.owner == std::this_thread::get_id())
        return;
    ticket = turns.nextTicket++;
    waiting = true;
}

TurnLock::Place::~Place()
{
    LockOrder::left (&turns);
    innermostPlace = outer;
    if (! waiting)
        return;
    {
        const std::lock_guard guard (turns.mutex);
        if (turns.serving != ticket)
        {
            turns.givenUp.insert (ticket);
            return;
        }
        ++turns.serving;
        turns.advance();
    }
    turns.turnChanged.notify_all();
}

TurnLock::Place* TurnLock::placeOfThisThread() const
{
    for (auto* place = innermostPlace; place != nullptr; place = place->outer)
        if (&place->turns == this && place->waiting)
            return place;
    return nullptr;
}

void TurnLock::advance()
{
    while (! givenUp.empty() && *givenUp.begin() == serving)
    {
        givenUp.erase (givenUp.begin());
        ++serving;
    }
}

void TurnLock::lock()
{
    LockOrder::entering (this, rank, name);
    const auto self = std::this_thread::get_id();
    auto* place = placeOfThisThread();
    std::unique_lock guard (mutex);
    if (owner == self)
    {
        ++depth;
        return;
    }
    std::uint64_t ticket = 0;
    if (place != nullptr)
    {
        ticket = place->ticket;
        place->waiting = false;
    }
    else
    {
        ticket = nextTicket++;
    }
    // Those before it in line are other requests' writes: a worker's pool works on meanwhile.
    WaitingForOthers::wait (turnChanged, guard, [&] { return serving == ticket; });
    owner = self;
    depth = 1;
}

void TurnLock::unlock()
{
    LockOrder::left (this);
    {
        const std::lock_guard guard (mutex);
        if (--depth > 0)
            return;
        owner = {};
        ++serving;
        advance();
    }
    turnChanged.notify_all();
}

bool TurnLock::isHeldOrAwaitedByCurrentThread()
{
    if (placeOfThisThread() != nullptr)
        return true;
    const std::lock_guard guard (mutex);
    return owner == std::this_thread::get_id();
}

bool TurnLock::isHeldByCurrentThread()
{
    const std::lock_guard guard (mutex);
    return owner == std::this_thread::get_id();
}

void TurnLock::waitForThoseInLine()
{
    if (isHeldOrAwaitedByCurrentThread())
        return;
    std::unique_lock guard (mutex);
    const auto last = nextTicket;
    WaitingForOthers::wait (turnChanged, guard, [&] { return serving >= last; });
}

bool TurnLock::isFree()
{
    const std::lock_guard guard (mutex);
    return serving == nextTicket;
}

bool TurnLock::othersWaiting()
{
    const std::lock_guard guard (mutex);
    const auto held = owner != std::thread::id() ? 1u : 0u;
    return nextTicket - serving > held + givenUp.size();
}

bool TurnLock::try_lock()
{
    const auto self = std::this_thread::get_id();
    const std::lock_guard guard (mutex);
    if (owner == self)
    {
        ++depth;
        LockOrder::entered (this, rank, name);
        return true;
    }
    // Free with nobody in line: no ticket is out beyond the one being served.
    if (owner != std::thread::id() || serving != nextTicket)
        return false;
    ++nextTicket;
    owner = self;
    depth = 1;
    LockOrder::entered (this, rank, name);
    return true;
}
} // namespace Corvane
