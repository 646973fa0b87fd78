// What the running engine does with the product's tick, its buses and its own MIDI input.
#include "MidiCapture.h"
#include "RunningRoot.h"
#include "TestProduct.h"

#include "MIDI/MidiDeviceGroup.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"
#include "Mixer/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
/** Counts its ticks in its block and throws from the tick whose number is `throwsAt`. */
struct TickingProduct : CorvaneTest::TestProduct
{
    // The counter belongs to the product, so a test can still read it after the engine has
    // destroyed the block.
    struct Block : ProductBase::TickState
    {
        explicit Block (std::atomic<int>& aliveCount) : alive (aliveCount) { ++alive; }
        ~Block() override { --alive; }
        std::atomic<int>& alive;
        int ticks = 0;
    };

    std::unique_ptr<TickState> createTickState() override
    {
        ++blocksMade;
        madeOn = std::this_thread::get_id();
        auto block = std::make_unique<Block> (blocksAlive);
        // Ownership goes to the caller, and this pointer is only an observer. It dangles once the
        // engine has dropped the block, so tests read through it only before the stop.
        made = block.get();
        return block;
    }
    void processTick (Context& context, TickState* state) override
    {
        tickedRoot = &context;
        auto* block = static_cast<Block*> (state);
        // A state other than the block made last is counted here rather than asserted, so the test
        // thread can check the total after the periods.
        if (state != made)
            ++foreignBlocks;
        // The count goes up before the throw, so a failing tick is counted too. With throwsAt = 3,
        // ticks 1 and 2 return, 3 throws, 4 and 5 return, and the count ends at 5.
        if (++block->ticks == throwsAt)
            throw std::runtime_error ("a failing tick");
    }
    void configureOutputBuses (Mixer& buses) override
    {
        ++busCalls;
        givenBuses = &buses;
        // This is true only when the lookup of "Master" among the outputs gives 0; a match at
        // another place would not do.
        mainKnownAsMaster = Mixer::findBusByName (buses.getOutputs(), "Master") == 0;
    }

    std::atomic<int> blocksMade { 0 };
    std::atomic<int> blocksAlive { 0 };
    std::thread::id madeOn;
    Block* made = nullptr;
    std::atomic<int> foreignBlocks { 0 };
    std::atomic<Context*> tickedRoot { nullptr };
    // Ticks count from 1, so -1 is never reached and no tick throws unless a test sets a number.
    int throwsAt = -1;
    int busCalls = 0;
    Mixer* givenBuses = nullptr;
    bool mainKnownAsMaster = false;
};

/** A MIDI input of the product's that counts itself while it exists. */
struct ProductInput : MidiInputDevice
{
    ProductInput (SharedTimerThreadManager& timers, std::atomic<int>& aliveCount)
        : MidiInputDevice (timers, nullptr, "Product Keys", 0), alive (aliveCount)
    {
        ++alive;
    }
    ~ProductInput() override { --alive; }
    std::atomic<int>& alive;
};

// Hands the engine one input and keeps a plain pointer to it, so a test can recognise it by
// address and feed messages into it. The engine's side owns it.
struct InputProduct : CorvaneTest::TestProduct
{
    std::unique_ptr<MidiInputDevice> createProductMidiInput (Context& context, std::int32_t option) override
    {
        givenOption = option;
        auto input = std::make_unique<ProductInput> (context.getSharedTimerThreadManager(), inputsAlive);
        made = input.get();
        return input;
    }
    std::atomic<int> inputsAlive { 0 };
    MidiInputDevice* made = nullptr;
    // The test expects option 0, so the start value differs from it: a call that never came would
    // not pass for one with 0.
    std::int32_t givenOption = -1;
};

/** An output that keeps what is sent to it, leaving out active sensing. */
struct CapturingOutput : MidiOutputDevice
{
    CapturingOutput() : MidiOutputDevice (nullptr, "Capture Out") {}
    void sendMessage (const MidiMessage& message) override
    {
        // A message of this kind would add an entry to a list that the test compares exactly.
        if (message.getByte (0) == 0xFE)
            return;
        // The same mutex guards the copy in take(), so a message sent from another thread cannot
        // change the vector while it is being copied.
        const std::lock_guard lock (mutex);
        sent.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }
    std::vector<std::vector<std::uint8_t>> take()
    {
        const std::lock_guard lock (mutex);
        // This returns a copy and leaves the list as it is, so a second call gives the same
        // messages again.
        return sent;
    }
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> sent;
};

// The cast is unchecked and the pointer is dereferenced, so this may be called only while the
// context has an engine.
Engine& engineOf (Context& context) { return *static_cast<Engine*> (context.getEngine()); }
} // namespace

TEST (EngineProductObjects, TheProductTicksAtTheEndOfEveryPeriodWithTheBlockItMadeAtStartAndAFailingTickIsIgnored)
{
    CorvaneTest::RunningRoot<TickingProduct> root;
    root.product.throwsAt = 3;
    // The first period is held back so that the block can be seen with 0 ticks and the five
    // periods below account for the whole count.
    root.start ({ .rendersFirstPeriod = false });
    EXPECT_EQ (root.product.blocksMade.load(), 1);
    EXPECT_EQ (root.product.madeOn, std::this_thread::get_id()) << "made at start, never on the engine thread";
    ASSERT_NE (root.product.made, nullptr);
    EXPECT_EQ (root.product.made->ticks, 0) << "no tick before the first period";

    root.driver->renderPeriods (5);
    EXPECT_EQ (root.product.made->ticks, 5) << "one tick a period, the third one failing and the next ones still coming";
    EXPECT_EQ (root.product.foreignBlocks.load(), 0);
    EXPECT_EQ (root.product.tickedRoot.load(), root.context.get());

    EXPECT_EQ (root.product.blocksMade.load(), 1);

    root.stopEngine();
    // The block that `made` points to is gone here, so only the product's own counter is read.
    EXPECT_EQ (root.product.blocksAlive.load(), 0) << "the block goes with the engine";
}

TEST (EngineProductObjects, AtStartTheProductIsGivenTheRootsBuses)
{
    CorvaneTest::RunningRoot<TickingProduct> root;
    root.start();
    EXPECT_EQ (root.product.busCalls, 1);
    EXPECT_EQ (root.product.givenBuses, root.context->getMixer());
    EXPECT_TRUE (root.product.mainKnownAsMaster);
}

TEST (EngineProductObjects, TheProductsMidiInputPlaysIntoInternalMidiIsEchoedToExternalMidiAndGoesAtStop)
{
    CorvaneTest::RunningRoot<InputProduct> root;
    root.start();
    auto& engine = engineOf (*root.context);
    ASSERT_NE (root.product.made, nullptr);
    EXPECT_EQ (engine.getProductMidiInput(), root.product.made);
    EXPECT_EQ (root.product.givenOption, 0) << "the root's start-up option";

    auto& internal = engine.getMidiInput()->getInternalMidi();
    auto& external = engine.getMidiInput()->getExternalMidi();
    bool member = false;
    // Devices are compared by address, so another input of the same name would not count as the
    // product's.
    internal.forEachInputDevice ([&] (MidiInputDevice& device) { member = member || &device == root.product.made; });
    EXPECT_TRUE (member);

    CorvaneTest::MidiCapture heard;
    CapturingOutput port;
    internal.addListener (&heard);
    external.addOutputDevice (&port);

    // A note-on for channel 1: status 0x90, key 60, velocity 100.
    const std::uint8_t noteOn[] = { 0x90, 60, 100 };
    // The message enters at the device itself, with the device as its own source. This single call
    // has to reach both the listener on the internal side and the output on the external side.
    root.product.made->handleIncomingMidiMessage (root.product.made, MidiMessage (noteOn, 3), 0);
    const std::vector<std::uint8_t> expected (noteOn, noteOn + 3);
    EXPECT_EQ (heard.take(), (std::vector<std::vector<std::uint8_t>> { expected })) << "the instrument hears it as its own";
    EXPECT_EQ (port.take(), (std::vector<std::vector<std::uint8_t>> { expected })) << "and sends it out";

    // Both objects are locals that were registered by address, so they are taken off the lists
    // before the engine stops and before they go out of scope.
    internal.removeListener (&heard);
    external.removeOutputDevice (&port);
    root.stopEngine();
    EXPECT_EQ (root.context->getEngine(), nullptr);
    EXPECT_EQ (root.product.inputsAlive.load(), 0);
}
