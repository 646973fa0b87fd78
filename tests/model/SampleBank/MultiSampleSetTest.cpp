// Multisample sets: zones resolve their multisample through the root's bank manager, offer the
// start offsets it has, hold its start caches while active, and survive a save and load.
#include "SampleBankBuilder.h"
#include "WaitFor.h"

#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleSet.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "SampleBank/SampleUsageTracker.h"
#include "SampleBank/WaveSequenceVelocityZone.h"
#include "Sequencing/VeskLane.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
// The values double as positions in the multiSamples list that SetUp writes: oneStart is 0 and
// names "One", stereo is 5 and names "Stereo". multiSampleUuid() builds an identity from that
// position, so the two lists must keep the same order.
enum : std::uint32_t
{
    oneStart,
    twoStarts,
    fourStarts,
    eightStarts,
    reversed,
    stereo
};

/** A root whose sound database holds the rows the test gives it. */
class RootWithRows : public Context
{
public:
    // tearDown() runs here while the object is still a RootWithRows: the rows and the override of
    // readSoundRecord() are still in force. In the base destructor both would already be gone.
    ~RootWithRows() override { tearDown(); }

    // Rows set by a test win over the database; any other id goes on to the base. In the
    // sound-library test rows stays empty, so every lookup that arrives here falls through.
    bool readSoundRecord (std::int64_t rowId, std::int32_t& dataType, Uuid& uuid, std::string& name) override
    {
        const auto row = rows.find (rowId);
        if (row == rows.end())
            return Context::readSoundRecord (rowId, dataType, uuid, name);
        // The order of the tie has to match the tuple in rows: data type, UUID, name. The outputs
        // are written only for a row that was found.
        std::tie (dataType, uuid, name) = row->second;
        return true;
    }

    std::map<std::int64_t, std::tuple<std::int32_t, Uuid, std::string>> rows;
};

// The 5 has to equal bank.index in SetUp, and 0 and 5 are also the arguments the reload tests give
// loadSampleBank(). An identity built with another bank number, such as 9, resolves to nothing
// here.
Uuid multiSampleUuid (std::uint32_t index)
{
    return ReservedUuid (0, ReservedUuid::multiSample, 5, index).toUuid();
}

/** A root on a data folder with one bank: multisamples with 1, 2, 4 and 8 extra start points
    over a forward mono sample with a start cache, one over a reverse sample, one over a stereo
    sample; a set below the root with one multisample zone. */
class MultiSampleSetTest : public ::testing::Test
{
protected:
    // The order matters: the file system gets its folder, the bank is written into it, the root is
    // built and finds the bank, and only then does a set join the root's server.
    void SetUp() override
    {
        EXPECT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));
        BankBuilder bank;
        bank.index = 5;
        Sample forward;
        // Of the three samples only this one is given a start cache. forwardCache() fetches it
        // through getSample (0), so it has to stay first in bank.samples.
        forward.source.caches = { { 0, 0, 99 } };
        forward.additionalStarts = { 10, 20, 30, 40, 50, 60 };
        Sample backward;
        backward.reverse = true;
        Sample twoChannels;
        twoChannels.source.channels = 2;
        // KeyZone { 1 } and KeyZone { 2 } below point into this list, which is what makes
        // "Reverse" play the backward sample and "Stereo" the two-channel one.
        bank.samples = { forward, backward, twoChannels };
        bank.multiSamples = { { "One", { KeyZone {} }, 1 },      { "Two", { KeyZone {} }, 2 },
                              { "Four", { KeyZone {} }, 4 },     { "Eight", { KeyZone {} }, 8 },
                              { "Reverse", { KeyZone { 1 } }, 2 }, { "Stereo", { KeyZone { 2 } }, 0 } };
        bank.write (FileSystem::getInstance()->getCollectionsPath());

        root = std::make_unique<RootWithRows>();
        // No load call is made: the manager holds the bank as soon as the root exists. That is why
        // the files must be written first.
        ASSERT_EQ (root->getSampleBankManager()->getKeys().size(), 1u);
        set = std::make_unique<MultiSampleSet> ("MultiSample Set");
        root->getServer().addChild (set.get());
        // A new slot starts out with a multisample zone, which zone() relies on when it casts.
        set->getZones().createChildren (0, 1, ChangeType::direct);
    }

    // The server was given only a raw pointer to the set, which the fixture owns. The set
    // therefore goes first, while the tree it hangs in still exists.
    void TearDown() override
    {
        set.reset();
        root.reset();
    }

    // Only for slots that hold a multisample zone: the cast to a reference throws std::bad_cast
    // for a wave sequence zone.
    MultiSampleSetVelocityZone& zone (std::int32_t index = 0) { return dynamic_cast<MultiSampleSetVelocityZone&> (*set->getZone (index)); }

    // Goes through the parameter, so the zone looks its multisample up again before the call
    // returns. The tests read getMultiSample() straight afterwards.
    void choose (std::uint32_t multiSample, std::int32_t index = 0)
    {
        zone (index).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (multiSample)), ChangeType::direct);
    }

    // Any multisample UUID of the bank finds the bank, so position 0 will do. The lookup is made
    // afresh on each call: after a reload it returns the new bank's cache, and a test that still
    // needs the old one must keep the pointer itself.
    SampleStartCache* forwardCache()
    {
        auto* bank = root->getSampleBankManager()->findSampleBank (multiSampleUuid (0));
        return bank->getSample (0)->getDataSource()->findStartCache (0, false);
    }

    // Declared first and so destroyed last, after the root and the set that use the files in it.
    TemporaryFolder folder;
    std::unique_ptr<RootWithRows> root;
    std::unique_ptr<MultiSampleSet> set;
};
} // namespace

// Takes one zone from unresolved to resolved and back. To accept a velocity it needs a multisample
// that was found, a Level above 0 and a velocity inside its range; each condition is broken in
// turn while the others hold.
TEST_F (MultiSampleSetTest, AZoneResolvesItsMultisampleAndPlaysOnlyWhenItCan)
{
    auto& z = zone();
    EXPECT_STREQ (set->getZones().getChild (0)->getName(), "0");
    EXPECT_EQ (z.getMultiSampleParameter().getTextForValue (z.getMultiSampleParameter().getValue()), "(Missing multisample)");
    EXPECT_FALSE (z.acceptsVelocity (64)); // unresolved

    choose (oneStart);
    ASSERT_NE (z.getMultiSample(), nullptr);
    EXPECT_EQ (z.getMultiSample()->getName(), "One");
    EXPECT_EQ (z.getMultiSampleParameter().getTextForValue (z.getMultiSampleParameter().getValue()), "One");
    EXPECT_EQ (set->findZoneForVelocity (64), &z);

    // Bottom 1, top 127, no fades: every velocity plays at Level / 100.
    z.getLevel().setValue (Value::makeInt (50), ChangeType::direct);
    for (std::int32_t velocity : { 1, 64, 127 })
    {
        EXPECT_TRUE (z.acceptsVelocity (velocity)) << velocity;
        EXPECT_FLOAT_EQ (z.getGain (velocity), 0.5f) << velocity;
    }

    z.getLevel().setValue (Value::makeInt (0), ChangeType::direct);
    // A Level of 0 makes the zone refuse every velocity instead of accepting it with a gain of 0.
    for (std::int32_t velocity = 1; velocity <= 127; ++velocity)
        ASSERT_FALSE (z.acceptsVelocity (velocity)) << velocity;

    // Level goes back up first, otherwise velocity 39 would be refused because of the Level and
    // not because of the range. The lower bound is inclusive: with 40 as minimum, 39 is out and 40
    // is in.
    z.getLevel().setValue (Value::makeInt (100), ChangeType::direct);
    z.getVelocityZone().getMin().setValue (Value::makeInt (40), ChangeType::direct);
    EXPECT_FALSE (z.acceptsVelocity (39));
    EXPECT_TRUE (z.acceptsVelocity (40));

    // A UUID that no loaded bank holds leaves the zone unresolved.
    z.getMultiSampleParameter().setValue (Value::makeUuid (ReservedUuid (0, ReservedUuid::multiSample, 9, 0).toUuid()), ChangeType::direct);
    EXPECT_EQ (z.getMultiSample(), nullptr);
    EXPECT_FALSE (z.acceptsVelocity (64));
    EXPECT_EQ (z.getMultiSampleParameter().getTextForValue (z.getMultiSampleParameter().getValue()), "(Missing multisample)");
}

TEST_F (MultiSampleSetTest, StartOffsetsFollowTheMultisampleStartPoints)
{
    struct Case
    {
        std::uint32_t multiSample;
        std::vector<std::int32_t> valid;
        std::vector<std::string> texts; // of the valid values
    };
    // A value and its text are not the same number: the text counts the position among the values
    // on offer. With two start points 7 reads "1st" and 8 reads "2nd"; with eight, 7 reads "7th";
    // with one, 8 alone is left and reads "1st".
    const Case cases[] = {
        { oneStart, { 0, 8 }, { "Off", "1st" } },
        { twoStarts, { 0, 7, 8 }, { "Off", "1st", "2nd" } },
        { fourStarts, { 0, 1, 2, 7, 8 }, { "Off", "1st", "2nd", "3rd", "4th" } },
        { eightStarts, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { "Off", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th" } },
    };
    auto& offset = zone().getStartOffsetParameter();
    for (const auto& c : cases)
    {
        choose (c.multiSample);
        std::vector<Value> values;
        // Asked again for each multisample, since the same descriptor answers with a different
        // list after every choose().
        ASSERT_TRUE (offset.getParameterDescriptor()->getValidValues (values));
        std::vector<std::int32_t> valid;
        std::vector<std::string> texts;
        for (const auto& v : values)
        {
            valid.push_back (v.getInt());
            texts.push_back (offset.getTextForValue (v));
        }
        EXPECT_EQ (valid, c.valid) << c.multiSample;
        EXPECT_EQ (texts, c.texts) << c.multiSample;
        EXPECT_TRUE (offset.isEnabled());
    }

    // An offset the next multisample does not offer falls back to "Off".
    choose (eightStarts);
    // Four start points offer 0, 1, 2, 7 and 8. The 5 set here is not among them and drops to 0,
    // while the alternate offset of 8 is and stays. Each offset is judged by its own value.
    offset.setValue (Value::makeInt (5), ChangeType::direct);
    zone().getAlternateStartOffsetParameter().setValue (Value::makeInt (8), ChangeType::direct);
    choose (fourStarts);
    EXPECT_EQ (offset.getValue().getInt(), 0);
    EXPECT_EQ (zone().getAlternateStartOffset(), 8);

    // Reverse one-shot disables both offsets; a stereo sample offers the channel choice.
    zone().getReverseOneShotParameter().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_FALSE (offset.isEnabled());
    EXPECT_FALSE (zone().getAlternateStartOffsetParameter().isEnabled());
    EXPECT_FALSE (zone().acceptsVelocity (64));
    EXPECT_FALSE (zone().getChannelSelectParameter().isEnabled());
    // Switched off again before the stereo case, so that the disabled offset there can only come
    // from the multisample having no start points.
    zone().getReverseOneShotParameter().setValue (Value::makeInt (0), ChangeType::direct);
    choose (stereo);
    EXPECT_TRUE (zone().getChannelSelectParameter().isEnabled());
    EXPECT_TRUE (zone().playsBothChannels());
    EXPECT_FALSE (offset.isEnabled()); // N = 0

    // A reverse sample is reported and not played forward.
    choose (reversed);
    EXPECT_TRUE (zone().hasReverseSample());
    EXPECT_FALSE (zone().acceptsVelocity (64));
    EXPECT_FALSE (offset.isEnabled()); // no forward sample
}

// No live patch stands above the fixture's set, so nothing takes caches unasked and the test has
// to call activate() itself. It compares two counts: the zone's activations and the users of the
// cache.
TEST_F (MultiSampleSetTest, ActiveZonesHoldTheStartCachesOfTheirChoice)
{
    choose (eightStarts);
    auto& z = zone();
    EXPECT_TRUE (z.needsStartCaches());
    EXPECT_TRUE (set->hasStreamedZones());
    auto* cache = forwardCache();
    ASSERT_NE (cache, nullptr);

    z.activate (nullptr, false);
    EXPECT_EQ (z.getActivationCount(), 1);
    EXPECT_EQ (cache->getUseCount(), 1);

    // A change of the choice gives the old caches back first.
    z.getStartOffsetParameter().setValue (Value::makeInt (3), ChangeType::direct);
    // The count stays at 0 because nothing live is there to take the caches again. Under a live
    // patch the same change ends with the new caches held, as
    // AZoneOfALivePatchTakesItsStartCachesForThePatchTracker shows.
    EXPECT_EQ (z.getActivationCount(), 0);
    EXPECT_EQ (cache->getUseCount(), 0);

    z.activate (nullptr, false);
    z.deactivate();
    // One activate() against two deactivate() calls: the second must not lower the cache's use
    // count either, or it would give back a hold that belongs to another user.
    z.deactivate(); // never below zero
    EXPECT_EQ (z.getActivationCount(), 0);
    EXPECT_EQ (cache->getUseCount(), 0);
}

TEST_F (MultiSampleSetTest, TheSetActivatesTheZonesThatNeedStartCaches)
{
    // A set built away from the root cannot resolve its zone; forced activation below the root
    // resolves every zone again, unforced activation then takes the caches.
    MultiSampleSet detached ("Detached");
    // Two zones are made but only the first gets a multisample; the second stays unresolved
    // throughout.
    detached.getZones().createChildren (0, 2, ChangeType::direct);
    auto& z = dynamic_cast<MultiSampleSetVelocityZone&> (*detached.getZone (0));
    z.getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    root->getServer().addChild (&detached);
    // Joining the tree does not start a lookup. The UUID is stored, but the zone stays unresolved
    // until something makes it resolve again.
    EXPECT_EQ (z.getMultiSample(), nullptr);
    EXPECT_FALSE (detached.hasStreamedZones());

    detached.activate (nullptr);
    detached.deactivate();
    EXPECT_EQ (z.getMultiSample(), nullptr); // neither reaches a zone while no zone streams

    // The plain calls above skip the set because an unresolved zone does not report that it
    // streams. Forcing breaks that circle: the zone resolves first, and the plain activate()
    // further down then finds a streaming zone and takes its cache.
    detached.activate (nullptr, true);
    ASSERT_NE (z.getMultiSample(), nullptr);
    EXPECT_TRUE (detached.hasStreamedZones());
    EXPECT_EQ (z.getActivationCount(), 0); // not live: resolving takes no caches

    auto* cache = forwardCache();
    detached.activate (nullptr);
    EXPECT_EQ (z.getActivationCount(), 1);
    EXPECT_EQ (cache->getUseCount(), 1);
    detached.deactivate();
    EXPECT_EQ (z.getActivationCount(), 0);
    EXPECT_EQ (cache->getUseCount(), 0);
    // The set is a local object, so it leaves the server before it goes out of scope.
    root->getServer().removeChildren (root->getServer().indexOfChild (&detached), 1, false);
}

TEST_F (MultiSampleSetTest, SetsAndZonesSurviveASaveAndLoad)
{
    set->getNameParameter().setValue (Value::makeText ("Pads"), ChangeType::direct);
    set->getZones().createChildren (1, 1, ChangeType::direct);
    choose (eightStarts, 0);
    zone (0).getStartOffsetParameter().setValue (Value::makeInt (3), ChangeType::direct);
    zone (0).getLevel().setValue (Value::makeInt (70), ChangeType::direct);
    set->getZones().getSlot (1)->getTypeParameter().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_EQ (std::string (set->getZones().getSlot (1)->getNameParameter().getValue().getTextView()), "Wave Sequence Zone ");

    std::string bytes;
    ASSERT_TRUE (set->writeToBuffer (bytes));
    ZubiProtocolMessage::MultiSampleSet message;
    ASSERT_TRUE (message.ParseFromString (bytes));
    // The message does not hold the parameter's own value: offset 3 is written as 12 and turned
    // back into 3 on reading.
    EXPECT_EQ (message.velocity_zone (0).sample_start_offset(), 12); // the third additional offset
    EXPECT_TRUE (message.velocity_zone (1).has_wave_sequencer());

    MultiSampleSet copy ("Copy");
    // The copy joins the server before it reads. Away from the root its zone could not find
    // "Eight".
    root->getServer().addChild (&copy);
    ASSERT_TRUE (copy.readFromBuffer (bytes));
    EXPECT_EQ (std::string (copy.getNameParameter().getValue().getTextView()), "Pads");
    ASSERT_EQ (copy.getNumZones(), 2);
    auto& read = dynamic_cast<MultiSampleSetVelocityZone&> (*copy.getZone (0));
    EXPECT_EQ (read.getMultiSample()->getName(), "Eight");
    EXPECT_EQ (read.getStartOffset(), 3);
    EXPECT_EQ (read.getLevel().getStoredInt(), 70);
    EXPECT_NE (dynamic_cast<WaveSequenceVelocityZone*> (copy.getZone (1)), nullptr);

    // Stored numbers that name no start offset read as "Off"; fewer stored zones shrink the list.
    for (std::int32_t stored : { 3, 9, 16, 12 })
    {
        ZubiProtocolMessage::MultiSampleSet one;
        *one.add_velocity_zone() = message.velocity_zone (0);
        // Only this number differs between the passes. The copy starts with offset 3, so the
        // stored 3, which names no offset in a message, has to reset it to 0; the 12 at the end
        // has to bring 3 back.
        one.mutable_velocity_zone (0)->set_sample_start_offset (stored);
        ASSERT_TRUE (copy.readFromBuffer (one.SerializeAsString()));
        EXPECT_EQ (copy.getNumZones(), 1);
        EXPECT_EQ (dynamic_cast<MultiSampleSetVelocityZone&> (*copy.getZone (0)).getStartOffset(), stored == 12 ? 3 : 0) << stored;
    }
}

TEST_F (MultiSampleSetTest, AMultisampleRowBecomesASetOfOneZone)
{
    root->rows[7] = { MultiSampleSet::dataTypeMultiSample, multiSampleUuid (twoStarts), "Two Row" };
    root->rows[8] = { MultiSampleSet::dataTypeSample, multiSampleUuid (oneStart), "A Sample" };
    root->rows[9] = { 42, multiSampleUuid (oneStart), "Other" };
    // Three zones, so that an ignored row (still three) can be told from a loaded one (one left).
    set->getZones().createChildren (1, 2, ChangeType::direct);

    EXPECT_FALSE (set->copyFromDatabase (8, false));
    // True does not mean that something was loaded. A type the set does not handle is passed over
    // with true and changes nothing, whereas a sample row and an id found nowhere return false.
    EXPECT_TRUE (set->copyFromDatabase (9, false));
    EXPECT_EQ (set->getNumZones(), 3); // unchanged
    EXPECT_FALSE (set->copyFromDatabase (99, false));

    ASSERT_TRUE (set->copyFromDatabase (7, false));
    ASSERT_EQ (set->getNumZones(), 1);
    // The row's UUID lands in the zone's multisample parameter and its name becomes the name of
    // the set; the set also remembers the row id and the UUID it was loaded from.
    EXPECT_EQ (zone().getMultiSampleParameter().getValue().getUuid(), multiSampleUuid (twoStarts));
    EXPECT_EQ (zone().getMultiSample()->getName(), "Two");
    EXPECT_EQ (std::string (set->getNameParameter().getValue().getTextView()), "Two Row");
    EXPECT_EQ (set->getLoadedRowId(), 7);
    EXPECT_EQ (set->getLoadedUuid(), multiSampleUuid (twoStarts));
}

namespace
{
/** A patch that holds a sample-usage tracker and answers it while it is live. */
struct TrackingPatch : ServerObject, SampleUsageTracker::Owner
{
    TrackingPatch() : ServerObject ("Patch") {}
    // The zones below take caches on a change only while a tracker is returned; null stands for a
    // patch that is not live.
    SampleUsageTracker* getLiveSampleUsageTracker() override { return live ? &tracker : nullptr; }
    bool live = false;
    SampleUsageTracker tracker;
};
} // namespace

TEST_F (MultiSampleSetTest, AZoneOfALivePatchTakesItsStartCachesForThePatchTracker)
{
    // Declared before the set, so the set is destroyed first and the patch with its tracker
    // outlives it.
    TrackingPatch patch;
    root->getServer().addChild (&patch);
    MultiSampleSet played ("MultiSample Set");
    patch.addChild (&played);
    played.getZones().createChildren (0, 1, ChangeType::direct);
    auto& z = dynamic_cast<MultiSampleSetVelocityZone&> (*played.getZone (0));

    // Not live: resolving takes nothing.
    z.getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    EXPECT_EQ (z.getActivationCount(), 0);

    // Live: the refresh after a change takes the caches, and the tracker hears when they are in.
    patch.live = true;
    z.getStartOffsetParameter().setValue (Value::makeInt (2), ChangeType::direct);
    EXPECT_EQ (z.getActivationCount(), 1);
    // One activation, yet two uses: the start is at offset 2 and the alternate start still at
    // "Off", and each counts once. With both at "Off", as in
    // ActiveZonesHoldTheStartCachesOfTheirChoice, the count is 1.
    EXPECT_EQ (forwardCache()->getUseCount(), 2); // the start and the alternate start share the one cache
    // The holds are counted as soon as setValue() returns, but the loading may finish later, so
    // its result is waited for.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return patch.tracker.isReady() && forwardCache()->getLoadStatus() == PoolObject::loaded; }));
    EXPECT_EQ (patch.tracker.getNumFailed(), 0);

    // The patch stops: the zone gives its caches back and the tracker forgets what it watched.
    patch.live = false;
    // Going off air gives nothing back by itself, so the zone is deactivated explicitly, and only
    // then is the tracker cleared. A tracker with nothing to watch counts as ready.
    z.deactivate();
    patch.tracker.reset();
    EXPECT_EQ (z.getActivationCount(), 0);
    EXPECT_EQ (forwardCache()->getUseCount(), 0);
    EXPECT_TRUE (patch.tracker.isReady());
}

namespace
{
/** Has a set let go of its multisamples in a bank's first notice and find them again in the
    second, as a sounding patch does, and notes what the zone holds in between. */
struct DetachingSet : SampleBankManager::Listener
{
    DetachingSet (MultiSampleSet& s, MultiSampleSetVelocityZone& z) : set (s), zone (z) {}
    // Detaches first and only then takes its notes, so they show the zone between the two notices:
    // no multisample, no velocity accepted, no activation.
    void sampleBankWillBeRemoved (SampleBankManager&, const Uuid&) override
    {
        set.detachSampleData();
        multiSampleLeft = zone.getMultiSample() != nullptr;
        playsWhileDetached = zone.acceptsVelocity (100);
        holdsLeft = zone.getActivationCount();
    }
    void sampleBankRemoved (SampleBankManager&, const Uuid&) override { set.reattachSampleData(); }

    MultiSampleSet& set;
    MultiSampleSetVelocityZone& zone;
    // The three notes start with the opposite of what the test expects. If the notice never came,
    // the checks would fail instead of passing by default.
    bool multiSampleLeft = true;
    bool playsWhileDetached = true;
    std::int32_t holdsLeft = -1;
};
} // namespace

// Follows one hold through three events: detaching while the bank stays, a reload that replaces
// the bank, and a removal with no replacement. In the first two the zone ends with one activation
// again, in the last with none.
TEST_F (MultiSampleSetTest, AZoneLetsGoOfAGoingBankAndPlaysTheBankThatReplacesIt)
{
    TrackingPatch patch;
    patch.live = true;
    root->getServer().addChild (&patch);
    MultiSampleSet played ("MultiSample Set");
    patch.addChild (&played);
    played.getZones().createChildren (0, 1, ChangeType::direct);
    auto& z = dynamic_cast<MultiSampleSetVelocityZone&> (*played.getZone (0));
    z.getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    // The patch is live from the start, so choosing the multisample is enough to take the cache;
    // activate() is not called anywhere in this test.
    ASSERT_EQ (z.getActivationCount(), 1);
    ASSERT_EQ (forwardCache()->getUseCount(), 1);
    auto& manager = *root->getSampleBankManager();

    // Detached and re-attached while the bank stays: the zone keeps its one hold.
    played.detachSampleData();
    EXPECT_EQ (z.getMultiSample(), nullptr);
    played.reattachSampleData();
    ASSERT_NE (z.getMultiSample(), nullptr);
    EXPECT_EQ (z.getActivationCount(), 1);
    EXPECT_EQ (forwardCache()->getUseCount(), 1);

    // The same bank loaded again from its files replaces the registered one. The new bank is in
    // place before the notices: the re-attachment finds the multisample in it, gives the old
    // bank's cache its hold back and lets the old bank go.
    const auto banksBefore = SampleBankBase::getNumLiveBanks();
    {
        DetachingSet check (played, z);
        manager.addListener (&check);
        // Number 5 is the bank already registered, so this replaces it, and both notices reach the
        // listener before the call returns.
        ASSERT_TRUE (manager.loadSampleBank (0, 5));
        manager.removeListener (&check);
        EXPECT_FALSE (check.multiSampleLeft);
        EXPECT_FALSE (check.playsWhileDetached);
        EXPECT_EQ (check.holdsLeft, 0) << "a detached zone holds no caches of its own";
    }
    // The new bank adds one and the old one has to leave. An equal count shows that neither the
    // zone nor its hold still keeps the old bank alive.
    EXPECT_EQ (SampleBankBase::getNumLiveBanks(), banksBefore) << "the old bank outlived the zone's re-attachment";
    ASSERT_NE (z.getMultiSample(), nullptr);
    // Pointers are compared because the UUID and the name are the same in both banks; only the
    // address tells which of them the zone plays.
    EXPECT_EQ (z.getMultiSample(), manager.findMultiSample (multiSampleUuid (eightStarts)));
    EXPECT_EQ (z.getMultiSample()->getBank(), manager.findSampleBank (multiSampleUuid (eightStarts)));
    EXPECT_TRUE (z.acceptsVelocity (100));
    EXPECT_EQ (z.getActivationCount(), 1);
    EXPECT_EQ (forwardCache()->getUseCount(), 1) << "the new bank's cache is held instead";

    // Removed for good: nothing is found again, and nothing is given back later.
    {
        DetachingSet check (played, z);
        manager.addListener (&check);
        manager.removeSampleBank (manager.getKeys().front());
        manager.removeListener (&check);
    }
    EXPECT_EQ (z.getMultiSample(), nullptr);
    EXPECT_FALSE (z.acceptsVelocity (100));
    EXPECT_EQ (z.getActivationCount(), 0);
    // The hold went away with the bank, so a late deactivate() finds nothing to return and the
    // count stays at 0.
    z.deactivate();
    EXPECT_EQ (z.getActivationCount(), 0);
}

// The counterpart to the listener case: without a detach, the zone itself keeps the replaced bank
// alive and playable, and lets it go at its next lookup.
TEST_F (MultiSampleSetTest, AZoneThatNoListenerReachesKeepsItsReplacedBankUntilItResolvesAgain)
{
    choose (eightStarts);
    auto& z = zone();
    z.activate (nullptr, false);
    // Kept because forwardCache() answers from the new bank after the reload. The pointer stays
    // valid only as long as the zone holds the old bank, so it must not be read after choose
    // (oneStart) below.
    auto* oldCache = forwardCache();
    ASSERT_EQ (oldCache->getUseCount(), 1);
    const auto banksBefore = SampleBankBase::getNumLiveBanks();

    // Replaced while nobody detaches the zone: the old bank stays for it.
    ASSERT_TRUE (root->getSampleBankManager()->loadSampleBank (0, 5));
    EXPECT_EQ (SampleBankBase::getNumLiveBanks(), banksBefore + 1);
    EXPECT_NE (forwardCache(), oldCache);
    ASSERT_NE (z.getMultiSample(), nullptr);
    EXPECT_NE (z.getMultiSample(), root->getSampleBankManager()->findMultiSample (multiSampleUuid (eightStarts))) << "it still plays the old bank";
    EXPECT_TRUE (z.acceptsVelocity (100));

    // Its hold goes back into the bank it came from, and the bank goes once the zone resolves again.
    z.deactivate();
    EXPECT_EQ (oldCache->getUseCount(), 0);
    // The lookup goes to the registered bank. With that the zone drops its last tie to the old
    // one, and the number of live banks falls back by one.
    choose (oneStart);
    EXPECT_EQ (SampleBankBase::getNumLiveBanks(), banksBefore);
    EXPECT_EQ (z.getMultiSample(), root->getSampleBankManager()->findMultiSample (multiSampleUuid (oneStart)));
}

// Writes a set as a library row, checks the row directly, then loads it into a second set. Only
// the identity of the multisample is compared.
TEST_F (MultiSampleSetTest, ASetRowOfTheSoundLibraryLoadsAsStored)
{
    auto& library = *SoundLibrary::getInstance();
    TemporaryFolder libraryFolder;
    ASSERT_TRUE (library.open (libraryFolder.string()));

    set->getNameParameter().setValue (Value::makeText ("Saved Set"), ChangeType::direct);
    choose (fourStarts);
    const auto id = set->writeToDatabase (0, nullptr);
    ASSERT_GT (id, 0);
    ZubiProtocolMessage::SoundDatabase::Record record;
    ASSERT_TRUE (library.readRecord (id, record));
    EXPECT_EQ (record.data_type(), MultiSampleSet::dataTypeMultiSampleSet);
    EXPECT_EQ (record.info().name(), "Saved Set");

    // Another set reads the library's row through the undo path.
    MultiSampleSet loaded ("Loaded");
    root->getServer().addChild (&loaded);
    ASSERT_TRUE (loaded.copyFromDatabase (id, false));
    EXPECT_EQ (std::string (loaded.getNameParameter().getValue().getTextView()), "Saved Set");
    ASSERT_EQ (loaded.getNumZones(), 1);
    EXPECT_EQ (dynamic_cast<MultiSampleSetVelocityZone&> (*loaded.getZone (0)).getMultiSampleParameter().getValue().getUuid(),
               multiSampleUuid (fourStarts));
    EXPECT_EQ (loaded.getLoadedRowId(), id);
    root->getServer().removeChildren (root->getServer().indexOfChild (&loaded), 1, false);
    // The library is a single shared instance that outlives the test, so it is closed before its
    // temporary folder goes.
    library.close();
}

//==============================================================================
namespace
{
/** Checks, in the first notification of a bank that goes, that the steps have let go of it. */
struct GoingBankCheck : SampleBankManager::Listener
{
    explicit GoingBankCheck (VeskStep& s) : step (s) {}
    // Only looks and detaches nothing: by the time this notice arrives, the step must have
    // released its multisample and its references on its own.
    void sampleBankWillBeRemoved (SampleBankManager&, const Uuid&) override
    {
        multiSampleLeft = step.getMultiSample() != nullptr;
        referencesLeft = step.getReferenceCount();
    }
    VeskStep& step;
    bool multiSampleLeft = true;
    std::int32_t referencesLeft = -1;
};

// The type change replaces the zone in slot 0, so a reference taken from zone() before this call
// must not be used afterwards.
WaveSequenceVelocityZone& makeWaveZone (MultiSampleSet& set)
{
    set.getZones().getSlot (0)->getTypeParameter().setValue (Value::makeInt (1), ChangeType::direct);
    return dynamic_cast<WaveSequenceVelocityZone&> (*set.getZone (0));
}

// Grows the list as far as needed and never shrinks it: asking for step 2 of a shorter list also
// creates the steps before it, which stay without a multisample until one is chosen.
VeskStep& waveStep (WaveSequenceVelocityZone& zone, std::int32_t index)
{
    auto& steps = zone.getWaveSequencer().getSampleLane()->getStepList();
    if (steps.getNumChildren() <= index)
        steps.setNumChildren (index + 1);
    return *steps.getStep (index);
}
} // namespace

TEST_F (MultiSampleSetTest, AWaveSequenceZoneStoresOnlyItsSequencerWithItsSteps)
{
    auto& wave = makeWaveZone (*set);
    // Set to something other than the default, so that the 100 found in the copy proves Level was
    // left out of the message.
    wave.getLevel().setValue (Value::makeInt (40), ChangeType::direct);
    wave.getWaveSequencer().getNameParameter().setValue (Value::makeText ("Steps"), ChangeType::direct);
    waveStep (wave, 1).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);

    std::string bytes;
    ASSERT_TRUE (set->writeToBuffer (bytes));
    ZubiProtocolMessage::MultiSampleSet message;
    ASSERT_TRUE (message.ParseFromString (bytes));
    const auto& stored = message.velocity_zone (0);
    ASSERT_TRUE (stored.has_wave_sequencer());
    EXPECT_EQ (stored.wave_sequencer().name(), "Steps");
    EXPECT_EQ (stored.level_percent(), 0.0f) << "Level is not stored";
    EXPECT_FALSE (stored.has_velocity_zone());
    EXPECT_TRUE (stored.wave_sequencer().copied_from_uuid().empty());

    MultiSampleSet copy ("Copy");
    root->getServer().addChild (&copy);
    ASSERT_TRUE (copy.readFromBuffer (bytes));
    auto& read = dynamic_cast<WaveSequenceVelocityZone&> (*copy.getZone (0));
    EXPECT_EQ (read.getLevel().getStoredInt(), 100) << "a fresh zone's Level";
    EXPECT_EQ (read.getWaveSequencer().getNameParameter().getStoredValue(), "Steps");
    // Has to come before waveStep(), which would create a missing step and so hide that it was not
    // loaded. Two are expected because choosing for step 1 created step 0 as well.
    ASSERT_EQ (read.getWaveSequencer().getSampleLane()->getStepCount(), 2);
    auto* multiSample = waveStep (read, 1).getMultiSample();
    ASSERT_NE (multiSample, nullptr);
    EXPECT_EQ (multiSample->getName(), "Eight");
    root->getServer().removeChildren (root->getServer().indexOfChild (&copy), 1, false);
}

TEST_F (MultiSampleSetTest, AWaveSequenceZonesStartCachesBalanceAndGoWithIt)
{
    auto& wave = makeWaveZone (*set);
    auto* cache = forwardCache();
    ASSERT_NE (cache, nullptr);
    // Step 1 comes into being between the two and holds nothing yet. It gets the reversed
    // multisample later, which plays another sample and adds no use to this cache, so the count is
    // 2: one for each of steps 0 and 2.
    for (std::int32_t i : { 0, 2 })
        waveStep (wave, i).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    EXPECT_TRUE (wave.needsStartCaches());
    EXPECT_FALSE (wave.hasReverseSample());
    waveStep (wave, 1).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (reversed)), ChangeType::direct);
    EXPECT_TRUE (wave.hasReverseSample());

    wave.activate (nullptr, false);
    EXPECT_EQ (cache->getUseCount(), 2);
    wave.deactivate();
    EXPECT_EQ (cache->getUseCount(), 0);

    // A zone that goes while active leaves no reference behind.
    wave.activate (nullptr, false);
    EXPECT_EQ (cache->getUseCount(), 2);
    // No deactivate() comes first: the departing zone has to return both uses itself. From here on
    // wave refers to a zone that has been replaced.
    set->getZones().getSlot (0)->getTypeParameter().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (cache->getUseCount(), 0);
}

// Unlike the multisample zone under DetachingSet, nobody calls detachSampleData() here. The step
// has to drop its multisample and its one reference before the listeners hear that the bank will
// go.
TEST_F (MultiSampleSetTest, AWaveSequenceForgetsItsMultisamplesBeforeTheirBankGoes)
{
    auto& wave = makeWaveZone (*set);
    auto& step = waveStep (wave, 0);
    step.getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    wave.activate (nullptr, false);
    ASSERT_EQ (step.getReferenceCount(), 1);

    auto& manager = *root->getSampleBankManager();
    GoingBankCheck check (step);
    manager.addListener (&check);
    manager.removeSampleBank (manager.getKeys().front());
    manager.removeListener (&check);
    EXPECT_FALSE (check.multiSampleLeft);
    EXPECT_EQ (check.referencesLeft, 0);
    EXPECT_EQ (step.getMultiSample(), nullptr) << "looked up again after: the bank is gone";
}
