// What a sounding performance computes for its own modulation each sub-rate tick: its
// "Modulators", its macros' values and the voice count its tracks sound, which the
// "Performance Voice Count" source reads. The engine-backed cases run in a running root whose
// periods the test renders itself, with the test voice model on an instrument track.
#include "AllocationCounter.h"
#include "RunningRoot.h"
#include "SlottedPerformanceFixture.h"
#include "TestVoiceModel.h"

#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/StepSequencer/StepSequencer.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/SequenceControl.h"
#include "Sequencing/SequenceControlledStepList.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace CorvaneTest
{
namespace
{
// The constants below are ids for findModulationSource and for a routing's source selector. Macro
// 0 is read at 256 and the modulators start at 311. Both bases have to match the engine's source
// numbering, because a routing picks its source by this number alone.
constexpr std::int32_t voiceCountSource = 3;
constexpr std::int32_t firstModulatorSource = 311;
constexpr std::int32_t firstMacroSource = 256;

// A source yields four lanes at once, so comparing with this checks that all four carry the same
// value.
ModulationSource::Lanes lanesOf (float value) { return { value, value, value, value }; }

// A running root in which nothing sounds until play(). Cases build the performance first, then
// call play(), render a known number of periods and read the results. stopEngine() takes the
// performance out of its slot but leaves the object alive, so its state can still be checked
// afterwards.
class RunningPerformance : public ::testing::Test, protected RunningRoot<>
{
protected:
    RunningPerformance()
    {
        // The returned id is what addInstrumentTrack() later sets as the patch's type.
        model = TestVoiceModel::registerOnce();
        start();
    }

    /** A holder of `type` at the end of `list`, with a routing from it on "Tempo" of `owner`, so
        that it computes. */
    static DynamicCommonModulator& addModulator (Performance& owner, std::int32_t type)
    {
        // The child count before the insertion is the new holder's index, and the source id
        // follows from it. Each holder spans four ids, so holder 0 is selected by 311, holder 1 by
        // 315 and holder 2 by 319.
        auto& list = owner.getModulators();
        const auto index = list.getNumChildren();
        list.createChildren (index, 1, ChangeType::direct);
        auto& holder = dynamic_cast<DynamicCommonModulator&> (*list.getHolder (index));
        holder.getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct);
        auto& tempo = owner.getTempo();
        tempo.createChildren (tempo.getNumChildren(), 1, ChangeType::direct);
        // The routing was appended, so it is the last child; routings already on the tempo keep
        // their places.
        auto& routing = dynamic_cast<Modulation&> (*tempo.getRouting (tempo.getNumChildren() - 1));
        routing.getSourceSelector().setValue (Value::makeInt (firstModulatorSource + 4 * index), ChangeType::direct);
        return holder;
    }

    /** One instrument track playing a patch of the test voice model. */
    void addInstrumentTrack()
    {
        auto& tracks = performance->getTracks();
        tracks.createChildren (0, 1, ChangeType::direct);
        // The slot gets its type before track() is used, since the program and its patches are
        // reached through the track.
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
        auto& patches = track().getProgramContainer().getProgram().getPatches();
        // The program may already hold a patch. One is created only when there is none, so that
        // slot 0 exists in either case.
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, ChangeType::direct);
        patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
    }

    /** Selects the default performance and renders until it and its track's sound play. */
    void play()
    {
        // Selecting only starts the change; the periods rendered here carry it through. Without
        // tracks an active machine is enough. With tracks, the first one must also have a sounding
        // voice allocator that is active, or notes sent right after play() could arrive before
        // there is anything to play them.
        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] {
            if (performance->getMachine().getState() != HvtStateMachine::active)
                return false;
            if (performance->getTracks().getNumChildren() == 0)
                return true;
            auto* sound = track().getCurrentInstrumentSoundingData();
            return sound != nullptr && sound->getVoiceAllocator() != nullptr && sound->getVoiceAllocator()->isActive();
        })) << "the performance plays";
    }

    /** A channel message to the performance, as the engine hands it on between two periods. */
    void send (std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
    {
        // The message shows in the published values only after a render, so callers render a
        // period before they read the voice count.
        MidiMessageContext origin;
        origin.sourceId = 1;
        performance->receiveMidi (origin, message (status, key, velocity), 0);
    }

    /** "Performance Voice Count" as `data` reads it. */
    static ModulationSource::Lanes voiceCount (const ModulationSourceData& data)
    {
        // The lookup gets no owner, so `data` is the only thing that ties the reading to a
        // performance.
        return findModulationSource (nullptr, voiceCountSource)->getValue (data, 0);
    }

    std::int32_t model = 0;
};
} // namespace

TEST_F (RunningPerformance, ItsOwnModulatorsRunWhileItSoundsAndStopWhenItLeavesItsSlot)
{
    DynamicCommonModulator* lfo = nullptr;
    {
        Lock lock (context->getObjectTreeLock());
        lfo = &addModulator (*performance, DynamicModulator::lfoType);
    }
    // Taken before play() and read while sounding: the reference stays good because the
    // performance owns these values in and out of a slot.
    const auto& live = performance->getFirstChannelValues();
    play();
    ASSERT_TRUE (renderUntil ([&] { return lfo->getActivationState() == DelayedActivationBase::active; }))
        << "the holder starts on the engine's tick counter";

    // Collects the distinct values of lane 0. More than ten different ones in 40 periods prove
    // movement without relying on the LFO's shape or rate.
    std::set<float> outputs;
    for (int period = 0; period < 40; ++period)
    {
        driver->renderPeriods (1);
        outputs.insert (lfo->getValue (live, 0)[0]);
    }
    EXPECT_GT (outputs.size(), 10u) << "the LFO moves from tick to tick";
    EXPECT_GT (lfo->getCostTracker().getAmount(), 0) << "its fixed cost is paid";

    stopEngine();
    EXPECT_EQ (lfo->getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (lfo->getCostTracker().getState(), FixedCostAllocationTrackerBase::State::none) << "the cost goes back";
    EXPECT_EQ (performance->getModulators().getChannelData(), nullptr);
    EXPECT_TRUE (lfo->getEnableParameter().getStoredValue()) << "leaving the slot does not switch it off";
}

TEST_F (RunningPerformance, ARandomizedStepSequencerBorrowsItsOrderFromTheInstrumentsOnePool)
{
    DynamicCommonModulator* holder = nullptr;
    {
        Lock lock (context->getObjectTreeLock());
        holder = &addModulator (*performance, DynamicModulator::stepSequencerType);
        auto* sequencer = dynamic_cast<StepSequencer*> (holder->getTypedObject());
        ASSERT_NE (sequencer, nullptr);
        auto* lane = sequencer->getValueLanes().getLane (0)->getTypedObject();
        ASSERT_NE (lane, nullptr);
        // Eight steps give the lane an order worth shuffling, and randomization is switched on
        // before play() so that the order is drawn once the holder runs.
        lane->getSequenceControlledStepList()->getStepGroup()->setNumChildren (8);
        lane->getSequenceControl().getRandomizationParameter().setValue (Value::makeInt (1), ChangeType::direct);
    }
    auto& orders = RhythmicStepGenerator::getRandomStepOrders();
    // Counted before the performance sounds, so a later drop comes from this holder. At least one
    // row must be free, or the count could not fall below this value.
    const auto freeBefore = orders.getNumFreeRows();
    ASSERT_GT (freeBefore, 0);

    const auto& live = performance->getFirstChannelValues();
    play();
    ASSERT_TRUE (renderUntil ([&] { return holder->getActivationState() == DelayedActivationBase::active; }));
    driver->renderPeriods (20);
    // The static_cast is unchecked. It holds only because the holder's type was set to the step
    // sequencer above; a holder of another type would have a different block here.
    auto* block = static_cast<RhythmicStepGeneratorSubRateParams*> (holder->getSubRateParams (live));
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->pool, &orders) << "the block draws from the pool the wave sequences and vector envelopes share";
    EXPECT_LT (orders.getNumFreeRows(), freeBefore) << "the randomized lane holds a shuffled order";

    stopEngine();
    EXPECT_EQ (orders.getNumFreeRows(), freeBefore) << "the holder gives its rows back when it stops";
}

TEST_F (RunningPerformance, TheVoiceCountSourceReadsTheVoicesItsTracksSound)
{
    addInstrumentTrack();
    const auto& live = performance->getFirstChannelValues();
    EXPECT_EQ (voiceCount (live), lanesOf (0.0f)) << "not sounding";
    play();

    send (0x90, 60, 100);
    send (0x90, 64, 100);
    driver->renderPeriods (1);
    EXPECT_EQ (performance->getPublishedVoiceCount(), 2);
    // The performance's values and the track's values are different types, so both are cast to
    // their common base to be read in one loop.
    for (const ModulationSourceData* data : { static_cast<const ModulationSourceData*> (&live),
                                              static_cast<const ModulationSourceData*> (&track().getChannelValues()) })
        EXPECT_EQ (voiceCount (*data), lanesOf (0.01f)) << "(2 - 1) x 0.01, whatever data of the performance reads it";

    // Releasing key 64 leaves one voice, and (1 - 1) x 0.01 is 0.
    send (0x80, 64, 0);
    driver->renderPeriods (1);
    EXPECT_EQ (voiceCount (live), lanesOf (0.0f)) << "a released voice no longer counts";

    stopEngine();
    // The source reads 0 both for one voice and for none, so only the published count can show
    // that the last voice is gone too.
    EXPECT_EQ (performance->getPublishedVoiceCount(), 0) << "nothing sounds outside a slot";
}

// What the object server reports for the editor's animation of a parameter outside any patch.
TEST_F (RunningPerformance, AMacroKnobRoutedToTheTempoMovesTheTempoTheServerReports)
{
    // Both pointers are set while the performance is still silent and are used again after play(),
    // when the knob is edited as it sounds.
    IntParameter* knob = nullptr;
    IntParameter* tempo = &performance->getTempo();
    {
        Lock lock (context->getObjectTreeLock());
        auto& macros = performance->getMacros();
        if (macros.getNumChildren() == 0)
            macros.createChildren (0, 1, ChangeType::direct);
        knob = &macros.getMacro (0)->getValueParameter();
        tempo->setValue (Value::makeInt (12000), ChangeType::direct);
        tempo->createChildren (tempo->getNumChildren(), 1, ChangeType::direct);
        auto& routing = dynamic_cast<Modulation&> (*tempo->getRouting (tempo->getNumChildren() - 1));
        routing.getSourceSelector().setValue (Value::makeInt (firstMacroSource), ChangeType::direct);
        auto& intensity = routing.getIntensityParameter();
        // Full intensity makes the knob's effect large enough to show in the reported position.
        intensity.setValue (Value::makeInt (intensity.getParameterDescriptor()->getMaxInt()), ChangeType::direct);
    }
    // The stored tempo is converted to a control position, the scale on which the server reports,
    // so the two can be compared directly.
    const auto stored = tempo->getParameterDescriptor()->getControlPosition (tempo->getValue());
    EXPECT_EQ (context->getSoundingControlPosition (*tempo), stored) << "nothing sounds yet";
    play();

    // Turns the knob under the lock, since the engine is running by now, then renders two periods
    // so that the new value passes through the macro and the routing before the tempo is read.
    const auto reportedWith = [&] (std::int32_t knobValue) {
        editLocked ([&] { knob->setValue (Value::makeInt (knobValue), ChangeType::direct); });
        driver->renderPeriods (2);
        return context->getSoundingControlPosition (*tempo);
    };
    // The order of the four readings matters. Zero shows that a routing at full intensity adds
    // nothing by itself, and returning to 1000 after -500 shows that the offset is worked out
    // afresh from the stored tempo and does not build up.
    EXPECT_FLOAT_EQ (reportedWith (0), stored);
    const auto up = reportedWith (1000);
    EXPECT_GT (up, stored) << "the knob turned up raises the tempo";
    EXPECT_LT (reportedWith (-500), stored) << "and turned down lowers it";
    EXPECT_FLOAT_EQ (reportedWith (1000), up) << "the same turn, the same tempo";
    EXPECT_EQ (tempo->getStoredInt(), 12000) << "the stored tempo stays";
}

// Activation and deactivation do their engine part through the call queue; here the test thread
// serves it, as the engine would, while another thread plays the transition manager.
TEST_F (RunningPerformance, ActivationWithModulatorsAllocatesNothingOnTheEngineThread)
{
    // This performance is not the one in the running root. It is activated by hand in slot 1 with
    // the blocks declared below, which must therefore outlive both rounds.
    Performance other ("Other", *context);
    std::vector<DynamicCommonModulator*> holders;
    for (const auto type : { DynamicModulator::lfoType, DynamicModulator::numberGeneratorType, DynamicModulator::egType })
        holders.push_back (&addModulator (other, type));
    HvtManager::SlotSubRateBlock block;
    HvtManager::SlotOutputBlock output;
    auto& queue = context->getSynchronousCallQueue();

    // The second round activates the same performance with the same blocks again, so it also shows
    // that deactivation leaves everything ready for another start.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // The flag is atomic because the serving loop polls it while the manager thread sets it.
        // modulatorsStarted can be a plain bool, as it is read only after the join.
        std::atomic<bool> done { false };
        bool modulatorsStarted = false;
        std::thread manager ([&] {
            other.prepareActivation (1);
            // callAndWait blocks the manager until the test thread serves the queue, so the
            // callback runs inside the counted stretch. It only records a flag; the expectations
            // wait until counting is over.
            queue.callAndWait ([&] {
                other.activateInSlot (1, 0, block, output);
                other.tickSubRate (block);
                modulatorsStarted = other.getModulators().getChannelData() == &other.getFirstChannelValues();
                for (auto* holder : holders)
                    modulatorsStarted = modulatorsStarted && holder->getActivationState() == DelayedActivationBase::active;
            });
            other.deactivateFromSlot();
            done.store (true);
        });
        int allocated = 0;
        {
            // The counter opens after the manager thread has been created and is read before the
            // join, so neither falls into the count. The loop keeps serving until `done`, because
            // deactivation needs the queue as well.
            AllocationCounter counter (true);
            while (! done.load())
            {
                queue.serve();
                std::this_thread::yield();
            }
            allocated = counter.getCount();
        }
        manager.join();
        EXPECT_EQ (allocated, 0);
        EXPECT_TRUE (modulatorsStarted) << "every holder started, on its own block storage";
        EXPECT_EQ (other.getModulators().getChannelData(), nullptr);
    }
}

// The macro follows its knob only in tickSubRate(), at a thousandth of the knob's value: 1000
// gives 1.0 and -500 gives -0.5. After the second tick the first channel values read -0.5 while
// the latched ones still read 1.0.
TEST_F (SlottedPerformanceFixture, APerformanceMacroTakesItsKnobEachTickAndKeepsTheTickBefore)
{
    auto& macros = performance.getMacros();
    macros.createChildren (0, 1, ChangeType::direct);
    auto& macro = *macros.getMacro (0);
    const MacroModulationSource& source = macro;

    macro.getValueParameter().setValue (Value::makeInt (1000), ChangeType::direct);
    EXPECT_EQ (macro.getCurrentValue(), 0.0f) << "not before the tick";
    performance.tickSubRate (subRate);
    EXPECT_FLOAT_EQ (macro.getCurrentValue(), 1.0f);

    macro.getValueParameter().setValue (Value::makeInt (-500), ChangeType::direct);
    performance.tickSubRate (subRate);
    EXPECT_FLOAT_EQ (source.getValue (performance.getFirstChannelValues(), 0)[3], -0.5f);
    EXPECT_FLOAT_EQ (source.getValue (performance.getLatchedChannelValues(), 0)[3], 1.0f) << "the latched data reads the tick before";
}
} // namespace CorvaneTest
