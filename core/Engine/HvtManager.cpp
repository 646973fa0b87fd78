/*
 * Takes a selected performance into a slot and ended ones out again. performanceSelected decides
 * on the engine thread whether the performance becomes current at once or has to wait;
 * timerCallback frees ended slots first and then installs the waiting one. The per-period passes
 * go through forEachSlot, which filters slots by machine state and suspension. The slots and the
 * pending pointer each carry one use of their performance, and while the manager runs they are
 * changed through onEngineThread. The list of registered machines is separate and is guarded by
 * the resource-accounting mutex.
 */
#include "Engine/HvtManager.h"

#include "Catalogue/ResourceAccountingMutex.h"
#include "Engine/PatchSlotManager.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/EngineBase.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Thread/AudioThreadRegistry.h"
#include "Voice/StealRequest.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace Corvane
{
namespace
{
constexpr std::int32_t otherSlot (std::int32_t slot) noexcept { return (slot + 1) % HvtManager::numSlots; }

bool isIdleOrStopped (HvtStateMachine::State state) noexcept { return state == HvtStateMachine::idle || state == HvtStateMachine::stopped; }

void addCosts (CostVector& sum, const CostVector& costs) noexcept
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += costs[i];
}
} // namespace

void HvtManager::Occupant::tickSubRate (SlotSubRateBlock& block)
{
    auto& machine = getMachine();
    // Ticked first, so that the block gets the gain and the cut flag of this period.
    machine.tick();
    block.outputGain = machine.getOutputGain();
    block.cut = machine.isCutForReclaim();
}

HvtManager::HvtManager (Owner& owner, ProductContext& context, SharedTimerThreadManager& timers, SampleBankManager* banks,
                        std::int32_t maxPerformanceTracks)
    : owner (owner), context (context), timers (timers), banks (banks)
{
    // With 16 tracks this is room for 34 machines; registering up to that many does not reallocate
    // the list.
    registeredMachines.reserve (static_cast<std::size_t> (2 * maxPerformanceTracks + 2));
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
        slotOutputBlocks[static_cast<std::size_t> (slot)].slotIndex = slot;
    timers.startTimer (*this, timerIntervalMs);
    if (banks != nullptr)
        banks->addListener (this);
}

HvtManager::~HvtManager()
{
    if (banks != nullptr)
        banks->removeListener (this);
    // Waits for a running callback before the uses below are given back, since the callback works
    // on the pending performance and the slots.
    timers.stopTimer (*this, true);
    if (pendingPerformance != nullptr)
        std::exchange (pendingPerformance, nullptr)->releaseUse();
    for (auto& held : heldPerformances)
        if (held != nullptr)
            std::exchange (held, nullptr)->releaseUse();

    // The pool's performances and their tracks' sounds go after the manager: those still listed
    // must not ask it for anything then.
    std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
    for (auto* machine : registeredMachines)
        noteRegistered (*machine, false);
    registeredMachines.clear();
}

void HvtManager::onEngineThread (const std::function<void()>& function)
{
    // Callers pass lambdas that capture locals by reference and read the results right after, so
    // the call must return only once the function has run.
    context.getSynchronousCallQueue().callOnEngine (function);
}

//==============================================================================
void HvtManager::performanceSelected (Occupant& incoming)
{
    if (shutDown)
        return;

    auto* outgoing = heldPerformances[static_cast<std::size_t> (currentSlot)];
    if (outgoing != nullptr && outgoing != &incoming && outgoing->hasUnsavedChanges())
        outgoing->markChangedInPool();

    // This use goes along with the performance: it is kept while it is pending and later in the
    // slot, or comes back through toRelease when the performance is already sounding.
    incoming.addUse();
    // Collects the uses to give back, so that releaseUse runs on this thread and not inside the
    // engine-thread call.
    std::vector<Occupant*> toRelease;
    onEngineThread ([&] { selectOnEngineThread (incoming, outgoing, toRelease); });
    for (auto* occupant : toRelease)
        occupant->releaseUse();
    // The timer may be resting, and a pending performance is installed by its callback.
    timers.wakeRestingTimers();
}

// Takes one of two paths. A performance that is idle, stopped, being faded by force or cut becomes
// the pending one and waits for the timer; one that can go on sounding becomes current at once.
void HvtManager::selectOnEngineThread (Occupant& incoming, Occupant* outgoing, std::vector<Occupant*>& toRelease)
{
    auto& machine = incoming.getMachine();
    if (outgoing != nullptr && outgoing->getMachine().getState() == HvtStateMachine::active)
        outgoing->getMachine().deactivate();
    if (machine.getState() == HvtStateMachine::holding || machine.getState() == HvtStateMachine::fading)
        machine.forceFade();

    // Read after the calls above, which can change it, for instance when the incoming performance
    // is also the outgoing one.
    const auto state = machine.getState();
    if (isIdleOrStopped (state) || machine.isFadeForced() || machine.isCutForReclaim())
    {
        // The replaced performance loses its use. Selecting the pending performance again also
        // comes here: the selection added a second use, this gives one back, and one remains.
        if (pendingPerformance != nullptr)
            toRelease.push_back (pendingPerformance);

        // A slot is chosen when nothing was pending. An idle performance that replaces a pending
        // one inherits its slot, and no second occupant is forced to fade here.
        if (state == HvtStateMachine::idle && pendingPerformance == nullptr)
        {
            pendingSlot = chooseTargetSlot();
            if (auto* occupied = heldPerformances[static_cast<std::size_t> (pendingSlot)])
                occupied->getMachine().forceFade();
        }
        else if (state != HvtStateMachine::idle)
        {
            // By default a machine is reset to idle on leaving its slot, so this one has not left
            // yet and waits for the same slot to be emptied.
            pendingSlot = incoming.getLastActivatedSlot();
        }
        pendingPerformance = &incoming;
        return;
    }

    // Already sounding in a slot: it becomes current there again.
    const auto found = std::find (heldPerformances.begin(), heldPerformances.end(), &incoming);
    currentSlot = found != heldPerformances.end() ? static_cast<std::int32_t> (found - heldPerformances.begin())
                                                  : incoming.getLastActivatedSlot();
    incoming.reactivateAsCurrent();
    if (outgoing != nullptr && outgoing != &incoming)
        owner.performanceChanged (outgoing, incoming);
    // The performance that was waiting is given up, as the incoming one is current now.
    if (pendingPerformance != nullptr)
        toRelease.push_back (std::exchange (pendingPerformance, nullptr));
    // Its slot already has a use of its own, so the one taken by performanceSelected goes back.
    toRelease.push_back (&incoming);
}

// Prefers an empty slot, then one whose notes are all released, trying the one that is not current
// first, and falls back to the one that is not current. With slot 0 current and both occupied,
// notes left in slot 1 alone give 0; notes left in both give 1.
std::int32_t HvtManager::chooseTargetSlot()
{
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
        if (heldPerformances[static_cast<std::size_t> (slot)] == nullptr)
            return slot;

    // Both slots are occupied here, so neither pointer is null.
    for (auto slot : { otherSlot (currentSlot), currentSlot })
        if (heldPerformances[static_cast<std::size_t> (slot)]->getMachine().areAllNotesReleased())
            return slot;
    return otherSlot (currentSlot);
}

void HvtManager::timerCallback()
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());

    for (std::int32_t i = 0; i < numSlots; ++i)
    {
        // The slot that is not current comes first. With slot 0 current, slot 1 as the pending
        // slot and both performances ended, slot 1 is freed; slot 0 then fails
        // mayReleaseEndedSlot, since one slot is empty, and stays to be reported as the previous
        // performance.
        const auto slot = (currentSlot + 1 + i) % numSlots;
        auto* held = heldPerformances[static_cast<std::size_t> (slot)];
        if (held == nullptr)
            continue;

        const auto state = held->getMachine().getState();
        if (! isIdleOrStopped (state))
        {
            held->transitionHousekeeping (state);
            continue;
        }
        if (mayReleaseEndedSlot (slot))
            releaseSlot (slot, true);
    }

    // Installing needs a loaded performance and an empty target slot. Until then the pending one
    // counts as housekeeping, which keeps the timer running to try again at a later callback.
    if (pendingPerformance == nullptr || pendingPerformance->getLoadStatus() != loadedStatus
        || heldPerformances[static_cast<std::size_t> (pendingSlot)] != nullptr)
    {
        restTimerIfIdle();
        return;
    }

    Occupant* installed = nullptr;
    // Emptied on the engine thread, where hasHousekeeping may read it between periods.
    onEngineThread ([this, &installed] { installed = std::exchange (pendingPerformance, nullptr); });

    // Looked up before the slots change. If the current slot is empty, the other slot's
    // performance counts as the one replaced.
    auto* previous = heldPerformances[static_cast<std::size_t> (currentSlot)];
    if (previous == nullptr)
        previous = heldPerformances[static_cast<std::size_t> (otherSlot (currentSlot))];

    const auto slot = pendingSlot;
    installed->prepareActivation (slot);
    // Activated on the engine thread before the slot shows it, so that no period ticks a machine
    // that is still being set up.
    onEngineThread ([this, installed, slot] {
        installed->activateInSlot (slot, 0, getSlotSubRateBlock (slot), getSlotOutputBlock (slot));
        if (patchSlots != nullptr)
            patchSlots->setPerformanceFlags (slot, true, false);
        currentSlot = slot;
        // The use held for the pending performance passes to the slot here, without addUse or
        // releaseUse.
        heldPerformances[static_cast<std::size_t> (slot)] = installed;
    });

    // Sent in a separate call once the slot and currentSlot are set, and left out when both slots
    // were empty, as there is no previous performance then.
    if (previous != nullptr && previous != installed)
        onEngineThread ([this, previous, installed] { owner.performanceChanged (previous, *installed); });
}

// Frees the slot whatever the state of its machine: the checks are left to the callers, and
// releaseAll makes none. An empty slot is left as it is.
void HvtManager::releaseSlot (std::int32_t slot, bool postRelease)
{
    auto* held = heldPerformances[static_cast<std::size_t> (slot)];
    if (held == nullptr)
        return;

    // By default this resets the machine to idle, so the passes for sounding slots skip the slot
    // even before it is emptied below.
    held->deactivateFromSlot();
    onEngineThread ([this, held, slot] {
        held->finishSmoothing();
        if (patchSlots != nullptr)
            patchSlots->setPerformanceFlags (slot, false, false);
        heldPerformances[static_cast<std::size_t> (slot)] = nullptr;
    });
    if (postRelease)
        held->afterReleasedFromSlot();
    // Comes last, because the performance may not outlive the slot's use.
    held->releaseUse();
}

// Without a pending performance an ended one may go at once. With one, it may go when both slots
// are occupied or when it sits in the target slot. If the pending slot is 1 and just slot 0 is
// occupied, slot 0 keeps its ended performance until the new one is in.
bool HvtManager::mayReleaseEndedSlot (std::int32_t slot) const
{
    auto* held = heldPerformances[static_cast<std::size_t> (slot)];
    if (held == nullptr || ! isIdleOrStopped (held->getMachine().getState()))
        return false;
    // A stopped performance in the pending performance's own slot must go too, or the pending
    // one would wait for that slot for ever.
    const bool bothOccupied = heldPerformances[0] != nullptr && heldPerformances[1] != nullptr;
    return pendingPerformance == nullptr || bothOccupied || slot == pendingSlot;
}

bool HvtManager::releaseEndedSlots (std::int32_t waitMs)
{
    // A cut performance ends within a period or two, which the engine runs without this lock.
    const auto ending = [this] {
        return std::any_of (heldPerformances.begin(), heldPerformances.end(), [] (Occupant* held) {
            return held != nullptr && held->getMachine().isCutForReclaim() && ! isIdleOrStopped (held->getMachine().getState());
        });
    };
    // Polls every 2 ms up to the deadline; with waitMs at 0 or below it does not sleep. Running
    // out of time is no error: whatever has ended by then is released.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (waitMs);
    while (ending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    bool released = false;
    // Asked anew for each slot, since freeing slot 0 can change the answer for slot 1.
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
        if (mayReleaseEndedSlot (slot))
        {
            releaseSlot (slot, true);
            released = true;
        }
    return released;
}

void HvtManager::releaseAll()
{
    Occupant* pending = nullptr;
    // Taken out on the engine thread, but released on this one.
    onEngineThread ([this, &pending] { pending = std::exchange (pendingPerformance, nullptr); });
    if (pending != nullptr)
        pending->releaseUse();
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
        releaseSlot (slot, false);
    shutDown = true;
}

void HvtManager::stopTimer() { timers.stopTimer (*this, true); }

bool HvtManager::hasHousekeeping()
{
    // Loaded or not, a pending performance keeps the timer awake.
    if (pendingPerformance != nullptr)
        return true;
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
    {
        auto* held = heldPerformances[static_cast<std::size_t> (slot)];
        if (held == nullptr)
            continue;
        // Anything but the current performance, active, is on its way out or in.
        if (slot != currentSlot || held->getMachine().getState() != HvtStateMachine::active || held->hasHousekeeping())
            return true;
    }
    return false;
}

// A resting timer does not look for work itself, so all three conditions must hold: clocked
// periods, silence and no housekeeping.
void HvtManager::restTimerIfIdle()
{
    // Only a clock's periods come for sure; the first with a voice or with work wakes the timer.
    if (context.getAudioThreadRegistry().isClocked() && owner.isSilent() && ! hasHousekeeping())
        timers.restTimer (*this);
}

//==============================================================================
template <typename Function>
void HvtManager::forEachSlot (Visit visit, Function&& function)
{
    for (std::int32_t slot = 0; slot < numSlots; ++slot)
    {
        auto* held = heldPerformances[static_cast<std::size_t> (slot)];
        if (held == nullptr)
            continue;
        const auto& machine = held->getMachine();
        // Relies on the order of the state enumerators: idle and whatever comes before it count as
        // not sounding.
        if (visit != Visit::nonEmpty && machine.getState() <= HvtStateMachine::idle)
            continue;
        if (visit == Visit::takingPart && held->getSuspensionCount() != 0)
            continue;
        function (*held, slot);
    }
}

// Occupied slots with an idle machine are prepared too.
void HvtManager::preparePeriod() { forEachSlot (Visit::nonEmpty, [] (Occupant& held, std::int32_t) { held.preparePeriod(); }); }

void HvtManager::processPatchesBeforeSubRate()
{
    forEachSlot (Visit::takingPart, [] (Occupant& held, std::int32_t) { held.processPatchesBeforeSubRate(); });
}

void HvtManager::tickPerformances()
{
    forEachSlot (Visit::sounding, [this] (Occupant& held, std::int32_t slot)
                 {
                     auto& block = getSlotSubRateBlock (slot);
                     // Writes block.cut, which the flags below pass on in the same period.
                     held.tickSubRate (block);
                     // A performance cut for reclaiming keeps its slot but no longer runs its patches' processing.
                     if (patchSlots != nullptr)
                         patchSlots->setPerformanceFlags (slot, true, block.cut);
                 });
}

void HvtManager::processPatchesAfterSubRate()
{
    forEachSlot (Visit::takingPart, [] (Occupant& held, std::int32_t) { held.processPatchesAfterSubRate(); });
}

void HvtManager::renderPhase (std::int32_t phase, std::int32_t synthesisThread)
{
    forEachSlot (Visit::takingPart, [=] (Occupant& held, std::int32_t) { held.renderPhase (phase, synthesisThread); });
}

void HvtManager::buildSynthesisWorkLists (std::array<std::vector<Track*>, 4>& lists)
{
    for (auto& list : lists)
        list.clear();
    // Carried over from one performance to the next, so the lists' lengths differ by one track at
    // most. If the first has 6 tracks, they go to lists 0, 1, 2, 3, 0, 1, and the second's first
    // track goes to list 2.
    std::size_t next = 0;
    forEachSlot (Visit::takingPart, [&] (Occupant& held, std::int32_t) {
        for (std::int32_t track = 0; track < held.getNumTracks(); ++track)
        {
            lists[next].push_back (held.getTrack (track));
            next = (next + 1) % lists.size();
        }
    });
}

void HvtManager::prepareTracksForSynthesis()
{
    forEachSlot (Visit::takingPart, [] (Occupant& held, std::int32_t) { held.prepareTracksForSynthesis(); });
}

void HvtManager::mixPerformances()
{
    // Suspended performances get here too, unlike in the render phases.
    forEachSlot (Visit::sounding, [this] (Occupant& held, std::int32_t slot) { held.mix (getSlotSubRateBlock (slot), getSlotOutputBlock (slot)); });
}

void HvtManager::forwardMidiEvent (const MidiMessage& message)
{
    // Suspension does not keep a message from a performance; an empty or idle slot gets none.
    forEachSlot (Visit::sounding, [&] (Occupant& held, std::int32_t) { held.handleMidiMessage (message); });
}

void HvtManager::forwardMidiEvent (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag)
{
    forEachSlot (Visit::sounding, [&] (Occupant& held, std::int32_t) { held.receiveMidi (origin, message, flag); });
}

void HvtManager::resetPerformancesSubRate() { forEachSlot (Visit::sounding, [] (Occupant& held, std::int32_t) { held.resetSubRate(); }); }

void HvtManager::resetPerformancesControllers()
{
    forEachSlot (Visit::sounding, [] (Occupant& held, std::int32_t) { held.resetControllers(); });
}

bool HvtManager::collectPatchStates (LoadBalancer::PatchAccumulator& accumulator)
{
    bool allHaveSlots = true;
    // The call stands before && so that each performance adds its states even after an earlier one
    // answered false. With nothing taking part the result is true.
    forEachSlot (Visit::takingPart, [&] (Occupant& held, std::int32_t) { allHaveSlots = held.collectPatchStates (accumulator) && allHaveSlots; });
    return allHaveSlots;
}

// The slot is matched inside the visit, so an empty, idle or suspended slot gives false and leaves
// out untouched.
bool HvtManager::queryPatchesInSlot (std::int32_t key, std::int32_t slot, std::int32_t& out, bool flag)
{
    bool answered = false;
    forEachSlot (Visit::takingPart, [&] (Occupant& held, std::int32_t heldSlot) {
        if (heldSlot == slot && ! answered)
            answered = held.queryPatches (key, out, flag);
    });
    return answered;
}

//==============================================================================
template <typename Take, typename Stop>
HvtManager::Reclaimed HvtManager::reclaim (Take&& take, Stop&& enough, StealRequest* request)
{
    // The mutex is recursive, so callers that hold it already can enter.
    std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
    // What to take is decided first, oldest first: stealing voices can make a machine change
    // its state or the list before its turn comes.
    reclaimQueue.clear();
    // Suspended machines are passed over and stay listed.
    for (auto* machine : registeredMachines)
        if (! machine->isSuspended() && take (*machine))
            reclaimQueue.push_back (machine);

    Reclaimed sums;
    for (auto* machine : reclaimQueue)
    {
        // Tested before each machine, and a machine is taken whole, so the sums may exceed the
        // request. For 3 track slots and machines holding 2, 2 and 5, the first two are stopped,
        // giving 4, and the third goes on.
        if (enough (sums))
            break;
        if (std::find (registeredMachines.begin(), registeredMachines.end(), machine) == registeredMachines.end())
            continue; // stopped meanwhile (the stealing ended it), so it holds nothing more
        // Read before the voices are released and the machine is stopped, as both can change what
        // it holds.
        addCosts (sums.costs, machine->getHeldCost());
        sums.trackSlots += machine->getNumHeldTrackSlots();
        sums.effectSlots += machine->getNumHeldEffectSlots();
        sums.patchSlots += machine->getNumHeldPatchSlots();
        if (request != nullptr)
            machine->releaseVoices (*request);
        machine->stopNow();
        forget (*machine);
    }
    reclaimQueue.clear();
    // Reported once with the totals, still under the mutex.
    owner.addReleasing (sums.costs, sums.trackSlots, sums.effectSlots, sums.patchSlots);
    return sums;
}

namespace
{
bool anyMachine (const HvtStateMachine&) noexcept { return true; }
// As the stop condition, this makes a reclaim go through its whole queue.
bool never (const HvtManager::Reclaimed&) noexcept { return false; }
} // namespace

HvtManager::Reclaimed HvtManager::reclaimFromHeldPerformances (std::int32_t trackSlots, std::int32_t effectSlots, std::int32_t patchSlots)
{
    // The three counts must be reached together; plenty of one kind does not end the reclaim. A
    // request of zeros stops nothing.
    return reclaim (anyMachine, [=] (const Reclaimed& sums) {
        return sums.trackSlots >= trackSlots && sums.effectSlots >= effectSlots && sums.patchSlots >= patchSlots;
    }, nullptr);
}

// A request for mixer cost alone passes no steal request, so the machines are stopped without a
// call to releaseVoices.
HvtManager::Reclaimed HvtManager::reclaimCost (std::int32_t synthesisCost, std::int32_t mixerCost)
{
    StealRequest request; // engine-driven: no timbre, the dummy note
    return reclaim (anyMachine, [=] (const Reclaimed& sums) {
        // Index 1 is synthesis and index 2 is mixer, as in the trackers' cost vectors; index 0 is
        // not compared.
        return sums.costs[1] >= synthesisCost && sums.costs[2] >= mixerCost;
    }, synthesisCost != 0 ? &request : nullptr);
}

CostVector HvtManager::reclaimVoicesFromFadingPerformances (StealRequest& request)
{
    const auto holdingOrFading = [] (const HvtStateMachine& machine) {
        return machine.getState() == HvtStateMachine::holding || machine.getState() == HvtStateMachine::fading;
    };
    // The states are tested while the queue is filled, so a machine that changes state later in
    // the same reclaim is still taken if it is still listed.
    return reclaim (holdingOrFading, never, &request).costs;
}

CostVector HvtManager::reclaimAllVoices (StealRequest& request) { return reclaim (anyMachine, never, &request).costs; }

bool HvtManager::stopAllRegistered()
{
    std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
    const bool any = ! registeredMachines.empty();
    // Takes the front each time instead of iterating, because stopNow may change the list; forget
    // removes the machine in either case, so the loop ends. Unlike reclaim, this reports nothing
    // to the owner.
    while (! registeredMachines.empty())
    {
        auto* machine = registeredMachines.front();
        machine->stopNow();
        forget (*machine);
    }
    return any;
}

void HvtManager::registerMachine (HvtStateMachine& machine)
{
    std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
    // A machine that is already listed keeps its place, so registering again does not make it
    // younger.
    if (std::find (registeredMachines.begin(), registeredMachines.end(), &machine) == registeredMachines.end())
    {
        registeredMachines.push_back (&machine);
        // The line above may have grown the list, so the queue follows its capacity at once.
        reclaimQueue.reserve (registeredMachines.capacity());
        noteRegistered (machine, true);
    }
}

void HvtManager::unregisterMachine (HvtStateMachine& machine)
{
    std::lock_guard<std::recursive_mutex> lock (resourceAccountingMutex());
    forget (machine);
}

void HvtManager::forget (HvtStateMachine& machine)
{
    // A stopped or idle machine's stopNow leaves it listed; its mark must go with it.
    std::erase (registeredMachines, &machine);
    noteRegistered (machine, false);
}

//==============================================================================
void HvtManager::detachAll()
{
    forEachSlot (Visit::takingPart, [] (Occupant& held, std::int32_t) {
        // Voices go first, so that none is left on the sample data when it is detached.
        held.releaseAllVoices();
        held.detachSampleData();
    });
}

void HvtManager::reattachAll()
{
    forEachSlot (Visit::takingPart, [] (Occupant& held, std::int32_t) { held.reattachSampleData(); });
}

bool HvtManager::runWithSampleDataDetached (const std::function<void()>& change, const std::function<bool()>& completion)
{
    // Checked before anything is detached, so this throw leaves the performances as they were.
    if (! change || ! completion)
        throw std::bad_function_call();
    // Just the detaching goes to the engine thread; the change and the re-attaching run on the
    // calling thread.
    onEngineThread ([this] { detachAll(); });
    change();
    reattachAll();
    return completion();
}

// First half of a pair: the data stays detached until it is attached again, normally by
// sampleBankRemoved. The bank is not looked at, so performances that do not use it lose their
// voices too.
void HvtManager::sampleBankWillBeRemoved (SampleBankManager&, const Uuid&)
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    onEngineThread ([this] { detachAll(); });
}

void HvtManager::sampleBankRemoved (SampleBankManager&, const Uuid&)
{
    // Taken anew, since the lock in sampleBankWillBeRemoved ended with that call.
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    reattachAll();
}
} // namespace Corvane
