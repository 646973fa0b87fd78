#pragma once

#include "Engine/HvtStateMachine.h"
#include "Engine/LoadBalancer.h"
#include "Engine/SharedThreadTimer.h"
#include "Modulation/CommonFxLfo/EffectLfoRate.h"
#include "Performance/LayerRotate.h"
#include "Performance/PerformanceSlotOutputState.h"
#include "SampleBank/SampleBankManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Corvane
{
class MidiMessage;
struct MidiMessageContext;
class PatchSlotManager;
class ProductContext;
class SharedTimerThreadManager;
struct StealRequest;
class Track;

/** Lets the previous performance go on sounding after another one is selected. It owns two
    performance slots: the current performance plays in one, the previous one in the other, held
    while its notes are and for the hold time after, then faded. A newly selected performance
    waits as the pending one until it is loaded; a 20 ms timer installs it and frees slots whose
    performance has stopped. The manager forwards the engine's per-period work to the
    performances in its slots, keeps the list of state machines that still sound although they
    are no longer current, and reclaims voices, slots and cost from them, oldest first.

    While a clock drives the periods, no voice sounds and nothing waits for the timer (one current
    performance, active, with nothing to tidy), the timer rests; a selection, or the engine's first
    period with a voice or with work for it, wakes it. */
class HvtManager : public SharedThreadTimer,
                   public SampleBankManager::Listener,
                   public HvtStateMachine::Environment
{
public:
    /** Number of performance slots. */
    static constexpr std::int32_t numSlots = 2;
    /** Interval of the installation timer in milliseconds. */
    static constexpr std::int32_t timerIntervalMs = 20;
    /** Load status of a pooled object that is loaded. */
    static constexpr std::int32_t loadedStatus = 2;

    /** What the slot's performance writes for the engine once per period: its transition gain,
        its effect LFOs' rates, its audio outputs' records for the slot's output stage, and its
        layer rotation's state. The physics pad and the vector envelope keep their blocks in the
        performance and the vector envelope pool. */
    struct SlotSubRateBlock
    {
        bool cut = false;        ///< the slot's performance was cut for reclaiming
        float outputGain = 0.0f; ///< the square of the transition gain
        bool hold = false;       ///< mirrors the performance's "Hold"
        /** The two common effect LFOs' rates, carried from period to period. */
        std::array<EffectLfoRate, 2> effectLfos {};
        /** The number of the performance's audio inputs. */
        std::int8_t inputCount = 0;
        /** What the slot's output stage reads: the LFOs as its counters' inputs and the audio
            output channels' records; its gain and stop request mirror `outputGain` and `cut`. */
        PerformanceSlotOutputState::BlockData stage;
        /** The layer rotation's state while the performance sounds. */
        LayerRotate::RotationState layers;
    };

    /** The flags of a slot's output; the mixing state itself is the slot's output stage in the
        engine's renderer (`PerformanceSlotOutputState`), which reads the slot's record. */
    struct SlotOutputBlock
    {
        std::int32_t slotIndex = 0;          ///< 0 or 1
        bool active = false;                 ///< set by the performance's activation
        bool suspended = false;              ///< a set flag keeps the slot out of the mix
        float previousOutputGain = 0.0f;     ///< the gain of the last mixed period
    };

    /** What the manager asks of a performance in its slots; the performance implements it, with
        its use count as the counted reference. Every per-period step defaults to doing nothing. */
    class Occupant
    {
    public:
        /** Nothing to release. */
        virtual ~Occupant() = default;

        /** The performance's sound-transition state. */
        virtual HvtStateMachine& getMachine() = 0;
        /** Takes one use (a counted reference). */
        virtual void addUse() = 0;
        /** Gives one use back. */
        virtual void releaseUse() = 0;
        /** The pool's load status; 2 when loaded. */
        virtual std::int32_t getLoadStatus() const = 0;
        /** True when edits have not been saved. */
        virtual bool hasUnsavedChanges() const { return false; }
        /** Hands the performance to its pool as changed, withdrawing a queued background load. */
        virtual void markChangedInPool() {}
        /** The slot in which it was last activated. */
        virtual std::int32_t getLastActivatedSlot() const = 0;
        /** Above 0 while the performance's processing is suspended. */
        virtual std::int32_t getSuspensionCount() const { return 0; }
        /** The semitones its notes are moved by (its key offset). */
        virtual std::int32_t getTransposition() const { return 0; }

        /** Makes it current again (its machine's `reactivate`, derived state updated, product told). */
        virtual void reactivateAsCurrent() { getMachine().reactivate(); }
        /** On the manager's thread, before `activateInSlot`: what activation needs is made ready,
            so that the engine thread allocates nothing; nothing by default. */
        virtual void prepareActivation (std::int32_t /*slot*/) {}
        /** Fills the slot's blocks and activates its machine (on the engine thread). */
        virtual void activateInSlot (std::int32_t slot, std::int32_t mode, SlotSubRateBlock& subRate, SlotOutputBlock& output) = 0;
        /** Leaves the slot; its machine is reset to Idle. */
        virtual void deactivateFromSlot() { getMachine().resetToIdle(); }
        /** Ends the smoothing of every parameter below it without applying the final values. */
        virtual void finishSmoothing() {}
        /** Gives it back to its pool, or reloads it when it was changed. */
        virtual void afterReleasedFromSlot() {}
        /** The timer's housekeeping while it sounds in a slot. */
        virtual void transitionHousekeeping (HvtStateMachine::State) {}
        /** True while the housekeeping has work; on the engine thread between periods, or under
            the tree lock. None by default. */
        virtual bool hasHousekeeping() { return false; }

        /** The period preparation. */
        virtual void preparePeriod() {}
        /** Every active patch's step before the sub-rate tick. */
        virtual void processPatchesBeforeSubRate() {}
        /** The sub-rate tick: runs the machine's `tick` and writes the slot's block. */
        virtual void tickSubRate (SlotSubRateBlock& block);
        /** Every active patch's step after the sub-rate tick. */
        virtual void processPatchesAfterSubRate() {}
        /** The tracks' render phase 1, 2 or 3 for a synthesis thread. */
        virtual void renderPhase (std::int32_t /*phase*/, std::int32_t /*synthesisThread*/) {}
        /** Every track's synthesis preparation. */
        virtual void prepareTracksForSynthesis() {}
        /** The mix step: the period's record of the slot. */
        virtual void mix (SlotSubRateBlock& /*record*/, SlotOutputBlock& /*output*/) {}
        /** A MIDI message for the performance. */
        virtual void handleMidiMessage (const MidiMessage& /*message*/) {}
        /** A MIDI message for the performance with its origin; `flag` goes to its Hold step. */
        virtual void receiveMidi (const MidiMessageContext& /*origin*/, const MidiMessage& /*message*/, std::int32_t /*flag*/) {}
        /** The sub-rate reset. */
        virtual void resetSubRate() {}
        /** The controller reset. */
        virtual void resetControllers() {}
        /** Adds every active patch's state; false when one has no voice slot. */
        virtual bool collectPatchStates (LoadBalancer::PatchAccumulator& /*accumulator*/) { return true; }
        /** Asks every active patch; true at the first that answers true. */
        virtual bool queryPatches (std::int32_t /*key*/, std::int32_t& /*out*/, bool /*flag*/) { return false; }
        /** The number of tracks. */
        virtual std::int32_t getNumTracks() const { return 0; }
        /** The track at an index below `getNumTracks`. */
        virtual Track* getTrack (std::int32_t /*index*/) { return nullptr; }
        /** Hands every voice of its sounding tracks to the voice pool. */
        virtual void releaseAllVoices() {}
        /** Every active patch lets go of its sample data. */
        virtual void detachSampleData() {}
        /** Every active patch takes its sample data again. */
        virtual void reattachSampleData() {}
    };

    /** What the manager needs of the system root. */
    class Owner
    {
    public:
        /** Nothing to release. */
        virtual ~Owner() = default;
        /** The system's period counter. */
        virtual std::int32_t getPeriodCount() const = 0;
        /** The "HVT Hold Time" in ticks. */
        virtual std::int32_t getHoldTimeTicks() const = 0;
        /** The product is told that the current performance changed. */
        virtual void performanceChanged (Occupant* /*previous*/, Occupant& /*current*/) {}
        /** Gives what the reclaim took back to the ledger and the slot allocators. */
        virtual void addReleasing (const CostVector& /*costs*/, std::int32_t /*trackSlots*/, std::int32_t /*effectSlots*/,
                                   std::int32_t /*patchSlots*/) {}
        /** True while no voice sounds; the timer rests only then. None sounds by default. */
        virtual bool isSilent() const { return true; }
    };

    /** What one reclaim took: the summed costs and slot counts of the machines it stopped. */
    struct Reclaimed
    {
        CostVector costs {};
        std::int32_t trackSlots = 0;
        std::int32_t effectSlots = 0;
        std::int32_t patchSlots = 0;
    };

    /** Starts the 20 ms timer and listens to the bank manager (null: none). The context gives the
        object-tree lock and the synchronous call queue of the engine thread. */
    HvtManager (Owner& owner, ProductContext& context, SharedTimerThreadManager& timers, SampleBankManager* banks,
                std::int32_t maxPerformanceTracks);

    /** Stops listening and the timer (waiting), then releases the pending performance and both
        slots; machines still listed are let go without being told, as they may outlive it. */
    ~HvtManager() override;

    //==============================================================================
    /** The patch slots whose gate learns which slots sound; null (the default) tells none. Set
        before the first performance is selected. */
    void setPatchSlots (PatchSlotManager* slots) noexcept { patchSlots = slots; }

    /** A performance became the current one (called under the object-tree write lock). */
    void performanceSelected (Occupant& incoming);
    /** Releases the pending performance and both slots (without the post-release step) and ignores
        later selections. Called under the object-tree write lock at engine shutdown. */
    void releaseAll();
    /** Stops the timer, waiting for a running callback. */
    void stopTimer();
    /** Installs the pending performance and frees stopped slots; while a clock drives the periods,
        no voice sounds and nothing is left for it, the timer rests (see `hasHousekeeping`). */
    void timerCallback() override;
    /** True while the timer has work: a pending performance, a slot other than the current
        one's, or a current performance that is not active or has housekeeping of its own. On the
        engine thread between its steps, or under the tree lock. */
    bool hasHousekeeping();

    /** The performance in a slot, or null. */
    Occupant* getSlot (std::int32_t slot) const noexcept { return heldPerformances[static_cast<std::size_t> (slot)]; }
    /** The pending performance, or null. */
    Occupant* getPendingPerformance() const noexcept { return pendingPerformance; }
    /** The slot the pending performance goes to. */
    std::int32_t getPendingSlot() const noexcept { return pendingSlot; }
    /** The slot of the current performance. */
    std::int32_t getCurrentSlot() const noexcept { return currentSlot; }
    /** True after `releaseAll`. */
    bool isShutDown() const noexcept { return shutDown; }
    /** The slot's sub-rate block. */
    SlotSubRateBlock& getSlotSubRateBlock (std::int32_t slot) noexcept { return slotSubRateBlocks[static_cast<std::size_t> (slot)]; }
    /** The slot's output block. */
    SlotOutputBlock& getSlotOutputBlock (std::int32_t slot) noexcept { return slotOutputBlocks[static_cast<std::size_t> (slot)]; }

    //==============================================================================
    // Per-period passes

    /** Every non-empty slot's period preparation. */
    void preparePeriod();
    /** The pre-sub-rate patch step of the performances taking part. */
    void processPatchesBeforeSubRate();
    /** The sub-rate tick of every sounding performance. */
    void tickPerformances();
    /** The post-sub-rate patch step of the performances taking part. */
    void processPatchesAfterSubRate();
    /** Render phase 1 of the performances taking part. */
    void renderPhase1 (std::int32_t synthesisThread) { renderPhase (1, synthesisThread); }
    /** Render phase 2 of the performances taking part. */
    void renderPhase2 (std::int32_t synthesisThread) { renderPhase (2, synthesisThread); }
    /** Render phase 3 of the performances taking part. */
    void renderPhase3 (std::int32_t synthesisThread) { renderPhase (3, synthesisThread); }
    /** Clears the four lists, then deals every track of the performances taking part to them in turn. */
    void buildSynthesisWorkLists (std::array<std::vector<Track*>, 4>& lists);
    /** Every track's synthesis preparation of the performances taking part. */
    void prepareTracksForSynthesis();
    /** The mix step of every sounding performance. */
    void mixPerformances();
    /** A MIDI message for every sounding performance, the previous one included. */
    void forwardMidiEvent (const MidiMessage& message);
    /** A MIDI message with its origin for every sounding performance, the previous one included. */
    void forwardMidiEvent (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag);
    /** The sub-rate reset of every sounding performance. */
    void resetPerformancesSubRate();
    /** The controller reset of every sounding performance. */
    void resetPerformancesControllers();
    /** The active patches' states of the performances taking part; false when one has no voice slot. */
    bool collectPatchStates (LoadBalancer::PatchAccumulator& accumulator);
    /** Asks the patches of the slot's performance, when it takes part. */
    bool queryPatchesInSlot (std::int32_t key, std::int32_t slot, std::int32_t& out, bool flag);

    //==============================================================================
    // Reclaiming (callers hold the resource-accounting mutex)

    /** Stops the oldest machines until the slot counts are reached or none is left. */
    Reclaimed reclaimFromHeldPerformances (std::int32_t trackSlots, std::int32_t effectSlots, std::int32_t patchSlots);
    /** Stops the oldest machines until the costs are reached or none is left; when synthesis
        cost is asked for, their voices are stolen through an engine-driven steal request. */
    Reclaimed reclaimCost (std::int32_t synthesisCost, std::int32_t mixerCost);
    /** Stops every machine that is holding or fading (as listed when called), its voices stolen
        through the voice pool's request; the summed costs. */
    CostVector reclaimVoicesFromFadingPerformances (StealRequest& request);
    /** Stops every machine, oldest first, its voices stolen through the request; the summed costs. */
    CostVector reclaimAllVoices (StealRequest& request);
    /** Stops every machine; true when there was one. */
    bool stopAllRegistered();
    /** Gives back at once, as the timer would, the slots whose performances have ended, waiting up
        to `waitMs` for those cut for reclaiming to end first: a caller that holds the object-tree
        lock keeps the timer from it. Call with that lock held; true when a slot was freed. */
    bool releaseEndedSlots (std::int32_t waitMs);
    /** The registered machines, oldest first. */
    const std::vector<HvtStateMachine*>& getRegisteredMachines() const noexcept { return registeredMachines; }

    //==============================================================================
    // Sample data

    /** Runs `change` with every sounding performance's voices released and sample data detached,
        re-attaches, then answers `completion`; an empty callable throws std::bad_function_call. */
    bool runWithSampleDataDetached (const std::function<void()>& change, const std::function<bool()>& completion);
    /** Releases the voices and detaches the sample data of the performances taking part. */
    void sampleBankWillBeRemoved (SampleBankManager& manager, const Uuid& bankUuid) override;
    /** Re-attaches the sample data of the performances taking part. */
    void sampleBankRemoved (SampleBankManager& manager, const Uuid& bankUuid) override;

    //==============================================================================
    // HvtStateMachine::Environment

    /** The owner's period counter. */
    std::int32_t getPeriodCount() const override { return owner.getPeriodCount(); }
    /** The owner's hold time. */
    std::int32_t getHoldTimeTicks() const override { return owner.getHoldTimeTicks(); }
    /** Appends the machine unless it is listed (under the resource-accounting mutex). */
    void registerMachine (HvtStateMachine& machine) override;
    /** Removes the machine, keeping the order of the rest (under the resource-accounting mutex). */
    void unregisterMachine (HvtStateMachine& machine) override;

private:
    enum class Visit
    {
        nonEmpty,   // every occupied slot
        sounding,   // occupied, machine above Idle
        takingPart  // sounding and not suspended
    };

    template <typename Function>
    void forEachSlot (Visit visit, Function&& function);
    void renderPhase (std::int32_t phase, std::int32_t synthesisThread);
    void onEngineThread (const std::function<void()>& function);
    void selectOnEngineThread (Occupant& incoming, Occupant* outgoing, std::vector<Occupant*>& toRelease);
    std::int32_t chooseTargetSlot();
    void releaseSlot (std::int32_t slot, bool postRelease);
    /** Whether the slot holds a performance that has ended and may go now. */
    bool mayReleaseEndedSlot (std::int32_t slot) const;
    void restTimerIfIdle();
    void detachAll();
    void reattachAll();
    /** Takes the machine off the list; the caller holds the resource-accounting mutex. */
    void forget (HvtStateMachine& machine);
    template <typename Take, typename Stop>
    Reclaimed reclaim (Take&& take, Stop&& enough, StealRequest* request);

    Owner& owner;
    ProductContext& context;
    SharedTimerThreadManager& timers;
    SampleBankManager* banks;
    PatchSlotManager* patchSlots = nullptr;
    std::array<Occupant*, numSlots> heldPerformances {};
    Occupant* pendingPerformance = nullptr;
    std::int32_t pendingSlot = 0;
    std::int32_t currentSlot = 0;
    std::vector<HvtStateMachine*> registeredMachines;
    // The machines a reclaim takes, copied out before any stops; as large as the list, so that
    // a reclaim on the engine thread allocates nothing.
    std::vector<HvtStateMachine*> reclaimQueue;
    bool shutDown = false;
    std::array<SlotSubRateBlock, numSlots> slotSubRateBlocks {};
    std::array<SlotOutputBlock, numSlots> slotOutputBlocks {};
};
} // namespace Corvane
