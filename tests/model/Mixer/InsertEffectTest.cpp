/*
 * Follows insert effects from stored message to running slot. Groups and racks create, name,
 * reorder and store effects; once activated on a chain, an effect takes a slot from the pool, and
 * its enable switch reserves a fixed mixer cost in the ledger. The fixture owns the pool, ledger
 * and tick counter and lends them out through MixerServices. tickOnce closes the loop: effects
 * write requests, slots process them, and the acknowledgements let pending state changes finish on
 * later ticks. A pool of two slots and a nearly full ledger are used to force waiting and refusal.
 */
#include "SoundingFixture.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/SystemCost.h"
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/BypassEffectDsp.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/InsertEffectGroup.h"
#include "Mixer/MixerCore.h"
#include "Mixer/Track.h"
#include "Mixer/TrackEffectRack.h"
#include "Mixer/WetDryLaw.h"
#include "Object/ProductContext.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
constexpr std::int32_t mixerLimit = 3280000; // processor type 2
constexpr std::int32_t testEffectCost = 1000;

struct NoPeers : SystemCost::Peers
{
};

// An effect with "Enable" that costs `testEffectCost` while enabled.
struct TestEffect : EffectBase
{
    // ServerObject is a virtual base, so the most derived class has to construct it here itself.
    explicit TestEffect (const EffectSlotConfiguration& configuration) : ServerObject ("Object"), EffectBase (configuration, false, 100, withEnable | withWetDry) {}
    void fillWetDryParams (const ModulationSourceData*, EffectBaseAudioRateParams& parameters) const override { WetDryLaw::fillFullyDry (parameters); }
};

// Costs mixer time but leaves the sound alone, since it runs the bypass DSP. With no delay words
// its slot can start fading without a clearing phase, which keeps the number of ticks in the tests
// small.
struct TestAlgorithm : EffectAlgorithmBase
{
    TestAlgorithm() : EffectAlgorithmBase (EffectTypeList::makeIdentifier (1)) {}
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect*) const override
    {
        return std::make_unique<TestEffect> (configuration);
    }
    EffectDspBase* constructDsp (void* storage) const override { return new (storage) BypassEffectDsp(); }
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override { return new (storage) BypassEffectAudioRateParams(); }
    std::int32_t getAlgorithmType() const override { return 1; }
    const char* getName() const override { return "Test Effect"; }
    std::int32_t getAudioRateParamsSize() const override { return sizeof (BypassEffectAudioRateParams); }
    std::int32_t getFixedMixerCost() const override { return testEffectCost; }
    std::int32_t getDelayMemoryWords() const override { return 0; }
};

// A parent in the live tree, so that effects added to a sounding group start at once.
struct LiveParent : ServerObject
{
    explicit LiveParent (ProductContext& context) : ServerObject ("Rack"), product (context) {}
    ProductContext* getProduct() const override { return &product; }
    bool isLive() const override { return true; }
    ProductContext& product;
};

using TestTrack = CorvaneTest::RecordingTrack;

std::string bytesOf (const Uuid& identifier) { return std::string (identifier.getBytes().begin(), identifier.getBytes().end()); }

class InsertEffectTest : public ::testing::Test
{
protected:
    InsertEffectTest()
    {
        EffectAlgorithmManager::getInstance().registerAlgorithm (std::make_unique<TestAlgorithm>(), false);
        context.getSynchronousCallQueue().shutdown();
        // The services refer to fixture members, so whatever is activated with them has to be
        // deactivated while the fixture still exists.
        services.ledger = &ledger;
        services.tickCounter = &ticks;
        services.effectSlots = &pool;
        services.timers = &timers;
    }
    ~InsertEffectTest() override
    {
        // The limits are static, so a test that changed them has to hand back the defaults before
        // the next one runs.
        SynthLimits::setConfiguration ({});
        DeletedAtShutdown::deleteAll();
    }

    static void setRackLimit (std::int32_t perRack)
    {
        SynthLimits::Configuration limits;
        limits.maxNumInsertEffectsPerRack = perRack;
        SynthLimits::setConfiguration (limits);
    }
    // An effect of the test algorithm, enabled.
    static void makeTestEffect (DynamicInsertEffect& effect) { effect.getTypeParameter().setValue (Value::makeInt (1), 2); }
    // One engine tick: the effects write their slots and requests, then the mixer runs their slots.
    void tickOnce (InsertEffectGroup& group)
    {
        // The counter moves first, then tickEffects fills the array with slot numbers, with 255
        // where an entry has no slot. Only after that do the slots run, so they react to requests
        // written in the same tick, while the effects see the slots' answer on the next.
        ++ticks;
        group.tickEffects (nullptr, slots, MixerChainRequest::numInsertSlots);
        AudioBlock in {}, out {};
        for (const auto slot : slots)
            if (slot != 255)
                pool.getSlot (slot).processSlot (mixer, pool.getRequest (slot), in, out);
    }
    // Commits everything but the given room. With a room of 999, 3279001 of the 3280000 units are
    // taken and one effect of 1000 no longer fits.
    void fillLedger (std::int32_t room)
    {
        bool exceeded = false;
        ledger.reserveFixedMixerCost (mixerLimit - room, true, exceeded);
        ledger.commitFixedMixerCost (mixerLimit - room);
    }

    ProductContext context;
    // Members are destroyed in reverse order, so the ledger and the mixer go before the peers,
    // table and pool they were constructed with.
    NoPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    EffectSlotManager pool { 1 }; // two slots
    MixerSlotTable table;
    MixerCore mixer { table, pool };
    SharedTimerThreadManager timers;
    MixerServices services;
    std::uint8_t slots[MixerChainRequest::numInsertSlots] = {};
};

TEST_F (InsertEffectTest, ANewEffectIsNamedAfterItsPositionAndStoresOffWithoutData)
{
    InsertEffectGroup group (&context, 1, true, nullptr);
    ASSERT_EQ (group.createChildren (0, 3, 2), 3);

    auto& effect = *group.getEffect (2);
    // The object name is the zero-based position, while the default display name counts from one.
    EXPECT_STREQ (effect.getName(), "2");
    EXPECT_EQ (effect.getNameParameter().getStoredValue(), "Effect 3");
    EXPECT_EQ (effect.getTypeParameter().getTextForValue (effect.getTypeParameter().getValue()), "Off");

    ZubiProtocolMessage::Effect message;
    effect.writeToMessage (message);
    EXPECT_EQ (message.name(), "Effect 3");
    EXPECT_EQ (message.type_uuid(), bytesOf (EffectAlgorithmManager::getInstance().getIdentifierOf (0)));
    EXPECT_TRUE (message.data().empty());
}

TEST_F (InsertEffectTest, AnUnknownStoredTypeShowsOffAndIsWrittenBackUntilTheTypeChanges)
{
    InsertEffectGroup group (&context, 1, true, nullptr);
    group.createChildren (0, 1, 2);
    auto& effect = *group.getEffect (0);

    ZubiProtocolMessage::Effect stored;
    stored.set_name ("Shimmer");
    // No algorithm of type 77 is registered, so the type parameter falls back to 0 while the
    // stored identifier and data are kept aside.
    stored.set_type_uuid (bytesOf (EffectTypeList::makeIdentifier (77)));
    stored.set_data (std::string ("\x0a\x02\x08\x01", 4));
    effect.readFromMessage (stored);
    EXPECT_EQ (effect.getType(), 0);
    EXPECT_EQ (effect.getNameParameter().getStoredValue(), "Shimmer");

    ZubiProtocolMessage::Effect written;
    effect.writeToMessage (written);
    EXPECT_EQ (written.SerializeAsString(), stored.SerializeAsString()) << "nothing stored is lost";

    // Once the user picks a type, the instrument's own algorithm is what is stored.
    effect.getTypeParameter().setValue (Value::makeInt (1), 0);
    // The type already read as 0, so only the detour over 1 makes returning to 0 a real change,
    // and that change drops the kept identifier and data.
    effect.getTypeParameter().setValue (Value::makeInt (0), 0);
    written.Clear();
    effect.writeToMessage (written);
    EXPECT_EQ (written.type_uuid(), bytesOf (EffectAlgorithmManager::getInstance().getIdentifierOf (0)));
    EXPECT_TRUE (written.data().empty());
}

TEST_F (InsertEffectTest, AnEffectStoredBeforeTypeUuidsKeepsItsAlgorithmAndDataAndIsWrittenInTheCurrentForm)
{
    InsertEffectGroup group (&context, 1, true, nullptr);
    group.createChildren (0, 1, 2);

    // The older form: the name, then the algorithm's data in the field that names the algorithm.
    const auto legacy = [] (std::uint8_t field, const std::string& bytes)
    {
        std::string wire = std::string ("\x0a\x03Old", 5);
        // The field key is (field << 3) | 2, a length-delimited entry, and needs two varint bytes
        // for fields from 16 up: the seven low bits with the continuation bit set, then the rest.
        // Field 24 gives 194, written c2 01; field 97 gives 778, written 8a 06.
        wire += static_cast<char> ((((field << 3) | 2) & 0x7f) | 0x80);
        wire += static_cast<char> (field >> 4);
        // One length byte is enough for data below 128 bytes.
        wire += static_cast<char> (bytes.size());
        wire += bytes;
        ZubiProtocolMessage::Effect message;
        EXPECT_TRUE (message.ParseFromString (wire));
        return message;
    };

    auto& effect = *group.getEffect (0);
    // The data is empty; the mere presence of the field names the algorithm.
    effect.readFromMessage (legacy (24, "")); // field 24: algorithm type 1
    EXPECT_EQ (effect.getType(), 1);
    EXPECT_EQ (effect.getNameParameter().getStoredValue(), "Old");

    ZubiProtocolMessage::Effect written;
    effect.writeToMessage (written);
    EXPECT_EQ (written.name(), "Old");
    EXPECT_EQ (written.type_uuid(), bytesOf (EffectTypeList::makeIdentifier (1)));
    // The legacy field must not be carried along next to the new identifier, or the effect would
    // be described twice.
    EXPECT_EQ (written.GetReflection()->GetUnknownFields (written).field_count(), 0);

    // An algorithm this instrument lacks (field 97: type 12) is kept, under its identifier.
    effect.readFromMessage (legacy (97, "\x08\x01"));
    // The same effect object is read again, so its former type 1 has to give way.
    EXPECT_EQ (effect.getType(), 0);
    written.Clear();
    effect.writeToMessage (written);
    EXPECT_EQ (written.type_uuid(), bytesOf (EffectTypeList::makeIdentifier (12)));
    EXPECT_EQ (written.data(), "\x08\x01");

    // Neither identifier nor legacy field: Off, without data.
    ZubiProtocolMessage::Effect empty;
    empty.set_name ("Plain");
    effect.readFromMessage (empty);
    EXPECT_EQ (effect.getType(), 0);
    written.Clear();
    effect.writeToMessage (written);
    EXPECT_EQ (written.type_uuid(), bytesOf (EffectAlgorithmManager::getInstance().getIdentifierOf (0)));
    EXPECT_TRUE (written.data().empty());
}

TEST_F (InsertEffectTest, TheGroupKeepsPositionsAndDefaultNamesAfterEveryChange)
{
    setRackLimit (4);
    InsertEffectGroup group (&context, 1, true, nullptr);
    group.createChildren (0, 3, 2);
    // A name that is not the default has to travel with its effect, while default names are
    // rewritten to match the position.
    group.getEffect (2)->getNameParameter().setValue (Value::makeText ("Mine"), 0);

    const auto expect = [&group] (const std::vector<std::string>& names)
    {
        // A wrong count returns from the lambda here, before names could be indexed out of range.
        ASSERT_EQ (group.getNumChildren(), static_cast<std::int32_t> (names.size()));
        for (std::int32_t i = 0; i < group.getNumChildren(); ++i)
        {
            EXPECT_EQ (group.getEffect (i)->getIndex(), i);
            EXPECT_EQ (std::string (group.getEffect (i)->getName()), std::to_string (i));
            EXPECT_EQ (group.getEffect (i)->getNameParameter().getStoredValue(), names[static_cast<std::size_t> (i)]) << "at " << i;
        }
    };

    // Inserting at index 1 shifts the old Effect 2 to position 2, where it becomes Effect 3, and
    // Mine to position 3.
    group.createChildren (1, 1, 2);
    expect ({ "Effect 1", "Effect 2", "Effect 3", "Mine" });
    group.deleteChildren (0, 1, 2);
    expect ({ "Effect 1", "Effect 2", "Mine" });
    // Reversed: the first effect moves last, and its default name with it.
    group.rearrangeChildren ({ 2, 1, 0 });
    expect ({ "Mine", "Effect 2", "Effect 3" });
}

TEST_F (InsertEffectTest, CreationStopsAtThePerRackLimit)
{
    setRackLimit (4);
    InsertEffectGroup group (&context, 1, true, nullptr);
    EXPECT_EQ (group.createChildren (0, 3, 2), 3);
    EXPECT_EQ (group.createChildren (3, 2, 2), 1) << "three effects and a limit of 4: asking for two creates one";
    EXPECT_EQ (group.createChildren (4, 1, 2), 0);
}

TEST_F (InsertEffectTest, SoundingEffectsTakeSlotsAndCostsAndFillTheirEntries)
{
    setRackLimit (4);
    LiveParent parent (context);
    InsertEffectGroup group (&context, 1, true, nullptr);
    // The group needs the live parent for the effect created later in this test to start without a
    // second activateOnChain.
    parent.addChild (&group);
    group.createChildren (0, 2, 2);
    makeTestEffect (*group.getEffect (1));

    group.activateOnChain (1, services);
    EXPECT_EQ (group.getChainIndex(), 1);
    tickOnce (group);
    // Entry i holds the slot of effect i. Effect 0 takes a slot as well although it is Off; only
    // the enabled effect adds cost.
    EXPECT_EQ ((std::vector<int> (slots, slots + 4)), (std::vector<int> { 0, 1, 255, 255 }));
    EXPECT_EQ (pool.getRequest (1).chainByte, 1);
    EXPECT_TRUE (pool.getRequest (1).enabled) << "the enabled test effect holds its cost";
    EXPECT_FALSE (pool.getRequest (0).enabled) << "Off is never enabled";
    EXPECT_EQ (group.sumHeldCosts()[2], testEffectCost);
    EXPECT_EQ (ledger.getFixedMixerCommitted(), testEffectCost);
    EXPECT_EQ (group.countEffectSlotsHeld(), 2);

    // An effect added to the sounding group starts at once; the pool of two is full.
    group.createChildren (2, 1, 2);
    tickOnce (group);
    EXPECT_EQ (slots[2], 255);
    EXPECT_EQ (group.getEffect (2)->getActivationState(), DelayedActivationBase::pendingActivation);

    // Until a slot is freed, it is retried every tick.
    for (int i = 0; i < 4; ++i)
    {
        tickOnce (group);
        EXPECT_EQ (slots[2], 255);
    }
    // Removing effect 0 frees slot 0. The former effect 1 moves to position 0 and keeps slot 1,
    // and the waiting effect, now at position 1, gets slot 0, hence { 1, 0, 255 }.
    group.deleteChildren (0, 1, 2);
    tickOnce (group);
    EXPECT_EQ ((std::vector<int> (slots, slots + 3)), (std::vector<int> { 1, 0, 255 }));

    group.deactivateAll();
    parent.removeChildren (0, 1, false);
    EXPECT_EQ (group.getChainIndex(), -1);
    EXPECT_EQ (pool.getNumUsed(), 0);
    EXPECT_EQ (pool.slotsReserved, 0);
    EXPECT_EQ (ledger.getFixedMixerCommitted() + ledger.getFixedMixerReserved(), 0);
    EXPECT_EQ (pool.getRequest (0).chainByte, 255);
}

TEST_F (InsertEffectTest, EnableOffFadesTheSlotOutBeforeTheCostGoes)
{
    InsertEffectGroup group (&context, 1, true, nullptr);
    group.createChildren (0, 1, 2);
    auto& effect = *group.getEffect (0);
    makeTestEffect (effect);
    group.activateOnChain (0, services);
    tickOnce (group);
    ASSERT_EQ (effect.getEnablement().getActivationState(), DelayedActivationBase::active);

    effect.getTypedObject()->getEnableParameter().setValue (Value::makeInt (0), 0);
    EXPECT_EQ (effect.getEnablement().getActivationState(), DelayedActivationBase::pendingDeactivation);
    tickOnce (group);
    EXPECT_FALSE (pool.getRequest (0).enabled);
    EXPECT_EQ (effect.getCostUsage()[2], testEffectCost) << "held while the slot fades";

    // The slot has to fade to Off and acknowledge the change before the cost is returned, which
    // takes some ticks; the bound of 200 keeps a stuck fade from looping forever.
    for (int i = 0; i < 200 && effect.getCostUsage()[2] != 0; ++i)
        tickOnce (group);
    EXPECT_EQ (effect.getCostUsage()[2], 0);
    EXPECT_EQ (pool.getSlot (0).getState(), EffectSlotContext::Off);

    // Enable on again reserves at once.
    effect.getTypedObject()->getEnableParameter().setValue (Value::makeInt (1), 0);
    EXPECT_EQ (effect.getCostUsage()[2], testEffectCost);
    group.deactivateAll();
}

TEST_F (InsertEffectTest, EnableOffWhileTheCostWaitsDeactivatesOnceActive)
{
    InsertEffectGroup group (&context, 1, true, nullptr);
    group.createChildren (0, 1, 2);
    auto& effect = *group.getEffect (0);
    makeTestEffect (effect);
    // Room for the cost only once releasing costs come back: the reservation waits.
    fillLedger (testEffectCost - 1);
    // The ledger is one unit short of the effect's 1000. Announcing 1000 as releasing turns a
    // refusal into a wait, so the enablement stays pending.
    ledger.addReleasingCosts ({ 0, 0, testEffectCost });
    group.activateOnChain (0, services);
    ASSERT_EQ (effect.getEnablement().getActivationState(), DelayedActivationBase::pendingActivation);

    // Switching off does not cancel the reservation that is under way; the state stays
    // pendingActivation until the cost arrives, and only then is it wound down.
    effect.getTypedObject()->getEnableParameter().setValue (Value::makeInt (0), 0);
    EXPECT_EQ (effect.getEnablement().getActivationState(), DelayedActivationBase::pendingActivation);
    // Room grows from 999 to 1999, enough for the waiting cost. The ticks then carry the
    // enablement through activation and on to inactive.
    ledger.releaseCommittedFixedMixerCost (testEffectCost);
    for (int i = 0; i < 4; ++i)
        tickOnce (group);
    EXPECT_EQ (effect.getEnablement().getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (effect.getCostUsage()[2], 0);
    group.deactivateAll();
}

TEST_F (InsertEffectTest, ARefusedCostDisablesTheOwningTrackOrTheEffectItself)
{
    // There is no room and nothing announced as releasing, so a reservation is refused instead of
    // waiting.
    fillLedger (0);

    TestTrack track;
    InsertEffectGroup trackRack (&context, 1, true, &track);
    trackRack.createChildren (0, 1, 2);
    makeTestEffect (*trackRack.getEffect (0));
    trackRack.activateOnChain (0, services);
    EXPECT_FALSE (track.enabled);
    EXPECT_EQ (track.reasons, std::vector<std::string> { "Insufficient Fixed Cost For Insert Effect" });
    // With an owning track the refusal lands on the track, and the effect's own switch stays on.
    EXPECT_EQ (trackRack.getEffect (0)->getTypedObject()->getEnableParameter().getStoredInt(), 1);
    trackRack.deactivateAll();

    InsertEffectGroup outputRack (&context, 3, false, nullptr);
    outputRack.createChildren (0, 1, 2);
    makeTestEffect (*outputRack.getEffect (0));
    outputRack.activateOnChain (0, services);
    // Without a track the effect's own switch is turned off, through a queued edit that takes hold
    // once the queue is processed.
    context.getEditTransactionFifo().processAll();
    EXPECT_EQ (outputRack.getEffect (0)->getTypedObject()->getEnableParameter().getStoredInt(), 0);
    outputRack.deactivateAll();
}

TEST_F (InsertEffectTest, ARackHoldsItsEffectsAndEQAndStoresThem)
{
    TestTrack track;
    TrackEffectRack rack (&context, "Effect Rack", &track, nullptr);
    ASSERT_EQ (rack.getNumChildren(), 2);
    EXPECT_STREQ (rack.getChild (0)->getName(), "Insert Effects");
    EXPECT_STREQ (rack.getChild (1)->getName(), "EQ");
    EXPECT_EQ (rack.getHeldCosts(), (std::array<std::int32_t, 3> { 0, 0, 0 }));

    // Writing two effects over three entries reuses the first two and leaves the third.
    rack.getEffects().createChildren (0, 2, 2);
    makeTestEffect (*rack.getEffects().getEffect (1));
    ZubiProtocolMessage::TrackEffectRack message;
    for (int i = 0; i < 3; ++i)
        message.add_effect()->set_name ("old " + std::to_string (i));
    rack.writeToMessage (message);
    ASSERT_EQ (message.effect_size(), 3);
    EXPECT_EQ (message.effect (1).name(), "Effect 2");
    EXPECT_EQ (message.effect (2).name(), "old 2");
    EXPECT_TRUE (message.has_eq());

    TrackEffectRack copy (&context, "Effect Rack", &track, nullptr);
    // Starting with one effect shows that reading adjusts the count to the message, here up to
    // three.
    copy.getEffects().createChildren (0, 1, 2);
    copy.readFromMessage (message);
    ASSERT_EQ (copy.getEffects().getNumChildren(), 3);
    EXPECT_EQ (copy.getEffects().getEffect (1)->getType(), 1);
    EXPECT_EQ (copy.getEffects().getEffect (2)->getNameParameter().getStoredValue(), "old 2");

    // An empty message stands for zero effects, so reading it removes the three.
    copy.readFromMessage ({});
    EXPECT_EQ (copy.getEffects().getNumChildren(), 0);
}

TEST_F (InsertEffectTest, AnAttachedRackWritesItsSlotsAndEQIntoTheMixerSlot)
{
    TestTrack track;
    TrackEffectRack rack (&context, "Effect Rack", &track, nullptr);
    rack.getEffects().createChildren (0, 1, 2);
    makeTestEffect (*rack.getEffects().getEffect (0));
    rack.getEQ().getEnable().setValue (Value::makeInt (1), 2);

    MixerChannelRequest record;
    rack.attachSoundingData (0, services);
    // processTick is called directly here instead of tickOnce, so the counter has to be advanced
    // by hand.
    ++ticks;
    rack.processTick (nullptr, record, mixer.getChannelState (0).eq);
    EXPECT_EQ (record.chain.insertSlots[0], 0);
    // The unused entry is 255, not 0, since 0 is a valid slot number.
    EXPECT_EQ (record.chain.insertSlots[1], 255);
    EXPECT_EQ (record.chain.eqPosition, 0) << "the EQ runs before the inserts";
    EXPECT_EQ (record.chain.eq.enabled, 1);
    // The effect and the EQ are charged to the same third entry, so their costs add up.
    EXPECT_EQ (rack.getHeldCosts(), (std::array<std::int32_t, 3> { 0, 0, testEffectCost + ThreeBandEQ::fixedMixerCost }));

    rack.detachSoundingData();
    EXPECT_EQ (rack.getEffects().getChainIndex(), -1);
    EXPECT_EQ (rack.getEffects().countEffectSlotsHeld(), 0);
    EXPECT_EQ (rack.getHeldCosts(), (std::array<std::int32_t, 3> { 0, 0, 0 }));
}
} // namespace
