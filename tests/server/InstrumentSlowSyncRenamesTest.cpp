// The test instrument on a disk whose every sync takes 200 ms, over 127.0.0.1: a rename of a stored
// sound, a remap of the library's sample references and an update of a stored performance's programs
// wait for their syncs holding nothing that a knob move or a digest needs, so those are answered in
// a few milliseconds beside them and back-to-back saves. A write of an object's defaults file
// likewise, and its defaults are the bytes of the last write once it is answered; and a write of
// an object to a client's file, which then holds the object as it was when that write was asked.

#include "SlowSyncInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using CorvaneTest::percentileOf;

class InstrumentSlowSyncRenames : public SlowSyncInstrument
{
protected:
    /** Runs `write` back to back on a thread of its own while `editor` moves the knob for 4 s:
        every write answers OK after waiting for a sync, and no knob move waits for one. Then
        what one more write stores is what `readBack` brings back, not the knob's later value. */
    static void writeBesideKnobMoves (const char* what, InstrumentConnection& editor, std::int64_t knobFrom,
                                      const std::function<QueryResult()>& write, const std::function<void()>& readBack)
    {
        std::atomic<bool> running { true };
        std::atomic<int> failed { 0 };
        std::vector<double> writes, moves, digests;
        {
            std::jthread writing ([&] {
                while (running)
                {
                    QueryResult result = RESULT_OK;
                    writes.push_back (timed ([&] { result = write(); }));
                    failed += result == RESULT_OK ? 0 : 1;
                }
            });
            std::this_thread::sleep_for (50ms);
            playFor (editor, knobFrom, 4s, moves, nullptr, digests);
            running = false;
        }
        ASSERT_GE (writes.size(), 2u) << what;
        EXPECT_EQ (failed.load(), 0) << what;
        EXPECT_GE (percentileOf (writes, 0), syncDelayMs) << "a " << what << " waits for its file's sync";
        const double bound = 50.0 * CorvaneTest::InstrumentProcess::sanitizerSlowdown();
        EXPECT_LT (percentileOf (moves, 0.99), bound) << "knob moves: median " << percentileOf (moves, 0.5) << " ms, longest " << percentileOf (moves, 1);
        EXPECT_LT (percentileOf (moves, 1), syncDelayMs * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
        std::cout << what << "s " << writes.size() << " (median " << percentileOf (writes, 0.5) << " ms); knob moves " << moves.size()
                  << ": median " << percentileOf (moves, 0.5) << " ms, p99 " << percentileOf (moves, 0.99) << " ms, longest " << percentileOf (moves, 1)
                  << " ms\n";

        Value stored;
        stored.set_int_value (knobFrom + 3);
        ASSERT_EQ (editor.setValue (knob, stored), RESULT_OK);
        ASSERT_EQ (write(), RESULT_OK) << what;
        Value moved;
        moved.set_int_value (knobFrom + 7);
        ASSERT_EQ (editor.setValue (knob, moved), RESULT_OK);
        ASSERT_NO_FATAL_FAILURE (readBack());
        EXPECT_EQ (editor.digest (knob).value().int_value(), stored.int_value()) << what;
    }
};

TEST_F (InstrumentSlowSyncRenames, KnobMovesAndDigestsBesideBackToBackRenamesAndSavesDoNotWaitForTheSyncs)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto& editor = connect ("Knobs");
    auto& renamer = connect ("Renames");
    auto& saver = connect ("Saves");

    // A stored performance to rename: its row and its own stored file.
    const auto stored = saver.writeToDatabase (performance);
    ASSERT_EQ (stored.result(), RESULT_OK);
    auto info = editor.digest (performance).object_info();
    ASSERT_FALSE (info.uuid().empty());
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();

    std::atomic<bool> running { true };
    std::atomic<int> failed { 0 };
    std::vector<double> renames, remaps, updates, saves, moves, digests;
    {
        std::jthread renaming ([&] {
            for (int i = 0; running; ++i)
            {
                UpdateObjectInfoRequest request;
                *request.add_object_info() = info;
                request.mutable_object_info (0)->set_name ("Renamed " + std::to_string (i));
                UpdateObjectInfoResponse response;
                renames.push_back (timed ([&] { renamer.sounds().UpdateObjectInfo (request, &response, 20000); }));
                if (response.result() != RESULT_OK || response.updated_row_id_sparse_set_size() == 0)
                    ++failed;
                // A remap that names no multisample the library holds finds nothing to point anywhere else.
                RemapMultiSampleReferencesRequest remap;
                auto& source = *remap.add_source_uuid_name();
                source.set_uuid (info.uuid());
                source.set_name ("No Such Multisample");
                RemapMultiSampleReferencesResponse remapped;
                remaps.push_back (timed ([&] { renamer.sounds().RemapMultiSampleReferences (remap, &remapped, 20000); }));
                if (remapped.result() != RESULT_OK)
                    ++failed;
                // The stored performance's programs taken anew from the library, after a backup of it.
                UpdateProgramInPerformanceRequest update;
                update.add_id_range (stored.database_row_id());
                update.add_id_range (stored.database_row_id() + 1);
                update.set_make_backup (true);
                UpdateProgramInPerformanceResponse updated;
                updates.push_back (timed ([&] { renamer.sounds().UpdateProgramInPerformance (update, &updated, 20000); }));
                if (updated.result() != RESULT_OK)
                    ++failed;
            }
        });
        auto saving = saveBackToBack (saver, 0, running, saves, failed);
        std::this_thread::sleep_for (50ms);
        playFor (editor, knobValue.int_value(), 5s, moves, nullptr, digests);
        running = false;
    }

    // The renames ran, each one waiting for slow syncs (and each round for a program update too).
    ASSERT_GE (renames.size(), 2u);
    EXPECT_EQ (failed.load(), 0);
    EXPECT_GE (percentileOf (renames, 0), syncDelayMs) << "a rename waits for its file's sync";

    const double bound = 50.0 * CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    EXPECT_LT (percentileOf (moves, 0.99), bound) << "knob moves: median " << percentileOf (moves, 0.5) << " ms, longest " << percentileOf (moves, 1);
    EXPECT_LT (percentileOf (digests, 0.99), bound) << "digests: median " << percentileOf (digests, 0.5) << " ms, longest " << percentileOf (digests, 1);
    EXPECT_LT (percentileOf (moves, 1), syncDelayMs * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
    std::cout << "renames " << renames.size() << " (median " << percentileOf (renames, 0.5) << " ms), remaps " << remaps.size() << " (median "
              << percentileOf (remaps, 0.5) << " ms), program updates " << updates.size() << " (median " << percentileOf (updates, 0.5) << " ms), saves " << saves.size() << " (median " << percentileOf (saves, 0.5) << " ms); knob moves "
              << moves.size() << ": median " << percentileOf (moves, 0.5) << " ms, p99 " << percentileOf (moves, 0.99) << " ms, longest "
              << percentileOf (moves, 1) << " ms; digests: median " << percentileOf (digests, 0.5) << " ms, p99 " << percentileOf (digests, 0.99)
              << " ms, longest " << percentileOf (digests, 1) << " ms\n";
}
TEST_F (InstrumentSlowSyncRenames, KnobMovesBesideBackToBackDefaultsWritesDoNotWaitForTheirSyncs)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto& editor = connect ("Knobs");
    auto& writer = connect ("Defaults");
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();

    const auto writeDefaults = [&] {
        WriteAsDefaultsRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
        WriteAsDefaultsResponse response;
        writer.objects().WriteAsDefaults (request, &response, 20000);
        return response.result();
    };
    // The defaults are what the last write stored: a recall brings its knob value back.
    ASSERT_NO_FATAL_FAILURE (writeBesideKnobMoves ("defaults write", editor, knobValue.int_value(), writeDefaults, [&] {
        RecallDefaultSettingsRequest recall;
        *recall.mutable_object_path() = InstrumentConnection::pathTo (performance);
        recall.set_should_be_undoable (true);
        RecallDefaultSettingsResponse recalled;
        editor.objects().RecallDefaultSettings (recall, &recalled, 20000);
        ASSERT_EQ (recalled.result(), RESULT_OK);
        EXPECT_TRUE (recalled.had_default_settings());
    }));
}

TEST_F (InstrumentSlowSyncRenames, KnobMovesBesideBackToBackWritesToAFileDoNotWaitForTheirSyncs)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto& editor = connect ("Knobs");
    auto& writer = connect ("Files");
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();
    const auto file = (dataFolder() / "External/performance").string();

    // The file holds the object as it was when the last write was asked, not as it is when it is synced.
    ASSERT_NO_FATAL_FAILURE (writeBesideKnobMoves (
        "file write", editor, knobValue.int_value(), [&] { return writer.writeToFile (performance, file); }, [&] {
            ReadFromFileRequest read;
            *read.mutable_object_path() = InstrumentConnection::pathTo (performance);
            read.set_file_path (file);
            ReadFromFileResponse response;
            editor.objects().ReadFromFile (read, &response, 20000);
            ASSERT_EQ (response.result(), RESULT_OK);
        }));
}
} // namespace
} // namespace CorvaneServerTest
