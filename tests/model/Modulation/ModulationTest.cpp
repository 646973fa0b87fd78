/*
 * Checks routings as a whole: a parameter owns them, each multiplies its source by its intensity
 * and an optional intensity source, and the parameter adds up the results. A small owner supplies
 * a modulation context with one four-output source, which can be made to vanish. The tests cover
 * voices and channels as data, the stored form and the scope of a routing. The last two run an
 * engine thread and check how a source that appears late gets into a selector's cache: evaluation
 * requests a refresh through the edit queue, and processing that queue completes it.
 */
#include "Modulation/ComputedModulationSource.h"
#include "Modulation/LFO/LFO.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationContext.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Performance/ChannelValues.h"
#include "SubRate/Modulation/Modulation.pb.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Corvane;

namespace
{
using Lanes = ModulationSource::Lanes;
// Neutral lane factors for getModulationValue, so that expected values depend on the source and
// the intensity alone.
constexpr Lanes unity { 1.0f, 1.0f, 1.0f, 1.0f };

// Voices with neither a performance nor a channel behind them, so controller sources fall back to
// their defaults.
struct Voices : SoundingVoiceVector
{
    Performance* getPerformance() const override { return nullptr; }
};

// Lane 0 tells the outputs apart: output 2 gives 0.3. The other lanes are the same for each
// output, with one negative and one at full level, so mixed-up lanes or lost signs show.
Lanes ramp (const ModulationSourceData&, std::int32_t output) { return { 0.1f * (output + 1), 0.2f, -0.4f, 1.0f }; }

/** An owner whose context owns a four-output source at 311..314 once it exists. */
class Owner : public ServerObject
{
public:
    class Context : public ModulationContext
    {
    public:
        explicit Context (Owner& owner) : ModulationContext (owner, nullptr, "Modulation Source Performance") {}
        ServerObject& getRootObject() const override { return getOwner(); }
        std::int32_t getLastSourceId() const override { return 446; }
        ModulationSource* findOwnSource (std::int32_t id) const override
        {
            // The four ids share one source object, and the output follows from the id: 313 - 311
            // is output 2. While exists is false, the ids look like those of a modulator not
            // created yet.
            return id >= 311 && id <= 314 && exists.load() ? &modulator : nullptr;
        }
        // Atomic because tests with an engine thread change it on the test thread while a refresh
        // may look the source up on the other.
        std::atomic<bool> exists { true };
        // Mutable because the const lookup above hands out a non-const pointer; the context below
        // is mutable for the same reason.
        mutable ComputedModulationSource modulator { "Performance Modulator 1", &ramp, { " A", " B", " C", " D" } };
    };

    explicit Owner (ProductContext* productContext = nullptr) : ServerObject ("Performance"), product (productContext) {}
    ModulationContext* getModulationContext() const override { return &context; }
    ProductContext* getProduct() const override { return product; }

    ProductContext* product;
    mutable Context context { *this };
};

IntegerParameterDescriptor& levelDescriptor()
{
    // Static, so the descriptor outlives the parameters that are initialised with its address.
    static IntegerParameterDescriptor descriptor ("Test Level", -1000, 1000, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    return descriptor;
}

struct Routing : ::testing::Test
{
    explicit Routing (ProductContext* product = nullptr) : owner (product)
    {
        // By the time the routing is created, the parameter is a child of the owner, whose context
        // the routing's selectors are expected to use.
        parameter.initialise ("Tempo", &levelDescriptor(), Value::makeInt (0), 1);
        owner.addChild (&parameter);
        parameter.createChildren (0, 1, ChangeType::direct);
    }

    // Looks the routing up at each call and keeps no reference, because a test may delete it and
    // create another in its place. The cast throws if the child is of another type.
    Modulation& routing() const { return dynamic_cast<Modulation&> (*parameter.getRouting (0)); }
    // Sets source, intensity and intensity source as direct changes. An intensity source of 0 is
    // Off and leaves the intensity unscaled.
    void select (std::int32_t source, std::int32_t intensity, std::int32_t intensitySource = 0)
    {
        routing().getSourceSelector().setValue (Value::makeInt (source), ChangeType::direct);
        routing().getIntensityParameter().setValue (Value::makeInt (intensity), ChangeType::direct);
        routing().getIntensityModSourceSelector().setValue (Value::makeInt (intensitySource), ChangeType::direct);
    }

    // The owner is declared before the parameter, so the parameter, its child, is destroyed first.
    Owner owner;
    IntParameter parameter;
    Voices voices;
};
} // namespace

TEST_F (Routing, ParametersMakeRoutingsOfTheirContext)
{
    EXPECT_EQ (routing().getSourceSelector().getContext(), &owner.context);
    EXPECT_STREQ (routing().getSourceSelector().getParameterDescriptor()->getName(), "Modulation Source Performance");
    // The selector's descriptor has to know the channel sources as well as those of the context;
    // CC 64 is id 64 + 4.
    EXPECT_EQ (routing().getSourceSelector().getParameterDescriptor()->convertTextToValue ("CC 64: Damper").getInt(), 68);
}

TEST_F (Routing, SourceTimesIntensityTimesTheIntensitySource)
{
    select (11, 500); // unipolar CC 7, unreceived: 1.0
    // The unreceived CC 7 gives 1.0, so this result is the intensity alone and serves as the
    // reference for the next two checks.
    const auto full = routing().getModulationValue (voices, unity)[0];
    EXPECT_NE (full, 0.0f);
    EXPECT_FLOAT_EQ (full, routing().getIntensityImage());

    select (11, 500, 14); // intensity scaled by unipolar CC 10, unreceived: 0.5
    EXPECT_FLOAT_EQ (routing().getModulationValue (voices, unity)[0], full / 2.0f);

    select (11, -500);
    EXPECT_FLOAT_EQ (routing().getModulationValue (voices, unity)[0], -full) << "a negative intensity inverts";

    select (0, 500, 14);
    // The comparison is exact: with the source Off, neither the intensity nor its source may leave
    // a remainder.
    EXPECT_EQ (routing().getModulationValue (voices, unity), Lanes {}) << "source Off gives exactly zero";
    select (11, 0);
    EXPECT_EQ (routing().getModulationValue (voices, unity), Lanes {});

    select (313, 1000); // output 2 of the context's modulator
    // Output 2 of the ramp is { 0.3, 0.2, -0.4, 1.0 }, and each lane is scaled on its own.
    const auto lanes = routing().getModulationValue (voices, unity);
    EXPECT_FLOAT_EQ (lanes[0], 0.3f * routing().getIntensityImage());
    EXPECT_FLOAT_EQ (lanes[2], -0.4f * routing().getIntensityImage());
    // Lane 3 of the ramp is 1.0, so with a positive intensity the parameter's sum must be above 0
    // there.
    EXPECT_EQ (parameter.getModulatedIntValues (&voices)[3] > 0, true) << "the parameter sums its routings";
}

TEST_F (Routing, InCommonScopeRoutingsReadTheChannelsState)
{
    struct Channel : ChannelValues
    {
        explicit Channel (ProductContext& context) : ChannelValues (&context, 0) {}
        Performance* getPerformance() const override { return nullptr; }
    };
    ProductContext product;
    Channel channel (product);
    select (14, 1000); // unipolar CC 10
    // CC 10 at 127 gives 1.0 and at 0 gives 0.0, so the second reading has to be exactly the
    // parameter's own value of 0.
    channel.controllers[10] = { 127, 1 };
    const auto high = parameter.getModulatedIntValues (channel);
    channel.controllers[10] = { 0, 1 };
    const auto low = parameter.getModulatedIntValues (channel);
    EXPECT_EQ (low, (std::array<std::int32_t, 4> { 0, 0, 0, 0 }));
    EXPECT_GT (high[0], 0) << "the controller moves the parameter without any voices";
    EXPECT_EQ (high[3], high[0]) << "a channel answers the same in every lane";

    // A common LFO whose "Offset" follows the controller: the same phase, apart by the offset.
    LFO lfo (&owner.context, 1, false);
    owner.addChild (&lfo);
    auto& offset = lfo.getOffsetParameter();
    offset.createChildren (0, 1, ChangeType::direct);
    auto& offsetRouting = dynamic_cast<Modulation&> (*offset.getRouting (0));
    offsetRouting.getSourceSelector().setValue (Value::makeInt (14), ChangeType::direct);
    offsetRouting.getIntensityParameter().setValue (Value::makeInt (5000), ChangeType::direct);
    // Makes sure the intensity was really taken over, since at 0 the two runs below would not
    // differ.
    ASSERT_NE (offsetRouting.getIntensity(), 0);

    // Each run gets its own zeroed block, so both start from the same state and the controller is
    // the only difference.
    alignas (std::max_align_t) std::byte bytes[2][ModulatorBaseSubRateParams::maxBlockSize] {};
    // Lane masks use -1 for a lane that takes part; only lane 0 is started and processed.
    constexpr ModulatorBase::Mask laneZero { -1, 0, 0, 0 };
    // Sets CC 10, builds the block, starts the lane and runs ten ticks. The controller has to be
    // set before the start, so that the offset is the same from the first tick on. Equal tick
    // counts keep the phases equal, which leaves the offset as the difference between the two
    // results.
    auto run = [&] (std::int32_t controller, std::byte* storage) {
        channel.controllers[10] = { static_cast<std::uint8_t> (controller), 1 };
        auto* block = lfo.createSubRateParams (storage);
        lfo.startLane (channel, *block, 0);
        for (int tick = 0; tick < 10; ++tick)
            lfo.process (channel, *block, laneZero);
        return block->outputs[0].value[0];
    };
    const auto resting = run (0, bytes[0]);
    const auto moved = run (127, bytes[1]);
    EXPECT_GT (moved - resting, 0.1f) << "the offset's routing counts in common scope";
    // The LFO is a local while the owner belongs to the fixture, so it has to leave the owner's
    // children before it is destroyed here.
    owner.removeChildren (owner.getNumChildren() - 1, 1, false);
}

TEST_F (Routing, AParameterSumsExactlyWhatEachRoutingGives)
{
    // Controllers received, smoothed, bipolar and not received; a computed channel source; a
    // source whose lanes differ; intensity sources; a routing set to Off.
    struct Case
    {
        std::int32_t source, intensity, intensitySource;
    };
    const Case cases[] = { { 14, 733, 0 },   { 5, -417, 0 },  { 133, 291, 0 }, { 11, 999, 0 }, { 252, 123, 0 },
                           { 313, -871, 0 }, { 14, 555, 133 }, { 0, 1000, 0 }, { 313, 377, 5 } };
    const auto count = static_cast<std::int32_t> (std::size (cases));
    // The fixture has already made routing 0, so the other eight are added behind it.
    parameter.createChildren (1, count - 1, ChangeType::direct);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto& each = dynamic_cast<Modulation&> (*parameter.getRouting (i));
        each.getSourceSelector().setValue (Value::makeInt (cases[i].source), ChangeType::direct);
        each.getIntensityParameter().setValue (Value::makeInt (cases[i].intensity), ChangeType::direct);
        each.getIntensityModSourceSelector().setValue (Value::makeInt (cases[i].intensitySource), ChangeType::direct);
    }

    struct Channel : ChannelValues
    {
        explicit Channel (ProductContext& context) : ChannelValues (&context, 0) {}
        Performance* getPerformance() const override { return nullptr; }
    };
    ProductContext product;
    Channel channel (product);
    channel.controllers[10] = { 97, 1 };
    channel.controllers[1] = { 33, 1 };
    channel.smoothedControllers.states[0] = 41.37;
    channel.lastNoteNumber = 71;

    // Adds the routings one by one in their order. Float addition depends on the order and the
    // comparison below is exact, so the parameter's own sum has to add them in the same sequence.
    const auto eachAdded = [&] (const ModulationSourceData& data)
    {
        Lanes sum {};
        for (std::int32_t i = 0; i < count; ++i)
        {
            const auto value = dynamic_cast<Modulation&> (*parameter.getRouting (i)).getModulationValue (data, unity);
            for (std::size_t lane = 0; lane < 4; ++lane)
                sum[lane] += value[lane];
        }
        return sum;
    };
    const auto expected = eachAdded (channel);
    // Guards against an empty comparison, in which both sums would be zero.
    ASSERT_NE (expected, Lanes {});
    EXPECT_EQ (parameter.sumModulationAmounts (channel), expected);
    EXPECT_EQ (parameter.sumModulationAmounts (&voices), eachAdded (voices));
    EXPECT_NE (eachAdded (voices), expected) << "voices without a channel read the controllers' defaults";
    // Without data there is nothing to read, and the sum is zero even though routings exist.
    EXPECT_EQ (parameter.sumModulationAmounts (nullptr), Lanes {});
}

TEST_F (Routing, StoredSourcesUseTheStoredTypesAndOutputs)
{
    struct Case
    {
        std::int32_t type, output, fallback, id;
    };
    // The routing's own output counts when the embedded one is 0: type 313 with 0 and 3 gives 439
    // + 3 = 442. Outputs a source does not have, such as 8 for type 313, and types without an id
    // read as Off.
    for (const auto& c : { Case { 313, 2, 0, 441 }, Case { 313, 0, 3, 442 }, Case { 1000, -1, 0, 0 }, Case { 313, 8, 0, 0 },
                           Case { 1, 3, 0, 0 }, Case { 271, 0, 0, 0 }, Case { 64, 0, 0, 68 } })
    {
        ZubiProtocolMessage::Modulation message;
        message.mutable_source()->set_type (c.type);
        message.mutable_source()->set_output_index (c.output);
        message.set_source_output_index (c.fallback);
        routing().readFromMessage (message);
        EXPECT_EQ (routing().getSourceSelector().getSourceId(), c.id) << c.type << "/" << c.output << "/" << c.fallback;
    }

    // Id 314 is stored as type 1000 with output 3, and id 441 as type 313 with output 2.
    select (314, 250, 441);
    ZubiProtocolMessage::ModulationList list;
    parameter.writeModulations (list);
    ASSERT_EQ (list.modulation_size(), 1);
    const auto& stored = list.modulation (0);
    EXPECT_EQ (stored.source().type(), 1000);
    EXPECT_EQ (stored.source().output_index(), 3);
    EXPECT_EQ (stored.source_output_index(), 3);
    EXPECT_EQ (stored.intensity_mod_source().type(), 313);
    EXPECT_EQ (stored.intensity_mod_source_output_index(), 2);

    // Clears the routing first, so the values found afterwards can only come from the message.
    select (0, 0);
    parameter.readModulations (list);
    EXPECT_EQ (routing().getSourceSelector().getSourceId(), 314);
    EXPECT_EQ (routing().getIntensityModSourceSelector().getSourceId(), 441);
    EXPECT_EQ (routing().getIntensity(), 250);
}

TEST_F (Routing, AKeptStoredFormRebuildsADeletedRouting)
{
    // What a deletion keeps for its undo: context sources go through their stored types.
    select (314, 250, 441);
    routing().getNotesParameter().setValue (Value::makeText ("Vibrato"), ChangeType::direct);
    std::string kept;
    // The buffer is written while the routing still exists, and it is the only thing carried over
    // the deletion.
    ASSERT_TRUE (routing().writeToBuffer (kept));

    ASSERT_TRUE (parameter.deleteChildren (0, 1, ChangeType::direct));
    ASSERT_EQ (parameter.createChildren (0, 1, ChangeType::direct), 1);
    // The new routing starts at Off, which shows that creation alone does not bring the old
    // settings back.
    EXPECT_EQ (routing().getSourceId(), 0);
    ASSERT_TRUE (routing().readFromBuffer (kept));
    EXPECT_EQ (routing().getSourceSelector().getSourceId(), 314);
    EXPECT_EQ (routing().getIntensityModSourceSelector().getSourceId(), 441);
    EXPECT_EQ (routing().getIntensity(), 250);
    EXPECT_EQ (routing().getNotesParameter().getValue().getTextView(), "Vibrato");

    EXPECT_FALSE (routing().readFromBuffer ("\xff\xff")) << "a damaged form is refused";
}

TEST_F (Routing, TheScopeIsTheContextOwningASourceOrTheOutermost)
{
    // Id 311 is the context's own source, while CC 64 belongs to no context and falls back to the
    // outermost one. This owner has a single context, so both are the same object.
    select (311, 100);
    EXPECT_EQ (routing().getRoutingScope(), &owner.context);
    select (68, 100);
    EXPECT_EQ (routing().getRoutingScope(), &owner.context) << "the outermost";
}

namespace
{
/** Reads a routing from modulator output 1 (id 312) while the modulator does not exist. */
void readBeforeTheModulatorExists (Owner& owner, Modulation& routing)
{
    owner.context.exists.store (false);
    ZubiProtocolMessage::Modulation message;
    message.mutable_source()->set_type (1000);
    message.mutable_source()->set_output_index (1);
    routing.readFromMessage (message);
    routing.getIntensityParameter().setValue (Value::makeInt (1000), ChangeType::direct);
    ASSERT_EQ (routing.getSourceSelector().getSourceId(), 312) << "kept though it does not resolve";
    EXPECT_EQ (routing.getSourceSelector().getParameterDescriptor()->convertValueToText (Value::makeInt (312)), "Unused");
}

// Listed as the first base of LiveRouting, so the product exists before the Routing constructor
// passes it to the owner, and it is destroyed after the routing. As a plain member of LiveRouting
// it would be constructed too late.
struct ProductHolder
{
    ProductContext product;
};

/** A routing below a product whose engine thread runs the synchronous calls. */
struct LiveRouting : ProductHolder, Routing
{
    LiveRouting() : Routing (&product)
    {
        // The thread registers itself and reports running before it serves calls, then handles
        // pending calls about once per millisecond. It is started in the constructor body, when
        // stop has already been initialised.
        engine = std::thread ([this]
        {
            product.getAudioThreadRegistry().registerEngineThread();
            product.getAudioThreadRegistry().setRunning (true);
            while (! stop.load())
            {
                product.getSynchronousCallQueue().processPending();
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            product.getAudioThreadRegistry().setRunning (false);
        });
    }
    ~LiveRouting() override
    {
        // The thread has to be stopped and joined before the members and the product go away. It
        // uses both, and destroying a joinable std::thread ends the program.
        stop.store (true);
        engine.join();
    }

    std::atomic<bool> stop { false };
    std::thread engine;
};
} // namespace

TEST_F (LiveRouting, ARoutingReadBeforeItsSourceExistsResolvesByItself)
{
    readBeforeTheModulatorExists (owner, routing());
    EXPECT_EQ (routing().getModulationValue (voices, unity), Lanes {});
    // A source that still cannot be found does not count as pending; nothing has been queued for
    // it.
    EXPECT_FALSE (routing().getSourceSelector().isResolutionPending());

    owner.context.exists.store (true);
    // The evaluation finds the source by a direct lookup and asks for a refresh of the cache,
    // which stays pending until the edit queue is processed.
    EXPECT_NE (routing().getModulationValue (voices, unity)[0], 0.0f) << "found meanwhile by a lookup";
    EXPECT_TRUE (routing().getSourceSelector().isResolutionPending());

    // Runs the queued edit on the test thread, and the edit in turn needs the engine thread's loop
    // to carry out the change.
    product.getEditTransactionFifo().processAll();
    EXPECT_FALSE (routing().getSourceSelector().isResolutionPending()) << "the cache was refreshed on the engine thread";
}

TEST_F (LiveRouting, AResolutionThatCannotBeQueuedIsRetriedAtTheNextUse)
{
    readBeforeTheModulatorExists (owner, routing());
    owner.context.exists.store (true);

    int filler = 0;
    // Fills the queue with edits that do nothing until it refuses one, so the refresh requested
    // next finds no room.
    while (product.getEditTransactionFifo().push (nullptr, [] {}))
        ++filler;
    ASSERT_GT (filler, 0);
    routing().getModulationValue (voices, unity);
    // The pending flag must be cleared after a refused push. If it stayed set, later uses would
    // wait for an edit that was never queued.
    EXPECT_FALSE (routing().getSourceSelector().isResolutionPending()) << "the full queue dropped the refresh";

    // Removes the fillers, so the next evaluation can queue its refresh.
    product.getEditTransactionFifo().processAll();
    routing().getModulationValue (voices, unity);
    EXPECT_TRUE (routing().getSourceSelector().isResolutionPending());
    product.getEditTransactionFifo().processAll();
    EXPECT_FALSE (routing().getSourceSelector().isResolutionPending());
}
