/*
 * Exercises a pool of performances keyed by database row: eviction by capacity, reloading after
 * release, a new key after a save, and rereading a row that changed in storage. The plain fixture
 * works with the sound library closed, a derived one opens it on a temporary folder, and a third
 * builds a system root with sample banks. A test acquires a performance, which loads on the
 * calling thread and counts as one use, then edits and releases it. The reload that follows runs
 * on the loader thread, so the test waits for it before looking again.
 */
#include "LiveTree.h"
#include "SampleBankBuilder.h"
#include "TemporaryFolder.h"
#include "TestPatchBase.h"
#include "TestVoiceModelBase.h"
#include "WaitFor.h"

#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/Legacy/InstrumentLegacyTransferHost.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "System/Context.h"
#include "Undo/UndoableAction.h"
#include "Voice/PcmOsc/PcmOsc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace CorvaneTest
{
namespace
{
struct PerformancePoolFixture : ::testing::Test
{
    // The library is one instance for the whole process, so one left open by an earlier test is
    // closed before this test starts.
    PerformancePoolFixture() { SoundLibrary::getInstance()->close(); }

    ~PerformancePoolFixture() override
    {
        // The loader stops first, so that no load on its thread still reaches into the pool or the
        // library when they go.
        loader.stop();
        pool.reset();
        SoundLibrary::getInstance()->close();
    }

    // The load has ended when this returns, and the caller holds a use that it gives back with
    // releaseUse. A row that cannot be read gives an object in the failed state, not null, so the
    // load status has to be checked as well.
    Performance* acquire (std::int64_t rowId) { return pool->acquirePerformance (rowId, BackgroundLoader::loadNow); }

    // A load queued for the background ends on the loader thread, which needs the object-tree
    // lock that an acquisition holds: the test lets it finish first.
    static bool loadsInTheBackground (PoolObject* object)
    {
        return object != nullptr && CorvaneTest::waitFor ([object] { return object->getLoadStatus() == PoolObject::loaded; });
    }

    // An undoable edit of the tempo, as a user's edit of a sounding performance becomes.
    static void editTempo (Performance& performance, std::int32_t tempo)
    {
        struct TempoEdit : UndoableAction
        {
            // The old value is read when the action is made, before perform sets the new one: for
            // an edit from 12000 to 9000, undo sets 12000 again.
            TempoEdit (IntParameter& p, std::int32_t v) : parameter (p), newValue (v), oldValue (p.getStoredInt()) {}
            bool perform() override { return set (newValue); }
            bool undo() override { return set (oldValue); }
            bool set (std::int32_t value)
            {
                parameter.setValue (Value::makeInt (value), ChangeType::direct);
                return true;
            }
            IntParameter& parameter;
            std::int32_t newValue, oldValue;
        };
        // The undo manager takes ownership of the action and runs it. A fatal assertion here
        // returns from this helper, not from the test that called it.
        ASSERT_TRUE (performance.getUndoManager()->perform (std::make_unique<TempoEdit> (performance.getTempo(), tempo), "Tempo"));
        ASSERT_EQ (performance.getTempo().getStoredInt(), tempo);
    }

    // The order of declaration matters: the loader is built from the product, the manager from
    // both and the pool from all three. Destruction runs the other way.
    TestProductContext product;
    BackgroundLoader loader { product };
    DynamicObjectPoolManager manager { product, loader };
    std::unique_ptr<PerformancePool> pool = std::make_unique<PerformancePool> (product, loader, manager);
};

struct LibraryPerformancePoolFixture : PerformancePoolFixture
{
    // By the time this body runs, the base constructor has closed any earlier library and the
    // folder member exists.
    LibraryPerformancePoolFixture() { EXPECT_TRUE (SoundLibrary::getInstance()->open (folder.path().string())); }

    TemporaryFolder folder;
};

/** A patch whose one oscillator has one multisample zone, and lets go of it as a sample patch does. */
class SampleZonePatch : public TestPatchBase
{
public:
    SampleZonePatch (Program* program, VoiceModelBase* model) : TestPatchBase (program, model) {}
    ~SampleZonePatch() override
    {
        // The oscillator is a member, so the child list must let go of it without deleting it (the
        // false), and before the base class is destroyed. It is not in the list if setUp was not
        // run.
        if (const auto at = indexOfChild (&oscillator); at >= 0)
            removeChildren (at, 1, false);
    }
    void setUp()
    {
        addChild (&oscillator);
        // This is the zone that zone() fetches by index 0, so setUp has to come before any call of
        // that method.
        oscillator.getMultiSampleSet().getZones().createChildren (0, 1, ChangeType::direct);
    }
    // The multisample is held by the oscillator's zone, not by the patch, so both requests are
    // passed on.
    void detachSampleData() override { oscillator.detachSampleData(); }
    void reattachSampleData() override { oscillator.reattachSampleData(); }
    // The cast to a reference throws std::bad_cast if the zone is of another type.
    MultiSampleSetVelocityZone& zone() { return dynamic_cast<MultiSampleSetVelocityZone&> (*oscillator.getMultiSampleSet().getZone (0)); }

    PcmOsc oscillator { "Oscillator" };
};

class SampleZoneModel : public TestVoiceModelBase<SampleZoneModel, SampleZonePatch, 95>
{
public:
    std::string getName() const override { return "Sample Zone Test Voices"; }

protected:
    void setUpPatch (SampleZonePatch& patch) override { patch.setUp(); }
};

/** A system root on a data folder with banks 5 and 6 of one multisample each, and the root's
    default performance, pooled and in use but not sounding, whose track plays a zone of bank 5. */
struct PooledPerformanceWithBanks : ::testing::Test
{
    struct Root : Context
    {
        // Tears down while the Context part is still whole; the base destructor runs after this
        // body.
        ~Root() override { tearDown(); }
    };

    void SetUp() override
    {
        // The data folder comes first, since the path the banks are written to is taken from it.
        // The banks come before the root, which is expected to list 5 and 6 right after its
        // construction.
        ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
        for (const std::int32_t index : { 5, 6 })
        {
            SampleBankTest::BankBuilder bank;
            bank.index = index;
            bank.write (FileSystem::getInstance()->getCollectionsPath());
        }
        model = SampleZoneModel::registerOnce();
        root = std::make_unique<Root>();
        ASSERT_EQ (banks().getKeys(), (std::vector<std::int32_t> { 5, 6 }));

        // Row 0 gives the default content. The use taken here is kept until TearDown, so the
        // performance stays in use for the whole test.
        performance = root->getPerformancePool().acquirePerformance (0, BackgroundLoader::loadNow);
        ASSERT_NE (performance, nullptr);
        ASSERT_EQ (performance->getLoadStatus(), PoolObject::loaded);
        auto* track = dynamic_cast<InstrumentTrack*> (performance->getTrackAt (0));
        ASSERT_NE (track, nullptr);
        auto& patches = track->getProgramContainer().getProgram().getPatches();
        // A slot is added only when the program has none; one that is already there is used as it
        // is.
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, ChangeType::direct);
        // Setting the type makes the slot build the model's patch, so the patch can be fetched
        // only afterwards.
        patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
        patch = dynamic_cast<SampleZonePatch*> (patches.getSlot (0)->getPatch());
        ASSERT_NE (patch, nullptr);
        // The zone resolves this UUID to a multisample of the bank manager and points to it; the
        // tests compare that pointer with a fresh lookup.
        patch->zone().getMultiSampleParameter().setValue (Value::makeUuid (multiSampleOf (5)), ChangeType::direct);
        ASSERT_FALSE (performance->isLive());
    }

    void TearDown() override
    {
        // GoogleTest calls this even after a fatal failure in SetUp, so the performance may still
        // be null. Its use is given back before the root goes, and with the root go the objects
        // behind both raw pointers.
        if (performance != nullptr)
            performance->releaseUse();
        root.reset();
    }

    // Builds the fixed UUID under which a bank's multisample is found; only the bank number
    // varies.
    static Uuid multiSampleOf (std::uint16_t bank) { return ReservedUuid (0, ReservedUuid::multiSample, bank, 0).toUuid(); }
    SampleBankManager& banks() { return *root->getSampleBankManager(); }

    TemporaryFolder folder;
    std::int32_t model = 0;
    std::unique_ptr<Root> root;
    Performance* performance = nullptr;
    SampleZonePatch* patch = nullptr;
};
} // namespace

// Rows 1, 2 and 3 are acquired and released in turn. With capacity 2 the third pushes out row 1,
// the one used longest ago, which leaves 2 and 3. Capacity 0 means no limit, so all three stay.
TEST_F (PerformancePoolFixture, AFullPoolEvictsTheLeastRecentlyUsedAndAnUnlimitedOneKeepsAll)
{
    struct Case
    {
        std::int32_t capacity;
        std::size_t kept;
        bool firstKept;
    };
    for (const auto& c : { Case { 2, 2, false }, Case { 0, 3, true } })
    {
        // Each case gets a pool of its own, so nothing kept by the case before is counted.
        PerformancePool own (product, loader, manager);
        own.setCapacity (c.capacity);
        for (const std::int64_t row : { 1, 2, 3 })
        {
            auto* performance = own.acquirePerformance (row, BackgroundLoader::loadNow);
            ASSERT_NE (performance, nullptr);
            EXPECT_STREQ (performance->getName(), "Pool Object");
            // Given back before the next row is asked for, so that the older objects are out of
            // use when a place is needed.
            performance->releaseUse();
        }
        EXPECT_EQ (own.getNumObjects(), c.kept) << "capacity " << c.capacity;
        EXPECT_EQ (own.containsKey (1), c.firstKept) << "capacity " << c.capacity;
        EXPECT_TRUE (own.containsKey (2));
        EXPECT_TRUE (own.containsKey (3));

        // Asked again, the pool hands out what it keeps without making another.
        auto* again = own.acquirePerformance (3, BackgroundLoader::loadNow);
        EXPECT_EQ (again, own.find (3));
        again->releaseUse();
    }
}

TEST_F (PerformancePoolFixture, WithoutALibraryRowZeroIsTheDefaultPerformanceAndOtherRowsFail)
{
    auto* fresh = acquire (0);
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getLoadStatus(), PoolObject::loaded);
    // Asserted and not merely expected, since the cast below needs child 0 to exist.
    ASSERT_EQ (fresh->getTracks().getNumChildren(), 1);
    EXPECT_EQ (static_cast<DynamicTrack*> (fresh->getTracks().getChild (0))->getTypeParameter().getStoredInt(), DynamicTrack::instrument);
    EXPECT_EQ (fresh->getDatabaseId(), 0);

    // A failed load still gives an object, and it keeps the row it was asked for.
    auto* missing = acquire (7);
    ASSERT_NE (missing, nullptr);
    EXPECT_EQ (missing->getLoadStatus(), PoolObject::failed);
    EXPECT_EQ (missing->getDatabaseId(), 7);

    // The return value is the row written, so 0 means that nothing was saved.
    EXPECT_EQ (fresh->writeToDatabase (0, nullptr), 0) << "nothing to write to";
    missing->releaseUse();
    fresh->releaseUse();
}

// The last release discards unsaved edits by loading the content again: the tempo goes from 9000
// back to 12000 and the three tracks back to one.
TEST_F (PerformancePoolFixture, UnsavedEditsOfRowZeroGiveWayToTheDefaultContent)
{
    auto* performance = acquire (0);
    ASSERT_NE (performance, nullptr);
    editTempo (*performance, 9000);
    performance->getTracks().setNumChildren (3);
    performance->releaseUse();

    ASSERT_TRUE (loadsInTheBackground (performance));
    EXPECT_EQ (acquire (0), performance);
    EXPECT_EQ (performance->getLoadStatus(), PoolObject::loaded);
    EXPECT_EQ (performance->getTempo().getStoredInt(), 12000);
    EXPECT_EQ (performance->getTracks().getNumChildren(), 1);
    EXPECT_FALSE (performance->isDirty());
    performance->releaseUse();
}

TEST_F (LibraryPerformancePoolFixture, AReleasedPerformanceComesBackWithItsStoredStateAndNoHistory)
{
    auto* performance = acquire (0);
    ASSERT_NE (performance, nullptr);
    editTempo (*performance, 9000);
    // Target row 0 asks for a new row. The pool entry moves with it, from key 0 to the row
    // returned.
    const auto rowA = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (rowA, 0);
    EXPECT_EQ (pool->find (rowA), performance) << "saved under a row, it is pooled by that row";
    EXPECT_FALSE (pool->containsKey (0));

    // This edit is not saved, so the row still holds 9000, and that is the tempo expected after
    // the release.
    editTempo (*performance, 15000);
    ASSERT_TRUE (performance->isDirty());
    performance->releaseUse();

    ASSERT_TRUE (loadsInTheBackground (performance));
    auto* back = acquire (rowA);
    ASSERT_EQ (back, performance);
    EXPECT_EQ (back->getTempo().getStoredInt(), 9000);
    // The old steps belong to values that the reload has replaced, so none may be left to undo.
    EXPECT_FALSE (back->getUndoManager()->canUndo());
    EXPECT_FALSE (back->isDirty());

    // While someone else still uses it, a performance keeps its edits.
    back->addUse();
    editTempo (*back, 6000);
    // Two uses were held, so this release leaves one and starts no reload: 6000 stays. The release
    // after it is the last.
    back->releaseUse();
    EXPECT_EQ (back->getTempo().getStoredInt(), 6000);
    back->releaseUse();
}

TEST_F (LibraryPerformancePoolFixture, AReleasedPerformanceThatItsUndoManagerMarksDirtyComesBackStored)
{
    // Changes outside the history leave nothing to undo; the manager's own flag still counts.
    auto* performance = acquire (0);
    ASSERT_NE (performance, nullptr);
    performance->getTempo().setValue (Value::makeInt (9000), ChangeType::direct);
    const auto row = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);
    performance->getTempo().setValue (Value::makeInt (15000), ChangeType::direct);
    ASSERT_FALSE (performance->getUndoManager()->canUndo());
    // Dirty is not worked out by comparing with the row: the tempo is 15000 against a stored 9000,
    // and the performance still counts as unchanged until the manager's flag is set.
    EXPECT_FALSE (performance->isDirty());
    performance->getUndoManager()->setDirty();
    EXPECT_TRUE (performance->isDirty());
    performance->releaseUse();

    ASSERT_TRUE (loadsInTheBackground (performance));
    auto* back = acquire (row);
    ASSERT_EQ (back, performance);
    EXPECT_EQ (back->getTempo().getStoredInt(), 9000);
    EXPECT_FALSE (back->isDirty());
    back->releaseUse();
}

TEST_F (LibraryPerformancePoolFixture, SavedUnderANewRowItIsKeyedThereAndTheOldRowStaysLoadable)
{
    auto* performance = acquire (0);
    ASSERT_NE (performance, nullptr);
    // Row A is written before the edit and so holds the default tempo 12000; row B gets 7000.
    const auto rowA = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (rowA, 0);

    editTempo (*performance, 7000);
    // Target 0 makes a second row and leaves the first as it is. The object follows the new row,
    // while the pool gets another object for row A.
    const auto rowB = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (rowB, 0);
    ASSERT_NE (rowB, rowA);
    EXPECT_EQ (performance->getDatabaseId(), rowB);
    EXPECT_EQ (pool->find (rowB), performance);
    ASSERT_TRUE (pool->containsKey (rowA));
    EXPECT_NE (pool->find (rowA), performance);

    // The preload may build the row's performance aside and put it in the first one's place.
    ASSERT_TRUE (CorvaneTest::waitFor ([this, rowA] {
        // One lock covers the lookup and the status, since the loader may swap the object between
        // them. It is taken anew at each poll, which leaves the loader room to finish.
        const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());
        auto* preloaded = pool->find (rowA);
        return preloaded != nullptr && preloaded->getLoadStatus() == PoolObject::loaded;
    }));
    auto* old = acquire (rowA);
    ASSERT_NE (old, nullptr);
    EXPECT_NE (old, performance);
    EXPECT_EQ (old->getLoadStatus(), PoolObject::loaded);
    EXPECT_EQ (old->getTempo().getStoredInt(), 12000) << "row A keeps what was saved there";
    EXPECT_EQ (old->getDatabaseId(), rowA);
    old->releaseUse();
    performance->releaseUse();
}

TEST_F (LibraryPerformancePoolFixture, APerformanceInUseIsReadFromItsRowAgainOnlyWhileNobodyHoldsTheTree)
{
    auto* performance = acquire (0);
    ASSERT_NE (performance, nullptr);
    performance->getTempo().setValue (Value::makeInt (9000), ChangeType::direct);
    const auto row = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);
    const auto storedName = performance->getObjectInfo()->name();
    // The row now holds 9000 and the object 6000, so the tempo shows whether the row has been read
    // again.
    performance->getTempo().setValue (Value::makeInt (6000), ChangeType::direct);
    // Another client's import replaced the row: name and content.
    ASSERT_TRUE (SoundLibrary::getInstance()->getDatabase()->getSession()->execute (
        "UPDATE SoundDatabase SET Name = 'Replaced' WHERE rowid = " + std::to_string (row)));

    {
        // A client's request holds the tree meanwhile; its write of the performance reads the
        // performance's row information as the loader would replace it.
        const RecursiveSharedMutex::ScopedWriteLock tree (product.getObjectTreeLock());
        pool->storedObjectChanged (*SoundLibrary::getInstance(), row, false);
        // Gives the loader time to try. It cannot get the lock meanwhile, so a slow machine makes
        // this check weaker but does not make it fail.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        EXPECT_EQ (performance->getObjectInfo()->name(), storedName) << "the loader changed a performance that the tree's holder uses";
        EXPECT_EQ (performance->getTempo().getStoredInt(), 6000);
    }
    // The lock is free now and the reload can end; the unsaved 6000 gives way to the stored 9000.
    ASSERT_TRUE (loadsInTheBackground (performance));
    EXPECT_EQ (performance->getObjectInfo()->name(), "Replaced");
    EXPECT_EQ (performance->getTempo().getStoredInt(), 9000);
    performance->releaseUse();
}

TEST_F (PooledPerformanceWithBanks, AZoneOfAPerformanceThatDoesNotSoundLetsGoOfABankThatGoes)
{
    auto& zone = patch->zone();
    auto* playing = banks().findMultiSample (multiSampleOf (5));
    ASSERT_NE (playing, nullptr);
    ASSERT_EQ (zone.getMultiSample(), playing);

    // Another bank goes: the zone finds its own multisample again and still plays.
    banks().removeSampleBank (6);
    // Two nulls would compare equal here too; the velocity check that follows shows that the zone
    // really has a multisample.
    EXPECT_EQ (zone.getMultiSample(), banks().findMultiSample (multiSampleOf (5)));
    EXPECT_TRUE (zone.acceptsVelocity (100));

    // Its own bank goes: nothing of it is left to start from.
    banks().removeSampleBank (5);
    EXPECT_EQ (zone.getMultiSample(), nullptr) << "the zone still points into the deleted bank";
    EXPECT_FALSE (zone.acceptsVelocity (100));
}

TEST_F (PooledPerformanceWithBanks, AtTheEndOfATransferAZoneFindsTheBankThatTookThePlaceOfItsOwn)
{
    // The bank loaded again from its files replaces the registered one, which is in place before
    // the notices: the zone finds it at once, and again after the transfer's end.
    auto& zone = patch->zone();
    ASSERT_TRUE (banks().loadSampleBank (0, 5));
    // Loading bank 5 again makes new objects, so the expected pointer is looked up afresh and not
    // kept from before the call.
    EXPECT_EQ (zone.getMultiSample(), banks().findMultiSample (multiSampleOf (5)));

    InstrumentLegacyTransferHost host (*root);
    {
        const RecursiveSharedMutex::ScopedWriteLock lock (root->getObjectTreeLock());
        host.detachSampleData();
    }
    // Null is ruled out first, since the comparison below would also hold between two nulls.
    ASSERT_NE (zone.getMultiSample(), nullptr);
    EXPECT_EQ (zone.getMultiSample(), banks().findMultiSample (multiSampleOf (5)));
    EXPECT_TRUE (zone.acceptsVelocity (100));
}
} // namespace CorvaneTest
