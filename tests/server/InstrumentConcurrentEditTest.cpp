// Clients that edit and play on the instrument program at the same time, over 127.0.0.1: edits that
// replace what the engine plays must leave it nothing to reach.

#include "RunningInstrument.h"

#include <atomic>
#include <stop_token>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// Root of the object paths below; the tests append further parts, each led by "|", such as
// "|Tracks|0|Type".
const std::string performance = "|Current Performance|Object";

Value intValue (std::int32_t value)
{
    Value result;
    result.set_int_value (value);
    return result;
}

// Object ids travel in the 64-bit field of a value, whereas a plain setting such as a track's type
// uses the 32-bit one.
Value idValue (std::int64_t id)
{
    Value result;
    result.set_int_64_value (id);
    return result;
}

// Adds undo and child-count helpers to the running program; each asks for the performance's undo
// manager id anew, so none is kept between calls.
class InstrumentConcurrentEditTest : public RunningInstrument
{
protected:
    /** Begins an undo transaction of the performance, as an editor does for each user action. */
    void beginTransaction (InstrumentConnection& client, const std::string& name)
    {
        // An ASSERT that fails here leaves only this helper, and the calling test runs on.
        BeginNewTransactionRequest request;
        request.set_undo_manager_id (client.digest (performance).undo_manager_id());
        request.set_action_name (name);
        BeginNewTransactionResponse response;
        client.undo().BeginNewTransaction (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
    }

    QueryResult undoLast (InstrumentConnection& client)
    {
        UndoRequest request;
        request.set_undo_manager_id (client.digest (performance).undo_manager_id());
        UndoResponse response;
        client.undo().Undo (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    // Does not look at the result code: an answer without child ids counts as 0, so a test that
    // needs the object to exist checks its digest first.
    std::int32_t numChildren (InstrumentConnection& client, const std::string& path)
    {
        return client.digest (path).child_id_size();
    }
};
} // namespace

TEST_F (InstrumentConcurrentEditTest, TheDefaultPerformancePlaysOneInstrumentTrackWithOnePatch)
{
    auto client = connect ("Default Content");
    EXPECT_EQ (numChildren (*client, performance + "|Tracks"), 1);
    EXPECT_EQ (client->digest (performance + "|Tracks|0|Type").value().int_value(), 1);
    const auto patches = client->digest (performance + "|Tracks|0|Object|Program|Patches");
    ASSERT_EQ (patches.result(), RESULT_OK);
    EXPECT_EQ (patches.child_id_size(), 1);
}

// A routing made under Hold shows up as row 0 of the matrix, and setting that row's target to
// another object's id moves it there. Hold goes 1, 0, 1 children and Volume n, n + 1, n over the
// edit and its undo.
TEST_F (InstrumentConcurrentEditTest, ARoutingMovesToAnotherTargetAndBackThroughTheMatrix)
{
    auto client = connect ("Matrix Editor");
    beginTransaction (*client, "Add Routing");
    const auto created = client->createChildren (performance + "|Hold", 0, 1);
    ASSERT_EQ (created.result(), RESULT_OK);
    const std::string row = performance + "|Modulation Matrix|0";
    ASSERT_EQ (client->digest (row).result(), RESULT_OK);

    const auto volume = client->digest (performance + "|Audio Outputs|Main|Volume");
    ASSERT_EQ (volume.result(), RESULT_OK);
    // Counted beforehand because Volume may already have children; the later checks compare
    // against this number.
    const auto routingsOfVolume = volume.child_id_size();

    // A transaction of its own, so that the undo takes back the new target and leaves the routing
    // created before; otherwise Hold would end with 0 children instead of 1.
    beginTransaction (*client, "Modulation Target");
    EXPECT_EQ (client->setValue (row + "|Modulation Target", idValue (volume.object_id())), RESULT_OK);
    ASSERT_TRUE (client->identifies());
    EXPECT_EQ (numChildren (*client, performance + "|Hold"), 0);
    EXPECT_EQ (numChildren (*client, performance + "|Audio Outputs|Main|Volume"), routingsOfVolume + 1);

    EXPECT_EQ (undoLast (*client), RESULT_OK);
    ASSERT_TRUE (client->identifies());
    EXPECT_EQ (numChildren (*client, performance + "|Hold"), 1);
    EXPECT_EQ (numChildren (*client, performance + "|Audio Outputs|Main|Volume"), routingsOfVolume);
}

TEST_F (InstrumentConcurrentEditTest, ATrackWhoseKindChangesWhileNotesPlayIsNotReachedAfterwards)
{
    auto editor = connect ("Editor");
    // Both stored forms come from the same performance and differ by the type set in between;
    // reading the first one back puts the track in its starting kind.
    const auto instrumentForm = editor->writeToBuffer (performance);
    ASSERT_EQ (editor->setValue (performance + "|Tracks|0|Type", intValue (2)), RESULT_OK);
    const auto audioForm = editor->writeToBuffer (performance);
    ASSERT_FALSE (instrumentForm.empty());
    ASSERT_FALSE (audioForm.empty());
    ASSERT_EQ (editor->readFromBuffer (performance, instrumentForm, false), RESULT_OK);

    // One client plays on channel 1 while the other reads stored forms whose first track changes
    // its kind each time.
    std::atomic<int> notes { 0 };
    // The player opens a connection of its own inside the thread, since a connection belongs to
    // one thread. Exceptions are caught there because one that left the thread function would
    // terminate the test program.
    std::jthread player ([&] (std::stop_token reading)
    {
        try
        {
            auto keys = connect ("Keys");
            // 7 and 128 share no factor, so the steps 0, 7, 14 up to 126, then 5, reach all 128
            // keys before one repeats.
            for (std::int32_t key = 0; ! reading.stop_requested(); key = (key + 7) % 128, ++notes)
            {
                keys->note (1, key, 100);
                // This second key gets no note-off in its round, so notes are sounding whenever
                // the track is replaced. Key 64, struck in round 0, is released when the walk
                // reaches it 64 rounds later.
                keys->note (1, (key + 64) % 128, 90);
                keys->note (1, key, 0);
            }
            // Releases the keys that the last rounds left held.
            for (std::int32_t key = 0; key < 128; ++key)
                keys->note (1, key, 0);
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "a note was not answered: " << error.what();
        }
    });

    // Even reads take the audio form and odd ones the instrument form. The performance starts in
    // the instrument form, so all 40 reads change the track's kind, and the last one, read 39,
    // ends on the instrument form.
    for (int read = 0; read < 40; ++read)
    {
        beginTransaction (*editor, "Read");
        EXPECT_EQ (editor->readFromBuffer (performance, read % 2 == 0 ? audioForm : instrumentForm, true), RESULT_OK) << "read " << read;
    }
    player.request_stop();
    player.join();
    // Without at least one full round of notes the reads would have met no playing.
    EXPECT_GT (notes.load(), 0);
    EXPECT_TRUE (editor->identifies());

    // Notes held while a track changes its kind; their note-offs come after.
    ASSERT_EQ (editor->readFromBuffer (performance, instrumentForm, false), RESULT_OK);
    auto keys = connect ("Keys Again");
    for (std::int32_t key = 40; key < 52; ++key)
        keys->note (1, key, 100);
    ASSERT_EQ (editor->setValue (performance + "|Tracks|0|Type", intValue (2)), RESULT_OK);
    // The first note-offs reach a track that is no longer of the kind that took the note-ons; the
    // second ones come after the kind is back, for keys already released.
    for (std::int32_t key = 40; key < 52; ++key)
        keys->note (1, key, 0);
    ASSERT_EQ (editor->setValue (performance + "|Tracks|0|Type", intValue (1)), RESULT_OK);
    for (std::int32_t key = 40; key < 52; ++key)
        keys->note (1, key, 0);
    EXPECT_TRUE (keys->identifies());
}
} // namespace CorvaneServerTest
