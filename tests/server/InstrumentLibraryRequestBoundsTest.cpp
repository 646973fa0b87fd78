// What one library request may ask of the instrument program: lists of names past their bounds
// are refused at once with nothing done, and the largest requests it takes, sent by several
// clients at once, leave another client answered at once.

#include "RunningInstrument.h"
#include "StoredSoundSeeds.h"

#include "Server/SoundLibraryServiceImpl.h"
#include "rpcz/rpc_error.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using Service = Corvane::SoundLibraryServiceImpl;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Stretches a time limit by the factor the process helper reports, so that one limit in the code
// serves plain and sanitizer builds. With a factor of 3, 100 ms becomes 300 ms.
std::int32_t scaled (std::int32_t ms) { return ms * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

/** The ids as a set in run-pair form. */
template <typename Field>
void addRuns (std::vector<std::int64_t> ids, Field& field)
{
    // Sorting puts consecutive ids side by side, which the run search below needs. The ids 7, 3,
    // 4, 5 become 3, 4, 5, 7 and go out as the pairs 3, 6 and 7, 8. The ids must be distinct: a
    // repeated id would break its run and give overlapping pairs. No ids add nothing to the field.
    std::sort (ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size();)
    {
        // Moves to one past the last index of the run that begins at i; an id without a successor
        // is a run of its own.
        auto end = i + 1;
        while (end < ids.size() && ids[end] == ids[end - 1] + 1)
            ++end;
        field.Add (ids[i]);
        // The second number of a pair is exclusive, one more than the last id of the run.
        field.Add (ids[end - 1] + 1);
        i = end;
    }
}

/** `count` distinct tags of `bytes` bytes each, all starting with the prefix. */
std::vector<std::string> makeTags (const std::string& prefix, int count, std::size_t bytes)
{
    std::vector<std::string> tags;
    for (int i = 0; i < count; ++i)
    {
        auto tag = prefix + std::to_string (i);
        // Pads with dots up to the asked size but never cuts: a tag already longer keeps its
        // number, without which tags would become equal. With prefix "n" and size 1, the tag "n12"
        // stays as it is. The dot is no digit, so a padded "t1" and "t10" differ too.
        tag.resize (std::max (bytes, tag.size()), '.');
        tags.push_back (tag);
    }
    return tags;
}

class InstrumentLibraryRequestBounds : public RunningInstrument
{
protected:
    /** Fills the library with `count` sounds and answers their row ids. */
    std::vector<std::int64_t> fillLibrary (InstrumentConnection& client, int count)
    {
        // The checks here only record a failure, as a fatal one needs a function that returns
        // void. Callers must look at the ids themselves before they use them.
        const auto seeds = StoredSoundSeeds::collect (client);
        EXPECT_FALSE (seeds.empty());
        auto ids = StoredSoundSeeds::fill (client, seeds, count, "Tagged", random);
        EXPECT_EQ (ids.size(), static_cast<std::size_t> (count));
        return ids;
    }

    // Reads the row's tags back through the service, in the order the record lists them; callers
    // compare them as a sequence, so the order counts. A failed read is recorded and whatever the
    // response holds is still answered.
    std::vector<std::string> tagsOf (InstrumentConnection& client, std::int64_t rowId)
    {
        ReadRecordRequest request;
        request.set_row_id (rowId);
        ReadRecordResponse response;
        client.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return { response.record().info().tag().begin(), response.record().info().tag().end() };
    }

    /** Another client's IdentifyServer and SetValue are each answered within 100 ms while
        `taggers` clients send the largest tag edits. */
    void expectAnotherClientAnsweredAtOnceBesideTaggers (int taggers);

    // The seed is fixed and the fixture is built anew for each test, so every test draws the same
    // sequence in every run.
    std::mt19937_64 random { 130 };
};
} // namespace

TEST_F (InstrumentLibraryRequestBounds, ListsPastTheirBoundsAreRefusedAtOnceWithNothingDone)
{
    auto client = connect ("Editor");
    const auto rows = fillLibrary (*client, 4);
    ASSERT_FALSE (rows.empty());
    const auto row = rows.front();
    auto& c = *client;

    // At the bounds: as many tags as a request may hold, all their bytes used.
    const auto most = makeTags ("t", Service::maxNamesPerList, Service::maxNameBytesPerList / Service::maxNamesPerList);
    {
        // This request must be accepted: it shows that the limits themselves are still allowed,
        // and it gives the row a known list of tags to compare with after the refusals.
        AddTagRequest request;
        addRuns ({ row }, *request.mutable_id_range());
        for (const auto& tag : most)
            request.add_tag (tag);
        AddTagResponse response;
        c.sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (tagsOf (c, row), most);
    }

    // One list breaks the limit on the number of names, by a single name. The other has just two
    // names but breaks the limit on bytes: each is one byte over half, so for a limit of 100 they
    // have 51 bytes each, 102 together.
    const auto tooMany = makeTags ("n", Service::maxNamesPerList + 1, 1);
    const auto tooLong = makeTags ("l", 2, Service::maxNameBytesPerList / 2 + 1);
    const auto fillNames = [] (auto* field, const std::vector<std::string>& names) {
        for (const auto& name : names)
            *field->Add() = name;
    };
    // Each entry puts the names it is given into one kind of request, sends it and answers the
    // result code, so that the loop below can try both lists on every kind.
    const struct
    {
        const char* what;
        std::function<QueryResult (const std::vector<std::string>&)> call;
    } cases[] = {
        { "AddTag", [&] (const auto& names) { AddTagRequest q; addRuns ({ row }, *q.mutable_id_range()); fillNames (q.mutable_tag(), names);
                                               AddTagResponse r; c.sounds().AddTag (q, &r, InstrumentConnection::deadlineMs); return r.result(); } },
        { "RemoveTag", [&] (const auto& names) { RemoveTagRequest q; addRuns ({ row }, *q.mutable_id_range());
                                                  fillNames (q.mutable_tag(), names); RemoveTagResponse r;
                                                  c.sounds().RemoveTag (q, &r, InstrumentConnection::deadlineMs); return r.result(); } },
        { "UpdateMetadata", [&] (const auto& names) { UpdateMetadataRequest q; addRuns ({ row }, *q.mutable_id_range());
                                                       q.add_column_to_update (SD::COLUMN_TAG);
                                                       fillNames (q.mutable_example_record()->mutable_info()->mutable_tag(), names);
                                                       UpdateMetadataResponse r;
                                                       c.sounds().UpdateMetadata (q, &r, InstrumentConnection::deadlineMs); return r.result(); } },
        { "UpdateObjectInfo", [&] (const auto& names) {
              // Starts from the stored info and replaces only the genres, so the names under test
              // are the only change in the request. This read falls within the time the loop
              // measures.
              ReadRecordRequest read; read.set_row_id (row); ReadRecordResponse record;
              c.sounds().ReadRecord (read, &record, InstrumentConnection::deadlineMs);
              UpdateObjectInfoRequest q; auto& info = *q.add_object_info(); info = record.record().info();
              info.clear_genre(); fillNames (info.mutable_genre(), names); UpdateObjectInfoResponse r;
              c.sounds().UpdateObjectInfo (q, &r, InstrumentConnection::deadlineMs); return r.result(); } },
        { "GetCollectionMultiSampleList", [&] (const auto& names) { GetCollectionMultiSampleListRequest q;
                                                                     fillNames (q.mutable_from_bank_name(), names);
                                                                     GetCollectionMultiSampleListResponse r;
                                                                     c.sounds().GetCollectionMultiSampleList (q, &r, InstrumentConnection::deadlineMs);
                                                                     return r.result(); } },
        { "GetMultiSampleRemapTable", [&] (const auto& names) { GetMultiSampleRemapTableRequest q;
                                                                 fillNames (q.mutable_target_bank_name(), names);
                                                                 GetMultiSampleRemapTableResponse r;
                                                                 c.sounds().GetMultiSampleRemapTable (q, &r, InstrumentConnection::deadlineMs);
                                                                 return r.result(); } },
    };
    // Asks for the exact result code, so a call that failed for another reason does not pass as a
    // refusal.
    for (const auto& each : cases)
        for (const auto* names : { &tooMany, &tooLong })
        {
            const auto start = Clock::now();
            EXPECT_EQ (each.call (*names), RESULT_WRONG_PARAMETER) << each.what << " of " << names->size() << " names";
            EXPECT_LT (Clock::now() - start, std::chrono::milliseconds (scaled (1000))) << each.what;
        }
    // Columns and data types are lists too.
    {
        GetIdsMatchingDataTypesRequest request;
        // The loop runs up to and including the limit, which makes one entry too many. All entries
        // are the same type, so a refusal here means that entries are counted, not distinct
        // values.
        for (int i = 0; i <= Service::maxNamesPerList; ++i)
            request.add_data_type (SD::DATA_TYPE_PROGRAM);
        GetIdsMatchingDataTypesResponse response;
        c.sounds().GetIdsMatchingDataTypes (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_WRONG_PARAMETER);
    }
    // An AddTag or UpdateMetadata that was carried out in part before its refusal would show here
    // as a different tag list.
    EXPECT_EQ (tagsOf (c, row), most) << "a refused request changes nothing";
    // The numbers in this text are the limit on names and one more, the size of the longer list
    // above. The text has to change together with the limit or the program's message.
    EXPECT_NE (instrument->getOutput().find ("AddTag refused: 1025 tags, at most 1024"), std::string::npos) << instrument->getOutput();
}

void InstrumentLibraryRequestBounds::expectAnotherClientAnsweredAtOnceBesideTaggers (int taggers)
{
    // The taggers add and remove as many tags as a request may hold, over as many rows as an
    // edit may change; another client identifies the server and turns a knob all the while.
    auto setup = connect ("Setup");
    const auto rows = fillLibrary (*setup, static_cast<int> (Service::maxRowsPerRequest));
    ASSERT_EQ (rows.size(), static_cast<std::size_t> (Service::maxRowsPerRequest));

    // The flag, the counter and the failure list are shared with the tagger threads. They are
    // declared before the threads' vector and so are destroyed after it, when the threads have
    // been joined.
    std::atomic<bool> stop { false };
    std::atomic<int> edits { 0 };
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    const auto fail = [&] (const std::string& what) {
        const std::lock_guard lock (failuresMutex);
        failures.push_back (what);
    };
    std::vector<std::jthread> writers;
    // The connection is made in the capture list, so on the test's own thread and before the
    // tagger starts. The number is captured by value because the loop goes on changing it.
    for (int w = 0; w < taggers; ++w)
        writers.emplace_back ([&, w, client = std::shared_ptr (connect ("Tagger " + std::to_string (w)))] {
            // The tagger's number is part of each tag, so no tagger removes the tags of another.
            const auto tags = makeTags ("w" + std::to_string (w) + "-", Service::maxNamesPerList,
                                        Service::maxNameBytesPerList / Service::maxNamesPerList);
            try
            {
                // The flag is read only between rounds: an add is followed by its remove even when
                // the stop comes in the middle. The check for leftover tags at the end relies on
                // this.
                while (! stop)
                {
                    AddTagRequest add;
                    addRuns (rows, *add.mutable_id_range());
                    for (const auto& tag : tags)
                        add.add_tag (tag);
                    AddTagResponse added;
                    client->sounds().AddTag (add, &added, InstrumentConnection::deadlineMs);
                    ++edits;
                    RemoveTagRequest remove;
                    *remove.mutable_id_range() = add.id_range();
                    *remove.mutable_tag() = add.tag();
                    RemoveTagResponse removed;
                    client->sounds().RemoveTag (remove, &removed, InstrumentConnection::deadlineMs);
                    if (added.result() != RESULT_OK || removed.result() != RESULT_OK)
                        fail ("tagger " + std::to_string (w) + ": " + std::to_string (added.result()) + ", " + std::to_string (removed.result()));
                    ++edits;
                }
            }
            catch (const std::exception& error)
            {
                // An exception that left the thread's function would end the whole test program;
                // here it becomes a recorded failure and ends this tagger alone.
                fail (error.what());
            }
        });

    auto other = connect ("Other");
    const auto tune = other->digest ("|System Preferences|Master Tune").value();
    // The taggers' first requests are in before the looks start, which go on for at least 2 s
    // and until the taggers made a dozen edits between them.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    Clock::duration longestIdentify {}, longestSet {};
    int looks = 0;
    const auto start = Clock::now();
    // Twelve edits reached after 5 s end the loop then; if they are never reached, it gives up at
    // about 60 s and the check on the edit count fails.
    while ((Clock::now() - start < std::chrono::seconds (2) || edits < 12) && Clock::now() - start < std::chrono::seconds (60))
    {
        auto asked = Clock::now();
        EXPECT_TRUE (other->identifies());
        longestIdentify = std::max (longestIdentify, Clock::now() - asked);
        auto value = tune;
        // Even looks set one above the original value and odd looks the original, so each call
        // changes the value the one before it left.
        value.set_int_value (tune.int_value() + (looks % 2 == 0 ? 1 : 0));
        asked = Clock::now();
        EXPECT_EQ (other->setValue ("|System Preferences|Master Tune", value), RESULT_OK);
        longestSet = std::max (longestSet, Clock::now() - asked);
        ++looks;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    // Read before the stop, so edits that finish while the taggers wind down do not count as load
    // during the looks.
    const auto editsMeanwhile = edits.load();
    // The flag must be set before the vector is cleared. Clearing joins the threads, and they
    // watch this flag, not the stop token of the jthread, so the other order would wait forever.
    // After the join the failure list can be read without its mutex.
    stop = true;
    writers.clear();
    EXPECT_EQ (other->setValue ("|System Preferences|Master Tune", tune), RESULT_OK);

    // The cast drops fractions: 99.9 ms counts as 99 and is under a limit of 100, while 100.0 ms
    // is not.
    const auto ms = [] (Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds> (d).count(); };
    std::cout << looks << " looks beside " << taggers << " taggers' " << editsMeanwhile << " edits of " << Service::maxNamesPerList << " tags over "
              << rows.size() << " rows; longest IdentifyServer " << ms (longestIdentify) << " ms, SetValue " << ms (longestSet) << " ms"
              << std::endl;
    // Short answer times mean little if the library was idle, so the load itself is checked as
    // well.
    EXPECT_GE (editsMeanwhile, 12) << "the taggers kept the library busy";
    EXPECT_LT (ms (longestIdentify), scaled (100));
    EXPECT_LT (ms (longestSet), scaled (100));
    for (const auto& failure : failures)
        ADD_FAILURE() << failure;
    // Every tag went again.
    for (const auto row : { rows.front(), rows.back() })
        EXPECT_TRUE (tagsOf (*setup, row).empty()) << row;
}

TEST_F (InstrumentLibraryRequestBounds, AnotherClientIsAnsweredAtOnceWhileThreeClientsSendTheLargestTagEdits)
{
    expectAnotherClientAnsweredAtOnceBesideTaggers (3);
}

TEST_F (InstrumentLibraryRequestBounds, AnotherClientIsAnsweredAtOnceWhileMoreClientsThanWorkersSendTheLargestTagEdits)
{
    // Each waits for the write turn the others take: more of them than the server has workers.
    expectAnotherClientAnsweredAtOnceBesideTaggers (8);
}
} // namespace CorvaneServerTest
