// A view of the library read while another writer's commit waits for its sync: the read waits for
// that sync without holding the view, so that a save telling the view of its new row under the
// object tree is not held there; and a row it is told of meanwhile is in what it answers next.

#include "Database/SoundDatabaseView.h"

#include "JournalSyncGate.h"
#include "StoredSoundLibrary.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace CorvaneTest
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace std::chrono_literals;
using Corvane::SoundDatabaseView;

class SoundDatabaseViewBesideSyncs : public StoredSoundLibrary
{
protected:
    std::int64_t addRow (const std::string& name)
    {
        Record record;
        record.set_data_type (SD::DATA_TYPE_SOUND_LIST);
        record.mutable_info()->set_name (name);
        library.getDatabase()->writeRecord (record);
        return library.getDatabase()->getLastInsertRowId();
    }

    JournalSyncGate gate;
};

TEST_F (SoundDatabaseViewBesideSyncs, ARowAnnouncedWhileAReadWaitsForASyncIsNotHeldByItAndIsInTheNextAnswer)
{
    const struct
    {
        const char* read;
        std::function<void (SoundDatabaseView&)> run;
    } reads[] = {
        { "a count", [] (SoundDatabaseView& view) { view.countResults(); } },
        { "a listing", [] (SoundDatabaseView& view) { view.getRowIdOfIndex (1); } },
        { "the first page", [] (SoundDatabaseView& view) {
              SoundDatabaseView::Records records;
              view.readRecords (records, 10, 0);
          } },
    };
    for (int i = 0; i < 3; ++i)
        addRow ("Before " + std::to_string (i));
    ASSERT_TRUE (Corvane::JournalSyncer::waitForCommitsOfThisThread());

    for (const auto& read : reads)
    {
        SCOPED_TRACE (read.read);
        SoundDatabaseView view (*library.getDatabase(), library);
        const auto rowsBefore = view.countResults();
        view.soundsChanged (library, {});

        // Another writer's commit, whose sync is held: every read begun now waits for it.
        gate.close();
        const struct Release
        {
            JournalSyncGate& gate;
            ~Release() { gate.release(); }
        } releaseAtEnd { gate };
        const auto syncs = gate.getSyncsBegun();
        auto pending = std::async (std::launch::async, [this] {
            addRow ("Pending");
            return Corvane::JournalSyncer::waitForCommitsOfThisThread();
        });
        ASSERT_TRUE (gate.waitForSyncs (syncs + 1));
        auto reading = std::async (std::launch::async, [&] { read.run (view); });
        ASSERT_EQ (reading.wait_for (100ms), std::future_status::timeout) << "the read did not wait for the sync";

        // A row committed meanwhile, and announced as a save does. Should the announcement wait
        // for the read, the sync is let go after a second.
        const auto added = addRow ("Added");
        std::promise<void> announced;
        auto letGo = std::async (std::launch::async, [this, done = announced.get_future()] {
            done.wait_for (1s);
            gate.release();
        });
        const auto began = std::chrono::steady_clock::now();
        view.soundsAdded (library, Corvane::SoundLibraryBase::toRowIdSet ({ added }));
        EXPECT_LT (std::chrono::steady_clock::now() - began, 50ms) << "the announcement waited for the read";
        announced.set_value();
        letGo.get();
        reading.get();
        EXPECT_TRUE (pending.get());
        ASSERT_TRUE (Corvane::JournalSyncer::waitForCommitsOfThisThread());
        EXPECT_EQ (view.countResults(), rowsBefore + 2);
        EXPECT_EQ (view.getRowIdOfIndex (rowsBefore + 1), added);
    }
}
} // namespace
} // namespace CorvaneTest
