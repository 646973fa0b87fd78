/*
 * Tests a modulation processor, which reads a source and passes it through a chain of processes,
 * four lanes at a time. The fixture sets up a performance whose first modulator holder is a number
 * generator: sourceTo() moves that source and tick() runs the processor over one state block, so a
 * test edits the chain or the source and then looks at the next output. Single runs one process
 * without a chain, keeping its state between runs. The remaining tests write chains to protocol
 * messages and read them back. Parameters hold hundredths of a percent where they are levels, so
 * 10000 is 1.0 in a lane.
 */
#include "LiveTree.h"
#include "NoCostPeers.h"

#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Modulation/ModulationProcessor/ModulationProcessGate.h"
#include "Modulation/ModulationProcessor/ModulationProcessOffset.h"
#include "Modulation/ModulationProcessor/ModulationProcessQuantize.h"
#include "Modulation/ModulationProcessor/ModulationProcessShape.h"
#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"
#include "Modulation/ModulationProcessor/ModulationProcessSmoothSubRateParams.h"
#include "Modulation/ModulationProcessor/ModulationProcessGateSubRateParams.h"
#include "Modulation/ModulationProcessor/ModulationProcessSum.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace CorvaneTest
{
namespace
{
using Lanes = ModulationProcessBase::Lanes;
// A lane mask has -1, all bits set, for a lane that takes part and 0 for one that does not.
constexpr ModulationProcessBase::Mask allLanes { -1, -1, -1, -1 };

// Stands in for the sounding voices. It keeps a reference to the performance, so the performance
// must outlive it.
struct ProcessorVoices : SoundingVoiceVector
{
    explicit ProcessorVoices (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    Performance& performance;
};

Lanes filled (float v) { return { v, v, v, v }; }

/** A performance whose first holder is a number generator that the tests set: source id 311. */
struct Processor : ::testing::Test
{
    Processor()
    {
        performance.getModulators().createChildren (0, 1, ChangeType::direct);
        holder().getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
        // A routing keeps the holder computing.
        auto& tempo = performance.getTempo();
        tempo.createChildren (0, 1, ChangeType::direct);
        dynamic_cast<Modulation&> (*tempo.getRouting (0)).getSourceSelector().setValue (Value::makeInt (311), ChangeType::direct);
        // The list is activated after the holder has its type and its routing. The counter passed
        // here is the one that sourceTo() advances.
        performance.getModulators().activate (voices, ledger, ticks);
        block = static_cast<ModulationProcessorSubRateParams*> (processor.createSubRateParams (storage));
    }
    // A destructor body runs before the members are destroyed, so the list is deactivated while
    // voices, ledger and ticks still exist.
    ~Processor() override { performance.getModulators().deactivate(); }

    DynamicCommonModulator& holder() { return dynamic_cast<DynamicCommonModulator&> (*performance.getModulators().getHolder (0)); }

    // Sets the source's value (hundredths of a percent) and runs one tick of the list.
    void sourceTo (std::int32_t value)
    {
        dynamic_cast<NumberGenerator&> (*holder().getTypedObject()).getValueParameter().setValue (Value::makeInt (value), ChangeType::direct);
        // The new value is already set and the counter moves on before the update, so the update
        // runs with both in place.
        ++ticks;
        performance.getModulators().updateSubRate();
    }

    DynamicModulationProcess& position (std::int32_t i) { return dynamic_cast<DynamicModulationProcess&> (*processor.getProcesses().getChild (i)); }
    // Looks the process up through the position's current type object on each call, so the type
    // must be set first. Asking for a class the position does not hold makes the reference cast
    // throw, which fails the test.
    template <typename P>
    P& process (std::int32_t i)
    {
        return dynamic_cast<P&> (*position (i).getTypedObject());
    }
    // Adds a position at the end, since the old child count is the new index, and then gives it a
    // type. Until the type is set here, the position is Off.
    DynamicModulationProcess& append (std::int32_t type)
    {
        const auto i = processor.getProcesses().getNumChildren();
        processor.getProcesses().createChildren (i, 1, ChangeType::direct);
        position (i).getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct);
        return position (i);
    }
    // Processes all four lanes in the fixture's block. It leaves the source and the tick counter
    // alone, so repeated calls see the input from the last sourceTo(), while state in the block
    // carries over from call to call.
    Lanes tick()
    {
        processor.process (voices, *block, allLanes);
        return block->outputs[0].value;
    }

    // Members are built in this order and destroyed in reverse: product comes before the
    // performance that takes it, peers before the ledger, and the performance before the voices
    // and the processor that refer to it.
    TestProductContext product;
    Performance performance { "Performance", product };
    NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    ProcessorVoices voices { performance };
    ModulationProcessor processor { &performance, 1 };
    alignas (std::max_align_t) std::byte storage[sizeof (ModulationProcessorSubRateParams)] {};
    ModulationProcessorSubRateParams* block = nullptr;
};

/** One process on its own with a state block. */
template <typename P>
struct Single
{
    // The arguments go straight to the process constructor, so a process that needs a performance
    // or a number gets it here, and one that needs nothing is declared without any.
    template <typename... Args>
    explicit Single (Args&&... args) : process (std::forward<Args> (args)...)
    {
        state = process.createSubRateParams (storage);
    }
    // The process works in place, so it gets a copy and the caller's input stays as it was. The
    // state is not reset between calls, which lets a smoother advance one step per run.
    Lanes run (const Lanes& input, const ModulationSourceData& data)
    {
        auto value = input;
        process.process (value, data, *state, allLanes);
        return value;
    }

    P process;
    // state refers to this buffer, so a Single has to stay where it was built: a copied pointer
    // would still refer to the first object's buffer.
    alignas (16) std::byte storage[ModulationProcessBaseSubRateParams::storageSize] {};
    ModulationProcessBaseSubRateParams* state = nullptr;
};
} // namespace

TEST_F (Processor, AnEmptyOrFullyBypassedChainPassesTheSource)
{
    EXPECT_STREQ (processor.getModulatorTypeName(), "Modulation Processor");
    EXPECT_STREQ (processor.getDisplayTypeName(), "Mod Processor");
    EXPECT_EQ (processor.getFixedCost(), 1000);
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    sourceTo (4000);
    EXPECT_EQ (tick(), filled (0.4f));

    // The bypass is set before the offset of 0.5, so the next tick must still give the plain 0.4.
    // Lifting it later gives 0.4 + 0.5 = 0.9, which shows that the offset was stored while
    // bypassed.
    append (DynamicModulationProcess::offset).getBypass().setValue (Value::makeInt (1), ChangeType::direct);
    process<ModulationProcessOffset> (0).getOffset().setValue (Value::makeInt (5000), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.4f));
    EXPECT_EQ (block->outputs[0].companion, Lanes {});

    position (0).getBypass().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.9f));
}

TEST_F (Processor, AnUnresolvedSourceFeedsZeroAndIsInactive)
{
    // The source selector has not been set yet, so the chain starts from 0 and the offset alone
    // gives 0 + 0.25. The processes still run although the processor counts as inactive.
    append (DynamicModulationProcess::offset);
    process<ModulationProcessOffset> (0).getOffset().setValue (Value::makeInt (2500), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.25f));
    EXPECT_FALSE (processor.isActive (voices));

    // 319 names the third holder, which does not exist.
    processor.getSource().setValue (Value::makeInt (319), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.25f));
    EXPECT_FALSE (processor.isActive (voices));

    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    EXPECT_TRUE (processor.isActive (voices));
}

TEST_F (Processor, ProcessesTransformTheirInput)
{
    // The functions capture the Single objects by reference, so the table can only be used while
    // those objects are in scope.
    struct Case
    {
        const char* what;
        std::function<Lanes (const Lanes&)> run;
        Lanes input, expected;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // With the process input as control, each lane is compared with 0.5 and gives -1 or 1. A lane
    // at exactly 0.5 goes above, while a comparison with not-a-number is false and so lands below.
    Single<ModulationProcessGate> gate (&performance);
    gate.process.getControlSourceMode().setValue (Value::makeInt (ModulationProcessGate::processInput), ChangeType::direct);
    gate.process.getThreshold().setValue (Value::makeInt (5000), ChangeType::direct);
    gate.process.getBelowValue().setValue (Value::makeInt (-10000), ChangeType::direct);
    gate.process.getAboveValue().setValue (Value::makeInt (10000), ChangeType::direct);
    // Level -2 and offset 2 give -2x + 2, so an input of -1 becomes 4. That result is well outside
    // -1 to 1 and shows that the process does not clamp.
    Single<ModulationProcessOffset> offset;
    offset.process.getLevel().setValue (Value::makeInt (-20000), ChangeType::direct);
    offset.process.getOffset().setValue (Value::makeInt (20000), ChangeType::direct);
    // With k = 1 the symmetric row fits x + kx(1 - |x|), so 0.5 becomes 0.5 + 0.25 = 0.75. The
    // asymmetric row fits x + k(1 - x²)/2, so 0.5 becomes 0.5 + 0.375 = 0.875. Both leave the ends
    // at -1 and 1 in place.
    Single<ModulationProcessShape> symmetric, asymmetric;
    symmetric.process.getShape().setValue (Value::makeInt (10000), ChangeType::direct);
    asymmetric.process.getShape().setValue (Value::makeInt (10000), ChangeType::direct);
    asymmetric.process.getMode().setValue (Value::makeInt (ModulationProcessShape::asymmetric), ChangeType::direct);
    // quantize2 keeps its default step count, which the rows below expect to be 2. There 0.34 * 3
    // = 1.02 truncates to 1 and gives 1/2, while -0.2 * 3 = -0.6 truncates to 0.
    Single<ModulationProcessQuantize> quantize1, quantize2;
    quantize1.process.getSteps().setValue (Value::makeInt (1), ChangeType::direct);
    Single<ModulationProcessSmooth> smooth (1);

    const Case cases[] {
        { "gate: equality is above, NaN below", [&] (const Lanes& x) { return gate.run (x, voices); }, { 0.5f, 0.49f, nan, 1.0f }, { 1.0f, -1.0f, -1.0f, 1.0f } },
        { "offset: unclamped", [&] (const Lanes& x) { return offset.run (x, voices); }, { 1.0f, 0.0f, 0.5f, -1.0f }, { 0.0f, 2.0f, 1.0f, 4.0f } },
        { "shape symmetric k = 1", [&] (const Lanes& x) { return symmetric.run (x, voices); }, { 0.5f, -0.5f, 1.0f, 0.0f }, { 0.75f, -0.75f, 1.0f, 0.0f } },
        { "shape asymmetric k = 1", [&] (const Lanes& x) { return asymmetric.run (x, voices); }, { 0.0f, 1.0f, -1.0f, 0.5f }, { 0.5f, 1.0f, -1.0f, 0.875f } },
        { "quantize N = 1", [&] (const Lanes& x) { return quantize1.run (x, voices); }, { 0.49f, 0.5f, -0.5f, -0.49f }, { 0.0f, 1.0f, -1.0f, 0.0f } },
        { "quantize N = 2", [&] (const Lanes& x) { return quantize2.run (x, voices); }, { 1.0f, 0.34f, -0.2f, -1.0f }, { 1.0f, 0.5f, 0.0f, -1.0f } },
        { "quantize saturates", [&] (const Lanes& x) { return quantize2.run (x, voices); }, { 1.0e20f, -1.0e20f, nan, 0.0f }, { 1.0f, -1.0f, 0.0f, 0.0f } },
        { "smooth with both times 0", [&] (const Lanes& x) { return smooth.run (x, voices); }, { 0.3f, -0.7f, 1.0f, 0.0f }, { 0.3f, -0.7f, 1.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = c.run (c.input);
        for (std::size_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR (out[lane], c.expected[lane], 1.0e-6f) << "lane " << lane;
    }
}

TEST_F (Processor, SmoothFollowsARiseSlowlyAndAFallAtOnce)
{
    Single<ModulationProcessSmooth> smooth (1);
    // Times count in 750ths of a second, as the stored decay of 38/750 seconds in a later test
    // shows. An attack of 750 is therefore one second, and the largest setting of 7500 is ten. The
    // decay stays at its default.
    smooth.process.getAttack().setValue (Value::makeInt (750), ChangeType::direct);
    EXPECT_EQ (smooth.process.getTimeDescriptor().getMaxInt(), 7500);
    Lanes out {};
    // One run is one step, so 750 runs cover the whole attack. What remains of the step from 0 to
    // 1 is then about 0.041, and the output about 0.959.
    for (int i = 0; i < 750; ++i)
        out = smooth.run (filled (1.0f), voices);
    // After the attack time 2^-4.6 of the step remains.
    EXPECT_NEAR (out[0], 1.0f - std::exp2 (-4.6051702f), 2.0e-3f);
    // With no decay time the lane reaches -1 in a single step, however far it has to fall.
    EXPECT_EQ (smooth.run (filled (-1.0f), voices), filled (-1.0f));

    // A started lane begins at its input.
    smooth.process.startLanes (filled (0.25f), voices, *smooth.state, { 0, -1, 0, 0 });
    const auto& values = static_cast<ModulationProcessSmoothSubRateParams&> (*smooth.state).value;
    EXPECT_EQ (values[1], 0.25);
    EXPECT_DOUBLE_EQ (values[0], -1.0);
}

TEST_F (Processor, SmoothStepsEveryLaneExactlyAsItWouldAlone)
{
    // Rising, falling, settled and not-a-number lanes side by side, with different rise and fall
    // times: no lane may take another's value or coefficient.
    const Lanes start { 0.5f, -0.25f, 0.0f, 0.75f };
    const Lanes input { 1.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.75f };
    // Makes identical smoothers with unequal rise and fall times, so a lane that used the
    // coefficient of the other direction would show. They are held by pointer, which keeps each
    // object and its state buffer at one address.
    auto makeSmoother = [] {
        auto smoother = std::make_unique<Single<ModulationProcessSmooth>> (1);
        smoother->process.getAttack().setValue (Value::makeInt (40), ChangeType::direct);
        smoother->process.getDecay().setValue (Value::makeInt (300), ChangeType::direct);
        return smoother;
    };
    // This smoother steps all four different lanes together, three times. The reference smoothers
    // below repeat the same three steps with one lane's start and input in all four places.
    auto mixed = makeSmoother();
    mixed->process.startLanes (start, voices, *mixed->state, allLanes);
    std::array<Lanes, 3> steps {};
    for (auto& step : steps)
        step = mixed->run (input, voices);

    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        auto alone = makeSmoother();
        alone->process.startLanes (filled (start[lane]), voices, *alone->state, allLanes);
        for (std::size_t k = 0; k < steps.size(); ++k)
        {
            const auto expected = alone->run (filled (input[lane]), voices)[0];
            // The outputs are compared as bits because not-a-number never equals itself, which
            // would fail the third lane even if it matched. Bits also tell apart results that
            // differ only in the last place or in the sign of zero.
            std::uint32_t expectedBits, actualBits;
            std::memcpy (&expectedBits, &expected, sizeof expectedBits);
            std::memcpy (&actualBits, &steps[k][lane], sizeof actualBits);
            EXPECT_EQ (actualBits, expectedBits) << "lane " << lane << ", step " << k;
        }
    }
    // These checks make sure the comparison had something to compare: the rising lane moves but
    // has not arrived, the falling lane goes down, and the settled lane stays exactly at 0.75.
    EXPECT_LT (steps[2][0], 1.0f);
    EXPECT_GT (steps[2][0], steps[0][0]);
    EXPECT_LT (steps[2][1], steps[0][1]);
    EXPECT_EQ (steps[2][3], 0.75f);
}

TEST_F (Processor, AGateAtNoteOnOnlyComparesTheControlLatchedAtTheNoteStart)
{
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    // The lambda appends the gate and only then looks it up, as the lookup needs the position and
    // its type to exist.
    auto& gate = [this]() -> ModulationProcessGate& {
        append (DynamicModulationProcess::gate);
        return process<ModulationProcessGate> (0);
    }();
    gate.getControlSourceMode().setValue (Value::makeInt (ModulationProcessGate::processInput), ChangeType::direct);
    gate.getControlAtNoteOnOnly().setValue (Value::makeInt (1), ChangeType::direct);
    gate.getThreshold().setValue (Value::makeInt (5000), ChangeType::direct);
    gate.getAboveValue().setValue (Value::makeInt (10000), ChangeType::direct);

    // The source has to be set before the lane starts, since starting latches the control: 0.8 is
    // not below the threshold of 0.5, so lane 2 takes the above value 1.0. Only lane 2 is checked
    // because it is the only lane started.
    sourceTo (8000);
    EXPECT_TRUE (processor.startLane (voices, *block, 2));
    EXPECT_EQ (block->activeLanes[2], -1);
    EXPECT_EQ (tick()[2], 1.0f);

    // The control falls below the threshold after the note start: the branch holds.
    sourceTo (2000);
    EXPECT_EQ (tick()[2], 1.0f);
    // A new note in the lane latches again.
    processor.startLane (voices, *block, 2);
    EXPECT_EQ (tick()[2], 0.0f);

    // Source Value branches whose selector resolves to nothing give 0.
    gate.getControlAtNoteOnOnly().setValue (Value::makeInt (0), ChangeType::direct);
    // The control is compared live again and still stands at 0.2, so all lanes take the below
    // branch. The below value of 0.3 differs from 0, so the expected 0 shows that the unresolved
    // source decides and not that value.
    gate.getBelowMode().setValue (Value::makeInt (ModulationProcessGate::sourceValue), ChangeType::direct);
    gate.getBelowValue().setValue (Value::makeInt (3000), ChangeType::direct);
    gate.getBelowSource().setValue (Value::makeInt (399), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.0f));
}

TEST_F (Processor, AGateKeepsEveryLaneOfItsSourcesInItsOwnPlace)
{
    // Velocity differs per lane, so a lane taken from its neighbour or a half swapped shows.
    struct Velocities : ProcessorVoices
    {
        using ProcessorVoices::ProcessorVoices;
        // One source then serves as both the gate's control and its below value. Above the
        // threshold a lane passes its input, and below it the lane passes its own velocity.
        IntLanes getNoteOnVelocities() const override { return { 127, 10, 100, 40 }; }
    } data { performance };
    Single<ModulationProcessGate> gate (&performance);
    gate.process.getControlSource().setValue (Value::makeInt (253), ChangeType::direct);
    gate.process.getThreshold().setValue (Value::makeInt (5000), ChangeType::direct);
    gate.process.getBelowMode().setValue (Value::makeInt (ModulationProcessGate::sourceValue), ChangeType::direct);
    gate.process.getBelowSource().setValue (Value::makeInt (253), ChangeType::direct);
    gate.process.getAboveMode().setValue (Value::makeInt (ModulationProcessGate::processInputValue), ChangeType::direct);

    // The expected row comes from reading the same selector directly, so the test does not depend
    // on how velocities are scaled to lane values.
    const auto velocity = ModulationProcessBase::readSource (gate.process.getControlSource(), data);
    const Lanes input { 0.125f, -0.25f, 0.375f, -0.5f };
    const auto out = gate.run (input, data);
    for (std::size_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ (out[lane], 0.5f <= velocity[lane] ? input[lane] : velocity[lane]) << "lane " << lane;
    // These conditions keep the data useful: lanes 0 and 1 take different branches, and lanes 1
    // and 3 have different velocities, so a swap between them could not go unnoticed.
    ASSERT_GE (velocity[0], 0.5f);
    ASSERT_LT (velocity[1], 0.5f);
    ASSERT_NE (velocity[1], velocity[3]);
}

TEST_F (Processor, EveryQuantizeStepCountScalesByItsOwnReciprocal)
{
    // Ordinary values, then values past the ends, beyond any int, not numbers and a negative zero.
    const auto inf = std::numeric_limits<float>::infinity();
    const Lanes inputs[] { { 1.0f, -1.0f, 0.3f, -0.7f },
                           { 1.5f, -1.0e30f, inf, -0.0f },
                           { std::numeric_limits<float>::quiet_NaN(), -inf, 0.99999f, -0.5f } };
    // The process multiplies a whole step number by 1/n instead of dividing by n. The two can
    // differ in the last bit, so the expected value is formed the same way and compared bit by
    // bit.
    for (std::int32_t n = 1; n <= 32; ++n)
    {
        SCOPED_TRACE (n);
        Single<ModulationProcessQuantize> quantize;
        quantize.process.getSteps().setValue (Value::makeInt (n), ChangeType::direct);
        volatile float steps = static_cast<float> (n); // divided at run time
        const auto reciprocal = 1.0f / steps;
        for (const auto& input : inputs)
        {
            const auto out = quantize.run (input, voices);
            for (std::size_t lane = 0; lane < 4; ++lane)
            {
                // For n = 4, an input of 0.3 gives 1.5, which truncates to step 1 and 0.25, and
                // -0.7 gives -3.5, step -3 and -0.75. Both ends are reached before the input gets
                // to 1: for n = 4 that is at 0.8.
                const auto product = input[lane] * static_cast<float> (n + 1);
                // Not-a-number and products past the ends are sorted out before the cast, because
                // converting a float outside the integer range is undefined. Going through an
                // integer also turns negative zero into plain zero, and the bit comparison
                // requires that of the process.
                const auto q = std::isnan (product) ? 0
                             : product >= static_cast<float> (n) ? n
                             : product <= static_cast<float> (-n) ? -n
                                                                   : static_cast<std::int32_t> (product);
                EXPECT_EQ (std::bit_cast<std::uint32_t> (out[lane]), std::bit_cast<std::uint32_t> (static_cast<float> (q) * reciprocal))
                    << "input " << input[lane];
            }
        }
    }
}

TEST_F (Processor, ATypeChangedWhileBypassedRebuildsItsStateWhenTheBypassIsLifted)
{
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    auto& p = append (DynamicModulationProcess::offset);
    sourceTo (6000);
    // This tick builds the slot's state for an offset. The slot remembers that type, and it is how
    // later ticks can tell that the state no longer fits the position.
    tick();
    EXPECT_EQ (block->slots[0].cachedType, DynamicModulationProcess::offset);

    p.getBypass().setValue (Value::makeInt (1), ChangeType::direct);
    p.getTypeParameter().setValue (Value::makeInt (DynamicModulationProcess::smooth), ChangeType::direct);
    // The long attack makes a wrong start visible: a smoother beginning at 0 would reach only
    // about 0.003 after one tick, not 0.6.
    process<ModulationProcessSmooth> (0).getAttack().setValue (Value::makeInt (750), ChangeType::direct);
    tick();
    EXPECT_EQ (block->slots[0].cachedType, DynamicModulationProcess::offset);

    // The first tick after the bypass builds the smoother and starts every processed lane at the
    // input, so it does not glide up from 0.
    p.getBypass().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (tick(), filled (0.6f));
    EXPECT_EQ (block->slots[0].cachedType, DynamicModulationProcess::smooth);
}

// The edits build on each other, so their order in the table matters. A single block is used
// throughout, so its slots have to follow moves, insertions and deletions as well as changes of
// type.
TEST_F (Processor, EveryEditOfTheChainReachesTheNextTick)
{
    // Two offsets whose order shows in the output: A doubles, B adds 0.1.
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    sourceTo (4000);
    append (DynamicModulationProcess::offset);
    // A doubles 0.4 to 0.8 and B adds 0.1, giving 0.9. In the other order (0.4 + 0.1) * 2 gives
    // 1.0, so a chain still run in its old order is caught.
    process<ModulationProcessOffset> (0).getLevel().setValue (Value::makeInt (20000), ChangeType::direct);
    append (DynamicModulationProcess::offset);
    process<ModulationProcessOffset> (1).getOffset().setValue (Value::makeInt (1000), ChangeType::direct);
    auto& chain = processor.getProcesses();

    struct Edit
    {
        const char* what;
        std::function<void()> apply;
        float expected;
    };
    const Edit edits[] {
        { "A, B", [] {}, 0.9f },
        { "moved: B, A",
          [&] {
              // From here on B is at position 0 and A at position 1, which is why the bypass edits
              // below address position 1.
              chain.rearrangeChildren ({ 1, 0 });
          },
          1.0f },
        { "A bypassed", [&] { position (1).getBypass().setValue (Value::makeInt (1), ChangeType::direct); }, 0.5f },
        { "bypass lifted", [&] { position (1).getBypass().setValue (Value::makeInt (0), ChangeType::direct); }, 1.0f },
        { "C appended, Off", [&] { chain.createChildren (2, 1, ChangeType::direct); }, 1.0f },
        { "C made an offset of 0.05",
          [&]
          {
              // Until now C was Off and passed its input on. As an offset it adds 0.05 after A,
              // giving 1.05. Once B is deleted, 0.4 * 2 + 0.05 gives 0.85.
              position (2).getTypeParameter().setValue (Value::makeInt (DynamicModulationProcess::offset),
                                                        ChangeType::direct);
              process<ModulationProcessOffset> (2).getOffset().setValue (Value::makeInt (500), ChangeType::direct);
          },
          1.05f },
        { "B deleted: A, C", [&] { chain.deleteChildren (0, 1, ChangeType::direct); }, 0.85f },
        { "A made a two-step quantize",
          [&] {
              // A is now at position 0, since deleting B moved it down. The quantize turns 0.4 * 3
              // = 1.2 into step 1 of 2, which is 0.5, and C then adds 0.05. Without C the result
              // is 0.5.
              position (0).getTypeParameter().setValue (Value::makeInt (DynamicModulationProcess::quantize),
                                                        ChangeType::direct);
          },
          0.55f },
        { "C deleted from the end", [&] { chain.setNumChildren (1); }, 0.5f },
        { "inserted before the quantize",
          [&]
          {
              // The new offset pushes the quantize to position 1 and hands it 0.4 - 0.2 = 0.2. As
              // 0.2 * 3 = 0.6 truncates to 0, the output is 0; an offset placed after the quantize
              // would have given 0.3.
              chain.createChildren (0, 1, ChangeType::direct);
              position (0).getTypeParameter().setValue (Value::makeInt (DynamicModulationProcess::offset),
                                                        ChangeType::direct);
              process<ModulationProcessOffset> (0).getOffset().setValue (Value::makeInt (-2000), ChangeType::direct);
          },
          0.0f },
        { "emptied", [&] { chain.setNumChildren (0); }, 0.4f },
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        edit.apply();
        const auto out = tick();
        for (std::size_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR (out[lane], edit.expected, 1.0e-6f) << "lane " << lane;
    }
}

TEST_F (Processor, AChainReadFromAMessageRunsAtOnce)
{
    // The chain is prepared in a separate processor: a bypassed offset followed by an offset of
    // 0.25. The fixture's own processor never sets its source in this test, so the source id must
    // arrive with the message too.
    ModulationProcessor stored { &performance, 1 };
    stored.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    auto& storedChain = stored.getProcesses();
    storedChain.createChildren (0, 2, ChangeType::direct);
    for (std::int32_t i = 0; i < 2; ++i)
        dynamic_cast<DynamicModulationProcess&> (*storedChain.getChild (i))
            .getTypeParameter()
            .setValue (Value::makeInt (DynamicModulationProcess::offset), ChangeType::direct);
    dynamic_cast<ModulationProcessOffset&> (
        *dynamic_cast<DynamicModulationProcess&> (*storedChain.getChild (1)).getTypedObject())
        .getOffset()
        .setValue (Value::makeInt (2500), ChangeType::direct);
    dynamic_cast<DynamicModulationProcess&> (*storedChain.getChild (0))
        .getBypass()
        .setValue (Value::makeInt (1), ChangeType::direct);
    ZubiProtocolMessage::ModulationProcessor message;
    stored.writeToMessage (message);

    // A quantize in the first position, replaced by the stored bypassed offset.
    append (DynamicModulationProcess::quantize);
    sourceTo (4000);
    // The first tick after reading must already use the new chain: 0.4 + 0.25 = 0.65. A quantize
    // left in the first position would turn 0.4 into 0.5 and give 0.75.
    processor.readFromMessage (message);
    EXPECT_EQ (tick(), filled (0.65f));
}

TEST_F (Processor, ALaneCopyBetweenStatesOfDifferentTypesLeavesTheSlotAlone)
{
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    append (DynamicModulationProcess::gate);
    sourceTo (7000);
    tick();

    alignas (std::max_align_t) std::byte otherStorage[sizeof (ModulationProcessorSubRateParams)] {};
    // A second block for the same processor. It is processed only after the position has become a
    // smoother, while the fixture's block is not processed again and so still holds a gate in that
    // slot.
    auto* other = static_cast<ModulationProcessorSubRateParams*> (processor.createSubRateParams (otherStorage));
    position (0).getTypeParameter().setValue (Value::makeInt (DynamicModulationProcess::smooth), ChangeType::direct);
    processor.process (voices, *other, allLanes);
    ASSERT_EQ (other->slots[0].cachedType, DynamicModulationProcess::smooth);
    const auto before = static_cast<ModulationProcessSmoothSubRateParams&> (*other->slots[0].state()).value;

    // A gate's float row copied into a smoother's doubles would corrupt them.
    static_cast<ModulationProcessGateSubRateParams&> (*block->slots[0].state()).latched = filled (-3.0f);
    // The arguments are the destination lane, the source lane and the source block, so this copies
    // lane 0 of block to lane 1 of other.
    other->copyLane (1, 0, *block);
    EXPECT_EQ (static_cast<ModulationProcessSmoothSubRateParams&> (*other->slots[0].state()).value, before);
    // The output row has the same layout whatever the process types are, so its lane is copied
    // even when the slot's state is skipped.
    EXPECT_EQ (other->outputs[0].value[1], block->outputs[0].value[0]);

    // Between states of one type the lane is copied.
    alignas (std::max_align_t) std::byte thirdStorage[sizeof (ModulationProcessorSubRateParams)] {};
    auto* third = static_cast<ModulationProcessorSubRateParams*> (processor.createSubRateParams (thirdStorage));
    processor.process (voices, *third, allLanes);
    // 0.125 has an exact binary form, so the copied value can be checked for equality. It differs
    // from the value that processing left there, which shows that lane 2 really went to lane 3.
    static_cast<ModulationProcessSmoothSubRateParams&> (*third->slots[0].state()).value[2] = 0.125;
    other->copyLane (3, 2, *third);
    EXPECT_EQ (static_cast<ModulationProcessSmoothSubRateParams&> (*other->slots[0].state()).value[3], 0.125);
}

TEST_F (Processor, ReadsVoiceSourcesOfItsSourceAndItsProcesses)
{
    EXPECT_FALSE (processor.readsVoiceSource());
    // A performance offers no voice sources; a voice list's context would.
    processor.getSource().storeValue (Value::makeInt (703));
    EXPECT_TRUE (processor.readsVoiceSource());
    // The processor's own selector goes back to the number generator before a process gets a
    // source of its own, because a voice source in either place is enough to count.
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    append (DynamicModulationProcess::sum);
    process<ModulationProcessSum> (0).getSource().setValue (Value::makeInt (309), ChangeType::direct);
    EXPECT_TRUE (processor.readsVoiceSource());
    position (0).getBypass().setValue (Value::makeInt (1), ChangeType::direct);
    // A bypassed process still counts, so the answer does not change when the bypass is switched
    // on or off.
    EXPECT_TRUE (processor.readsVoiceSource());
}

TEST_F (Processor, StoresItsChainAndLoadsAtMostFivePositions)
{
    processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
    for (auto type : { DynamicModulationProcess::gate, DynamicModulationProcess::scale, DynamicModulationProcess::shape,
                       DynamicModulationProcess::smooth, DynamicModulationProcess::quantize })
        append (type);
    // A symmetric shape is stored with its sign reversed: -2500 is written as +25 percent. Reading
    // has to reverse it again, or the round trip below would not match.
    process<ModulationProcessShape> (2).getShape().setValue (Value::makeInt (-2500), ChangeType::direct);
    process<ModulationProcessSmooth> (3).getDecay().setValue (Value::makeInt (38), ChangeType::direct);
    process<ModulationProcessQuantize> (4).getSteps().setValue (Value::makeInt (7), ChangeType::direct);
    position (1).getBypass().setValue (Value::makeInt (1), ChangeType::direct);

    ZubiProtocolMessage::ModulationProcessor message;
    processor.writeToMessage (message);
    ASSERT_EQ (message.process_size(), 5);
    EXPECT_TRUE (message.process (2).has_shape());
    EXPECT_FLOAT_EQ (message.process (2).shape().original_shape_signed_percent(), 25.0f);
    EXPECT_NEAR (message.process (3).smooth().decay_secs(), 38.0f / 750.0f, 1.0e-7f);

    ModulationProcessor loaded (&performance, 1);
    loaded.readFromMessage (message);
    ZubiProtocolMessage::ModulationProcessor again;
    loaded.writeToMessage (again);
    // Comparing the serialized bytes covers the source and all five positions at once, including
    // parameters that the test leaves at their defaults.
    EXPECT_EQ (again.SerializeAsString(), message.SerializeAsString());

    // Seven stored positions load five; a position without a case is Off with its bypass.
    message.add_process()->mutable_quantize();
    message.add_process();
    // Clearing the type leaves an entry that holds nothing but its bypass. It still takes up the
    // first position, so the entries after it do not move forward.
    message.mutable_process (0)->clear_modulation_process_type();
    message.mutable_process (0)->mutable_bypass()->set_value (true);
    loaded.readFromMessage (message);
    ASSERT_EQ (loaded.getProcesses().getNumChildren(), 5);
    auto& first = dynamic_cast<DynamicModulationProcess&> (*loaded.getProcesses().getChild (0));
    EXPECT_EQ (first.getType(), DynamicModulationProcess::off);
    EXPECT_TRUE (first.isBypassed());
}

TEST (ModulationProcessStorage, ReadsOldShapesAndClipsSteps)
{
    struct ShapeCase
    {
        ZubiProtocolMessage::ModulationProcessShape::Mode mode;
        std::int32_t expected;
    };
    // Only the symmetric mode reverses the sign, so the same stored 25 percent reads as -2500 in
    // one mode and 2500 in the other. The mode in the message must therefore be known when the
    // shape is converted.
    for (const auto& c : { ShapeCase { ZubiProtocolMessage::ModulationProcessShape::SYMMETRIC, -2500 },
                           ShapeCase { ZubiProtocolMessage::ModulationProcessShape::ASYMMETRIC, 2500 } })
    {
        ZubiProtocolMessage::ModulationProcessShape message;
        message.set_original_shape_signed_percent (25.0f);
        message.set_mode (c.mode);
        ModulationProcessShape shape;
        shape.readFromMessage (message);
        EXPECT_EQ (shape.getShape().getStoredInt(), c.expected);
    }

    // Step counts are clipped to 1 to 32 on reading. The lower end matters because the process
    // scales by the reciprocal of the count, which 0 does not have.
    for (const auto& [stored, expected] : { std::pair { 0, 1 }, std::pair { 40, 32 }, std::pair { 5, 5 } })
    {
        ZubiProtocolMessage::ModulationProcessQuantize message;
        message.set_steps (stored);
        ModulationProcessQuantize quantize;
        quantize.readFromMessage (message);
        EXPECT_EQ (quantize.getSteps().getStoredInt(), expected);
    }

    // A percent that is not a number reads as 0 instead of an undefined conversion.
    ZubiProtocolMessage::ModulationProcessOffset offset;
    offset.set_offset_signed_percent (std::numeric_limits<float>::quiet_NaN());
    // A huge percentage has to be limited before it becomes an integer, as the conversion would be
    // undefined otherwise. It ends at the top of the level's range, 20000 or 200 percent.
    offset.set_level_signed_percent (1.0e30f);
    ModulationProcessOffset loaded;
    loaded.readFromMessage (offset);
    EXPECT_EQ (loaded.getOffset().getStoredInt(), 0);
    EXPECT_EQ (loaded.getLevel().getStoredInt(), 20000);
}

TEST_F (Processor, TheTypeFactoryBuildsAProcessorInAHolder)
{
    performance.getModulators().createChildren (1, 1, ChangeType::direct);
    auto& second = dynamic_cast<DynamicCommonModulator&> (*performance.getModulators().getHolder (1));
    second.getTypeParameter().setValue (Value::makeInt (DynamicModulator::modulationProcessorType), ChangeType::direct);
    auto* built = dynamic_cast<ModulationProcessor*> (second.getTypedObject());
    // Stops the test here if the holder built some other type, since the lines below use the
    // pointer.
    ASSERT_NE (built, nullptr);
    // The default name ends in 1 although this is the second holder in the list.
    EXPECT_EQ (second.getNameParameter().getStoredValue(), "Performance Mod Processor 1");

    // A holder with a five-process chain reads back equal.
    built->getSource().setValue (Value::makeInt (311), ChangeType::direct);
    built->getProcesses().createChildren (0, 5, ChangeType::direct);
    // Each position gets a different type number, 1 to 5, so the round trip covers five kinds of
    // process.
    for (std::int32_t i = 0; i < 5; ++i)
        dynamic_cast<DynamicModulationProcess&> (*built->getProcesses().getChild (i)).getTypeParameter().setValue (Value::makeInt (i + 1), ChangeType::direct);
    ZubiProtocolMessage::Modulator message;
    second.writeToMessage (message);
    ASSERT_TRUE (message.has_modulation_processor());
    EXPECT_EQ (message.modulation_processor().process_size(), 5);

    performance.getModulators().createChildren (2, 1, ChangeType::direct);
    auto& third = dynamic_cast<DynamicCommonModulator&> (*performance.getModulators().getHolder (2));
    // The new holder has not been given a type, so reading the message must first build the
    // processor in it and then fill in its chain.
    third.readFromMessage (message);
    ZubiProtocolMessage::Modulator again;
    third.writeToMessage (again);
    EXPECT_EQ (again.SerializeAsString(), message.SerializeAsString());
}
} // namespace CorvaneTest
