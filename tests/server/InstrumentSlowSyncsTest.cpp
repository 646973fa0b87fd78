// The test instrument on a disk whose every sync takes 200 ms (an SD card's or a USB stick's),
// over 127.0.0.1: a save waits for its syncs holding nothing that a knob move, a note or a digest
// needs, so those are answered in a few milliseconds beside back-to-back saves; the first save
// after a start syncs only what it wrote; a stop ends within 2 s; and a save whose syncs fail
// answers an error while the object keeps its row and UUID, which digests show meanwhile too.
// A save's last step, which tells the library's listeners under the tree, waits there for no
// other client's sync.
// The settings files are written the same way, by their timer or at a client's request: knob
// moves and saves go on while they sync, and a stop on a disk of 500 ms syncs, with the settings
// still to write or being written, ends within 2 s with them on the disk.

#include "SlowSyncInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using CorvaneTest::millisecondsSince;
using CorvaneTest::percentileOf;

// A preference: its change writes the settings files a second after it.
const std::string preference = "|System Preferences|Master Tune";

/** The rows and UUIDs that a digest names: its own and the one it was copied from. */
struct Identity
{
    std::int64_t ownRow = 0;
    std::string ownUuid;
    std::int64_t copiedFromRow = 0;
    std::string copiedFromUuid;

    bool operator== (const Identity&) const = default;
};

Identity identityOf (const GetDigestResponse& digest)
{
    return { digest.database_row_id(), digest.object_info().uuid(), digest.copied_from_database_row_id(), digest.copied_from_database_uuid() };
}

void PrintTo (const Identity& identity, std::ostream* out)
{
    *out << "row " << identity.ownRow << " (" << identity.ownUuid.size() << " UUID bytes), copied from " << identity.copiedFromRow << " ("
         << identity.copiedFromUuid.size() << ")";
}

class InstrumentSlowSyncs : public SlowSyncInstrument
{
protected:
    fs::path preferencesFile() const { return dataFolder() / "Internal" / "Corvane.preferences"; }

    /** Sets the preference to `tune` and answers when the answer came. */
    Clock::time_point setPreference (InstrumentConnection& client, std::int32_t tune)
    {
        Value value;
        value.set_int_value (tune);
        EXPECT_EQ (client.setValue (preference, value), RESULT_OK);
        return Clock::now();
    }
};

TEST_F (InstrumentSlowSyncs, KnobMovesNotesAndDigestsBesideBackToBackSavesDoNotWaitForTheSyncs)
{
    // The first start makes the library's folders and imports the factory content; the second
    // is an ordinary start.
    auto began = Clock::now();
    ASSERT_NO_FATAL_FAILURE (start (true));
    std::cout << "first start " << millisecondsSince (began) << " ms\n";
    {
        WriteToDatabaseResponse saved;
        auto& first = connect ("First");
        const auto took = timed ([&] { saved = first.writeToDatabase (performance); });
        EXPECT_EQ (saved.result(), RESULT_OK);
        std::cout << "first save after the first start " << took << " ms\n";
    }
    std::cout << "first stop " << stop() << " ms\n";
    began = Clock::now();
    ASSERT_NO_FATAL_FAILURE (start (true));
    std::cout << "second start " << millisecondsSince (began) << " ms\n";

    auto& editor = connect ("Knobs");
    auto& saver = connect ("Saves");
    WriteToDatabaseResponse first;
    const auto firstSave = timed ([&] { first = saver.writeToDatabase (performance); });
    ASSERT_EQ (first.result(), RESULT_OK);
    // Its file and folder, the log, and the folder of the file placed after the commit: a few
    // syncs, not the folders that the start made.
    std::cout << "first save after a start: " << firstSave << " ms\n";
    EXPECT_LT (firstSave, 6 * syncDelayMs * CorvaneTest::InstrumentProcess::sanitizerSlowdown()) << "the first save after a start";

    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();

    std::atomic<bool> running { true };
    std::atomic<int> failedSaves { 0 };
    std::vector<double> saves, moves, notes, digests;
    {
        auto saving = saveBackToBack (saver, 0, running, saves, failedSaves);
        std::this_thread::sleep_for (50ms);
        playFor (editor, knobValue.int_value(), 3s, moves, &notes, digests);
        running = false;
    }

    // The saves ran, each one waiting for slow syncs.
    ASSERT_GE (saves.size(), 3u);
    EXPECT_EQ (failedSaves.load(), 0);
    EXPECT_GE (percentileOf (saves, 0), 2 * syncDelayMs) << "a save waits for its file's sync and then its log's";

    const double bound = 50.0 * CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    EXPECT_LT (percentileOf (moves, 0.99), bound) << "knob moves: median " << percentileOf (moves, 0.5) << " ms, longest " << percentileOf (moves, 1);
    EXPECT_LT (percentileOf (notes, 0.99), bound) << "note pairs: median " << percentileOf (notes, 0.5) << " ms, longest " << percentileOf (notes, 1);
    EXPECT_LT (percentileOf (digests, 0.99), bound) << "digests: median " << percentileOf (digests, 0.5) << " ms, longest " << percentileOf (digests, 1);
    // Well below one sync, whatever the load of the machine.
    EXPECT_LT (percentileOf (moves, 1), syncDelayMs * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
    std::cout << "saves " << saves.size() << " (median " << percentileOf (saves, 0.5) << " ms); knob moves " << moves.size() << ": median "
              << percentileOf (moves, 0.5) << " ms, p99 " << percentileOf (moves, 0.99) << " ms, longest " << percentileOf (moves, 1) << " ms; first save "
              << firstSave << " ms\n";

    const auto stopped = stop();
    EXPECT_LT (stopped, 2000.0 * CorvaneTest::InstrumentProcess::sanitizerSlowdown()) << "the stop after the saves";
    std::cout << "stop " << stopped << " ms\n";
}

TEST_F (InstrumentSlowSyncs, ASaveWhoseSyncsFailKeepsItsRowAndUuidWhileDigestsAreAnswered)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto& editor = connect ("Digests");
    auto& saver = connect ("Saves");
    const auto stored = saver.writeToDatabase (performance);
    ASSERT_EQ (stored.result(), RESULT_OK);
    const auto identity = identityOf (editor.digest (performance));
    ASSERT_TRUE (identity.ownRow == stored.database_row_id() || identity.copiedFromRow == stored.database_row_id())
        << identity.ownRow << " " << identity.copiedFromRow;

    // A save to a new row, whose syncs fail: the object would take the new row's identity.
    std::ofstream (flag()) << "on";
    std::atomic<bool> answered { false };
    WriteToDatabaseResponse failed;
    std::vector<double> digests;
    {
        std::jthread saving ([&] {
            failed = saver.writeToDatabase (performance);
            answered = true;
        });
        while (! answered)
        {
            GetDigestResponse digest;
            digests.push_back (timed ([&] { digest = editor.digest (performance); }));
            EXPECT_EQ (identityOf (digest), identity) << "while the failing save waited";
            std::this_thread::sleep_for (5ms);
        }
    }
    fs::remove (flag());

    EXPECT_NE (failed.result(), RESULT_OK);
    EXPECT_EQ (identityOf (editor.digest (performance)), identity) << "after the failing save";
    EXPECT_LT (percentileOf (digests, 1), syncDelayMs * CorvaneTest::InstrumentProcess::sanitizerSlowdown())
        << digests.size() << " digests while the save waited";

    // Its syncs work again: the next save is stored.
    EXPECT_EQ (saver.writeToDatabase (performance, stored.database_row_id()).result(), RESULT_OK);
}

TEST_F (InstrumentSlowSyncs, KnobMovesAndSavesWhileTheSettingsAreWrittenDoNotWaitForTheirSyncs)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto& editor = connect ("Knobs");
    auto& saver = connect ("Saves");
    auto& settings = connect ("Settings");
    ASSERT_EQ (saver.writeToDatabase (performance).result(), RESULT_OK);
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();
    std::error_code ignored;
    fs::remove (preferencesFile(), ignored);

    // A second after the change the settings are written: each file's data and folder syncs.
    // Another client has them written again and again meanwhile.
    const auto changed = setPreference (editor, 12);
    std::atomic<bool> running { true };
    std::atomic<int> failedSaves { 0 }, failedWrites { 0 };
    std::vector<double> saves, moves, writes;
    double written = 0;
    {
        auto saving = saveBackToBack (saver, 0, running, saves, failedSaves);
        std::jthread writing ([&] {
            while (running)
            {
                WriteGlobalSettingsResponse response;
                writes.push_back (timed ([&] { settings.files().WriteGlobalSettings (WriteGlobalSettingsRequest(), &response, 20000); }));
                failedWrites += response.result() == RESULT_OK ? 0 : 1;
            }
        });
        const auto end = changed + 3500ms;
        for (int i = 0; Clock::now() < end; ++i)
        {
            Value value;
            value.set_int_value (knobValue.int_value() + (i % 10));
            QueryResult result = RESULT_OK;
            moves.push_back (timed ([&] { result = editor.setValue (knob, value); }));
            EXPECT_EQ (result, RESULT_OK);
            if (written == 0 && fs::exists (preferencesFile(), ignored))
                written = millisecondsSince (changed);
            std::this_thread::sleep_for (5ms);
        }
        running = false;
    }

    ASSERT_GT (written, 0.0) << "the settings were not written within 3.5 s of the change";
    ASSERT_GE (saves.size(), 3u);
    EXPECT_EQ (failedSaves.load(), 0);
    ASSERT_GE (writes.size(), 3u);
    EXPECT_EQ (failedWrites.load(), 0);
    EXPECT_GE (percentileOf (writes, 0), 2 * syncDelayMs) << "a write of the settings waits for their data's and folder's syncs";
    const auto slowdown = CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    // A move waits for no sync at all; a save for its own, never for the settings' as well.
    EXPECT_LT (percentileOf (moves, 1), syncDelayMs * slowdown)
        << moves.size() << " knob moves: median " << percentileOf (moves, 0.5) << " ms, longest " << percentileOf (moves, 1);
    EXPECT_LT (percentileOf (saves, 1), percentileOf (saves, 0.5) + syncDelayMs * slowdown)
        << saves.size() << " saves: median " << percentileOf (saves, 0.5) << " ms, longest " << percentileOf (saves, 1);
    std::cout << "settings on the disk " << written << " ms after the change; knob moves " << moves.size() << ": median "
              << percentileOf (moves, 0.5) << " ms, longest " << percentileOf (moves, 1) << " ms; saves " << saves.size() << ": median "
              << percentileOf (saves, 0.5) << " ms, longest " << percentileOf (saves, 1) << " ms; settings written by a client " << writes.size()
              << " times: median " << percentileOf (writes, 0.5) << " ms\n";
}

TEST_F (InstrumentSlowSyncs, KnobMovesBesideSavesAndAnotherClientsRenamesDoNotWaitForTheRenamesSyncs)
{
    ASSERT_NO_FATAL_FAILURE (start (true));
    auto& editor = connect ("Knobs");
    auto& saver = connect ("Saves");
    auto& renamer = connect ("Renames");
    auto& browser = connect ("Browser");
    // Two multisamples, which have no stored file of their own: a rename commits at once in its
    // write's turn and then waits for the log's sync.
    GetIdsMatchingDataTypesRequest multisamples;
    multisamples.add_data_type (SoundDatabase::DATA_TYPE_MULTISAMPLE);
    GetIdsMatchingDataTypesResponse found;
    renamer.sounds().GetIdsMatchingDataTypes (multisamples, &found, 20000);
    ASSERT_GE (found.row_id_sparse_set_size(), 2);
    const std::int64_t renamed[2] { found.row_id_sparse_set (0), found.row_id_sparse_set (found.row_id_sparse_set_size() - 1) - 1 };
    ASSERT_NE (renamed[0], renamed[1]);
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();
    // A browser's view of the library, which it counts again and again: a view once counted
    // counts each row added as it is told of it.
    CreateViewResponse view;
    browser.sounds().CreateView (CreateViewRequest(), &view, 20000);
    ASSERT_EQ (view.result(), RESULT_OK);
    const auto countView = [&] {
        CountResultsRequest request;
        request.set_view_id (view.view_id());
        CountResultsResponse response;
        browser.sounds().CountResults (request, &response, 20000);
        return response.count();
    };
    const auto rowsBefore = countView();

    // Each save to a new row tells the library's listeners of it under the tree while a rename's
    // commit is waiting for its sync.
    std::atomic<bool> running { true };
    std::atomic<int> failedSaves { 0 }, failedRenames { 0 };
    std::vector<double> saves, renames, moves, digests;
    {
        auto saving = saveBackToBack (saver, 0, running, saves, failedSaves);
        std::jthread renaming ([&] {
            for (int n = 0; running; ++n)
            {
                UpdateMetadataRequest request;
                request.add_id_range (renamed[n % 2]);
                request.add_id_range (renamed[n % 2] + 1);
                request.add_column_to_update (SoundDatabase::COLUMN_NAME);
                request.mutable_example_record()->mutable_info()->set_name ("Renamed " + std::to_string (n));
                UpdateMetadataResponse response;
                renames.push_back (timed ([&] { renamer.sounds().UpdateMetadata (request, &response, 20000); }));
                failedRenames += response.result() == RESULT_OK ? 0 : 1;
            }
        });
        std::jthread browsing ([&] {
            while (running)
            {
                countView();
                std::this_thread::sleep_for (20ms);
            }
        });
        std::this_thread::sleep_for (50ms);
        playFor (editor, knobValue.int_value(), 4s, moves, nullptr, digests);
        running = false;
    }

    ASSERT_GE (saves.size(), 3u);
    ASSERT_GE (renames.size(), 3u);
    EXPECT_EQ (countView(), rowsBefore + static_cast<std::int32_t> (saves.size()));
    EXPECT_EQ (failedSaves.load(), 0);
    EXPECT_EQ (failedRenames.load(), 0);
    EXPECT_GE (percentileOf (renames, 0.5), syncDelayMs) << "a rename waits for its log's sync";
    const auto slowdown = CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    // One that waited for a sync took most of one.
    EXPECT_LT (percentileOf (moves, 1), syncDelayMs * 3 / 4 * slowdown)
        << moves.size() << " knob moves: median " << percentileOf (moves, 0.5) << " ms, p99 " << percentileOf (moves, 0.99) << " ms";
    EXPECT_LT (percentileOf (digests, 1), syncDelayMs * 3 / 4 * slowdown) << "digests: median " << percentileOf (digests, 0.5) << " ms";
    std::cout << "saves " << saves.size() << " (median " << percentileOf (saves, 0.5) << " ms); renames " << renames.size() << " (median "
              << percentileOf (renames, 0.5) << " ms); knob moves " << moves.size() << ": median " << percentileOf (moves, 0.5) << " ms, p99 "
              << percentileOf (moves, 0.99) << " ms, longest " << percentileOf (moves, 1) << " ms\n";
}

TEST_F (InstrumentSlowSyncs, AStopWithTheSettingsToWriteEndsWithinTwoSecondsOnASlowerDisk)
{
    constexpr int slowSyncMs = 500;
    const struct
    {
        const char* moment;
        std::chrono::milliseconds afterChange;
        std::int32_t tune;
    } cases[] = {
        { "right after the change, the settings not written yet", 0ms, 12 },
        { "while the settings are being written", 1200ms, 25 },
    };
    for (const auto& stopCase : cases)
    {
        SCOPED_TRACE (stopCase.moment);
        ASSERT_NO_FATAL_FAILURE (start (false, slowSyncMs));
        const auto changed = setPreference (connect ("Tunes"), stopCase.tune);
        std::this_thread::sleep_until (changed + stopCase.afterChange);
        const auto stopped = stop();
        EXPECT_LT (stopped, 2000.0 * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
        std::cout << "stop " << stopCase.moment << ": " << stopped << " ms\n";

        // The next start reads the change back from the disk.
        ASSERT_NO_FATAL_FAILURE (start (false, 1));
        EXPECT_EQ (connect ("Reads").digest (preference).value().int_value(), stopCase.tune);
        stop();
    }
}
} // namespace
} // namespace CorvaneServerTest
