/*
 * Checks the performance's list of common modulators inside a live tree of product, server and
 * performance. Structural tests create, move, delete and restore holders and watch the source ids
 * of routings on the tempo parameter follow them. Others store holders and read them back, or look
 * their outputs up as sources. The last two activate the list against a cost ledger, then advance
 * a shared tick counter and update the list, which is when selected holders compute their values
 * and re-enabled ones take their cost.
 */
#include "LiveTree.h"
#include "NoCostPeers.h"

#include "Modulation/CommonModulatorList.h"
#include "Modulation/Modulation.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Performance/Performance.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
constexpr std::int32_t numberGenerator = DynamicModulator::numberGeneratorType;

/** The channel data a performance's engine side hands its list. */
struct ChannelData : ModulationSourceData
{
    explicit ChannelData (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    bool isSecondary() const override { return secondary; }
    Performance& performance;
    // Switches the same channel data between the primary and a secondary instance within one test.
    bool secondary = false;
};

struct ModulatorList : ::testing::Test
{
    ModulatorList()
    {
        // The server is made known to the product before the performance joins the tree, and is
        // withdrawn again in the destructor because the product outlives it.
        product.server = &server;
        server.addChild (&performance);
    }
    ~ModulatorList() override
    {
        // An active list works with the channel, the ledger and the tick counter it was given.
        // Those members are declared after the performance and so destroyed before it, which is
        // why the list has to let go of them here.
        list().deactivate();
        product.server = nullptr;
    }

    CommonModulatorList& list() { return performance.getModulators(); }
    // Finds a holder by its current position, so the same number can mean another holder after an
    // insertion or deletion.
    DynamicCommonModulator& holder (std::int32_t position) { return dynamic_cast<DynamicCommonModulator&> (*list().getHolder (position)); }
    std::string nameOf (std::int32_t position) { return holder (position).getNameParameter().getStoredValue(); }
    void setType (std::int32_t position, std::int32_t type) { holder (position).getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct); }
    // Valid only while the holder's type is the number generator, because the typed object is
    // dereferenced and cast without a check.
    NumberGenerator& generator (std::int32_t position) { return dynamic_cast<NumberGenerator&> (*holder (position).getTypedObject()); }

    // A routing on "Tempo" from the source id.
    Modulation& routeFrom (std::int32_t id)
    {
        auto& tempo = performance.getTempo();
        // Appends a routing behind the existing ones and picks it as the last child, so several
        // can be active in one test.
        tempo.createChildren (tempo.getNumChildren(), 1, ChangeType::direct);
        auto& routing = dynamic_cast<Modulation&> (*tempo.getRouting (tempo.getNumChildren() - 1));
        routing.getSourceSelector().setValue (Value::makeInt (id), ChangeType::direct);
        return routing;
    }

    void tick()
    {
        // The counter advances before the update, so the list sees a new tick number each time. It
        // got the counter by reference when it was activated.
        ++ticks;
        list().updateSubRate();
    }

    TestProductContext product;
    TestServer server { product };
    Performance performance { "Performance", product };
    NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    ChannelData channel { performance };
};
} // namespace

TEST_F (ModulatorList, HoldersStartOffAndTakeDefaultNamesUntilTheUserNamesThem)
{
    list().createChildren (0, 2, ChangeType::direct);
    std::vector<std::string> children;
    for (std::int32_t i = 0; i < holder (0).getNumChildren(); ++i)
        children.emplace_back (holder (0).getChild (i)->getName());
    EXPECT_EQ (children, (std::vector<std::string> { "Enable", "Name", "Type", "Object" }));
    EXPECT_EQ (nameOf (0), "Off");
    // The object's own name is its position in the list; the name shown to the user is the
    // separate Name parameter.
    EXPECT_STREQ (holder (1).getName(), "1");

    setType (0, numberGenerator);
    setType (1, numberGenerator);
    EXPECT_EQ (nameOf (0), "Performance Num Generator 1");
    EXPECT_EQ (nameOf (1), "Performance Num Generator 2");

    setType (0, 0);
    EXPECT_EQ (nameOf (0), "Off");
    setType (0, numberGenerator);
    // The number is not the lowest free one. The name with 1 was given up when the holder went
    // Off, yet it now gets 2, which fits counting the generators in the list.
    EXPECT_EQ (nameOf (0), "Performance Num Generator 2");

    holder (1).getNameParameter().setValue (Value::makeText ("Wobble"), ChangeType::direct);
    setType (1, 0);
    setType (1, numberGenerator);
    // A name set by the user survives the change to Off and back, unlike a default name.
    EXPECT_EQ (nameOf (1), "Wobble");
}

TEST_F (ModulatorList, CreationStopsAtThirtyTwoHolders)
{
    list().createChildren (0, 30, ChangeType::direct);
    EXPECT_EQ (list().getNumCreatableChildren (5), 2);
    // A request beyond the limit is cut, not refused: of five holders two are created, and the
    // return value tells how many.
    EXPECT_EQ (list().createChildren (30, 5, ChangeType::direct), 2);
    EXPECT_EQ (list().getNumChildren(), 32);
    EXPECT_EQ (list().getNumCreatableChildren (1), 0);
    EXPECT_STREQ (holder (31).getName(), "31");
}

TEST_F (ModulatorList, RoutingsStayWithTheirHolderThroughInsertionReorderingAndDeletion)
{
    list().createChildren (0, 3, ChangeType::direct);
    // Each holder takes four ids from 311 on, so 311 is holder 0 and 319 = 311 + 2 * 4 is holder
    // 2.
    auto& onA = routeFrom (311);
    auto& onC = routeFrom (319);

    list().createChildren (0, 1, ChangeType::direct);
    // The new holder at position 0 moves the others up by one, which adds 4 to each id.
    EXPECT_EQ (onA.getSourceId(), 315);
    EXPECT_EQ (onC.getSourceId(), 323);

    // Reversing the list takes the first routing's holder from position 1 to 2, hence 319, and the
    // other's from 3 to 0, hence 311.
    list().rearrangeChildren ({ 3, 2, 1, 0 });
    EXPECT_EQ (onA.getSourceId(), 319);
    EXPECT_EQ (onC.getSourceId(), 311);
    // The cached source pointer has to follow too, not just the id.
    EXPECT_EQ (onC.getSourceSelector().getSource(), list().getHolder (0));

    list().deleteChildren (3, 1, ChangeType::direct);
    // Deleting a holder behind it leaves the routing alone; deleting its own holder next sets it
    // to Off.
    EXPECT_EQ (onA.getSourceId(), 319);
    list().deleteChildren (2, 1, ChangeType::direct);
    EXPECT_EQ (onA.getSourceId(), 0);
}

TEST_F (ModulatorList, UndoingADeletionPointsEveryRoutingBackAtItsHolder)
{
    list().createChildren (0, 3, ChangeType::direct);
    auto& onA = routeFrom (311);
    auto& onC = routeFrom (319);

    // The deletion is made as a user action, the kind of change the undo manager is then asked to
    // take back.
    ASSERT_TRUE (list().deleteChildren (0, 1, ChangeType::userAction));
    EXPECT_EQ (onA.getSourceId(), 0);
    // The third holder moved up to position 1, so its id fell by 4, from 319 to 315. Undo has to
    // reverse this shift as well as restore the routing that was set to Off.
    EXPECT_EQ (onC.getSourceId(), 315);

    ASSERT_TRUE (performance.getUndoManager()->undo());
    ASSERT_EQ (list().getNumChildren(), 3);
    EXPECT_EQ (onA.getSourceId(), 311);
    EXPECT_EQ (onC.getSourceId(), 319);
    EXPECT_EQ (onA.getSourceSelector().getSource(), list().getHolder (0));

    // The last holder's routings come back too.
    ASSERT_TRUE (list().deleteChildren (2, 1, ChangeType::userAction));
    EXPECT_EQ (onC.getSourceId(), 0);
    ASSERT_TRUE (performance.getUndoManager()->undo());
    EXPECT_EQ (onC.getSourceId(), 319);
    EXPECT_EQ (onC.getSourceSelector().getSource(), list().getHolder (2));
}

TEST_F (ModulatorList, OnlyOutputZeroOfANumberGeneratorIsASource)
{
    list().createChildren (0, 1, ChangeType::direct);
    setType (0, numberGenerator);
    EXPECT_EQ (performance.findOwnSource (311), list().getHolder (0));
    // Id 312 is output 1 of the same holder, which a number generator does not offer, and 315
    // would be a second holder that does not exist.
    EXPECT_EQ (performance.findOwnSource (312), nullptr);
    EXPECT_EQ (performance.findOwnSource (315), nullptr);
    EXPECT_EQ (holder (0).getName (311), "Performance Num Generator 1");
}

TEST_F (ModulatorList, StoredHoldersReadTheirTypeNameAndEnable)
{
    struct Case
    {
        const char* text;
        std::int32_t type;
        std::int32_t enable;
    };
    // A message without `enable` reads enabled; a case no type is built for reads Off.
    const Case cases[] = {
        { "name: 'Dice' number_generator { random { value: true } }", numberGenerator, 1 },
        { "name: 'Vec' enable { value: false } vector_eg {}", 0, 0 },
        { "name: 'Plain'", 0, 1 },
    };
    list().createChildren (0, 1, ChangeType::direct);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ZubiProtocolMessage::Modulator message;
        ASSERT_TRUE (google::protobuf::TextFormat::ParseFromString (c.text, &message));
        // The same holder is read again for each case, so the second one also shows that an
        // earlier generator is replaced by Off. The name is taken over even when the type is not.
        holder (0).readFromMessage (message);
        EXPECT_EQ (holder (0).getType(), c.type);
        EXPECT_EQ (nameOf (0), message.name());
        EXPECT_EQ (holder (0).getEnableParameter().getStoredValue(), c.enable != 0);
    }

    // Written and read back through the performance, the holder keeps its settings.
    setType (0, numberGenerator);
    holder (0).getNameParameter().setValue (Value::makeText ("Dice"), ChangeType::direct);
    generator (0).getRandomParameter().setValue (Value::makeInt (1), ChangeType::direct);
    generator (0).getValueParameter().setValue (Value::makeInt (-2500), ChangeType::direct);
    ZubiProtocolMessage::Performance stored;
    performance.writeToMessage (stored);
    ASSERT_EQ (stored.modulator_size(), 1);
    EXPECT_TRUE (stored.modulator (0).has_number_generator());
    // The holder is deleted before reading, so the settings checked below must come from the
    // message.
    list().deleteChildren (0, 1, ChangeType::direct);
    performance.readFromMessage (stored);
    ASSERT_EQ (list().getNumChildren(), 1);
    EXPECT_EQ (nameOf (0), "Dice");
    EXPECT_EQ (generator (0).getValueParameter().getStoredInt(), -2500);
    EXPECT_TRUE (generator (0).getRandomParameter().getStoredValue());
}

TEST_F (ModulatorList, ActiveHoldersPayTheirCostAndComputeOnlyWhenSelected)
{
    list().createChildren (0, 1, ChangeType::direct);
    setType (0, numberGenerator);
    // A stored value of 10000 corresponds to 1.0, so 2500 is expected as 0.25 and 5000 as 0.5.
    generator (0).getValueParameter().setValue (Value::makeInt (2500), ChangeType::direct);
    ASSERT_TRUE (list().activate (channel, ledger, ticks));
    EXPECT_EQ (holder (0).getCostTracker().getAmount(), 1000);

    tick();
    // The holder is active and paid for, but no routing uses it yet, so its output stays 0 despite
    // the value set above.
    EXPECT_EQ (holder (0).getValue (channel, 0)[0], 0.0f);
    EXPECT_EQ (holder (0).getActivationState(), DelayedActivationBase::active);

    // Selecting the holder as a source is what makes it compute from the next tick on.
    auto& routing = routeFrom (311);
    tick();
    EXPECT_EQ (holder (0).getValue (channel, 0), (ModulationSource::Lanes { 0.25f, 0.25f, 0.25f, 0.25f }));

    // A secondary instance sees the value as of the start of the last tick, without companion.
    generator (0).getValueParameter().setValue (Value::makeInt (5000), ChangeType::direct);
    // This tick computes 0.5 and keeps the 0.25 it started with. The secondary instance reads the
    // kept value, the primary one the new value.
    tick();
    channel.secondary = true;
    const auto pair = holder (0).getValuePair (channel, 0);
    EXPECT_EQ (pair.value, (ModulationSource::Lanes { 0.25f, 0.25f, 0.25f, 0.25f }));
    EXPECT_EQ (pair.companion, (ModulationSource::Lanes {}));
    channel.secondary = false;
    EXPECT_EQ (holder (0).getValue (channel, 0)[3], 0.5f);

    // Disabling gives the cost back.
    holder (0).getEnableParameter().setValue (Value::makeInt (0), ChangeType::direct);
    // The cost is released at once on the change, without waiting for a tick.
    EXPECT_EQ (holder (0).getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (holder (0).getCostTracker().getState(), FixedCostAllocationTrackerBase::State::none);
    (void) routing;
}

TEST_F (ModulatorList, ARefusedCostSwitchesTheHolderOff)
{
    bool exceeded = false;
    const auto limit = ledger.getFixedSynthesisLimit();
    // Takes up all but 500 of the limit, less than the 1000 a number generator costs. The amount
    // is reserved first and then committed.
    ledger.reserveFixedSynthesisCost (limit - 500, true, exceeded);
    ledger.commitFixedSynthesisCost (limit - 500);

    list().createChildren (0, 1, ChangeType::direct);
    setType (0, numberGenerator);
    // Activation of the list reports false when a holder is refused its cost.
    EXPECT_FALSE (list().activate (channel, ledger, ticks));
    EXPECT_TRUE (holder (0).isDisabledForCost());
    EXPECT_EQ (holder (0).getCostTracker().getState(), FixedCostAllocationTrackerBase::State::none);
    // The parameter still reads on at this point, because the switch-off goes through the edit
    // queue. The flag above bridges the time until that edit is processed.
    EXPECT_TRUE (holder (0).getEnableParameter().getStoredValue());

    // The refused holder does not ask again while its switch-off is on its way.
    tick();
    EXPECT_EQ (holder (0).getActivationState(), DelayedActivationBase::inactive);
    product.getEditTransactionFifo().processAll();
    EXPECT_FALSE (holder (0).getEnableParameter().getStoredValue());

    // Switched on again once there is room, it takes its cost at the next tick.
    ledger.releaseCommittedFixedSynthesisCost (limit - 500);
    holder (0).getEnableParameter().setValue (Value::makeInt (1), ChangeType::direct);
    // Switching on clears the refusal at once, but the cost is not taken before the next tick.
    EXPECT_FALSE (holder (0).isDisabledForCost());
    tick();
    EXPECT_EQ (holder (0).getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (holder (0).getCostTracker().getState(), FixedCostAllocationTrackerBase::State::committed);
}

} // namespace CorvaneTest
