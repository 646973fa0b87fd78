// The instrument program traced from outside (strace, every log sync made 100 ms slower), over
// 127.0.0.1: each write request is answered only after the sync of the log that holds its commit
// has ended, and the stored files its commit lets go are renamed aside or replaced only after
// that sync too.

#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "StoredSoundFolder.h"
#include "TemporaryFolder.h"

#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;

// Runs the program as a child of the tracer, sends it write requests one after another, and judges
// the order of events afterwards from the trace. Each request is kept with the wall-clock times at
// which it went out and came back, and readTrace turns the trace into calls with start and end
// times on the same clock, so the two can be compared directly. Small predicates pick out log
// writes, log syncs and renames of stored files by call name and path. The trace is read only
// after the program has ended.
constexpr const char* tracer = "/usr/bin/strace";

/** Seconds since the epoch, as the trace gives its times. */
double now()
{
    // This has to stay on the system clock: the tracer's -ttt stamps are epoch seconds as well,
    // and a steady clock could not be compared with them.
    return std::chrono::duration<double> (std::chrono::system_clock::now().time_since_epoch()).count();
}

/** One system call of the trace. */
struct Call
{
    std::string name;
    std::string arguments;
    double start = 0;
    double end = 0;
    bool succeeded = false;
};

/** The calls of a trace written with -f -y -ttt -T, a call cut in two by another thread's joined again. */
std::vector<Call> readTrace (const fs::path& path)
{
    std::vector<Call> calls;
    // Keyed by thread id: a thread is inside one system call at a time, so one open half for each
    // id is enough.
    std::map<std::string, Call> unfinished;
    std::ifstream input (path);
    for (std::string line; std::getline (input, line);)
    {
        std::istringstream fields (line);
        std::string pid;
        double time = 0;
        if (! (fields >> pid >> time))
            continue;
        std::string rest;
        std::getline (fields, rest);
        rest.erase (0, rest.find_first_not_of (' '));
        const auto finish = [&] (Call call, const std::string& tail) {
            // The time spent stands last on the line in angle brackets, while -y puts paths in
            // such brackets earlier, so the search runs from the end. A call begun at 10.000 whose
            // tail ends in <0.120> ends at 10.120.
            const auto duration = tail.rfind ('<');
            call.succeeded = tail.find (") = ") != std::string::npos && tail.find (" = -1") == std::string::npos;
            call.end = call.start + (duration != std::string::npos ? std::atof (tail.c_str() + duration + 1) : 0.0);
            calls.push_back (std::move (call));
        };
        if (rest.rfind ("<... ", 0) == 0)
        {
            // The resumed half brings the result and the duration, the stored half the name,
            // arguments and start. A resumed half without a stored one is dropped.
            const auto found = unfinished.find (pid);
            if (found != unfinished.end())
            {
                finish (found->second, rest);
                unfinished.erase (found);
            }
            continue;
        }
        // Lines without a parenthesis, such as exit notices, are not calls.
        const auto open = rest.find ('(');
        if (open == std::string::npos)
            continue;
        Call call { rest.substr (0, open), rest.substr (open), time };
        if (rest.find ("<unfinished ...>") != std::string::npos)
            unfinished[pid] = call;
        else
            finish (call, rest);
    }
    return calls;
}

/** One request of the test and when it went out and its answer came back. */
struct Request
{
    std::string name;
    double sent = 0;
    double answered = 0;
    QueryResult result = RESULT_GENERIC_FAILURE;
};

// With -y a descriptor is followed by its path in angle brackets, so the closing bracket in the
// pattern ties the match to the end of the log's name.
bool isLogWrite (const Call& call) { return (call.name == "pwrite64" || call.name == "write") && call.arguments.find ("corvane.db-wal>") != std::string::npos; }
bool isLogSync (const Call& call)
{
    // A failed sync proves nothing about the log, so only a successful one counts.
    return (call.name == "fdatasync" || call.name == "fsync") && call.arguments.find ("corvane.db-wal>") != std::string::npos && call.succeeded;
}
bool isStoredFileRename (const Call& call)
{
    // The prefix takes in rename, renameat and renameat2, and the folder may stand in the old path
    // or the new one.
    return call.name.rfind ("rename", 0) == 0 && call.arguments.find ("/Internal/Database/Data/") != std::string::npos;
}

/** The child that the tracer started, or -1. */
pid_t childOf (pid_t parent)
{
    // The kernel lists the children of the parent's main thread here. An empty or unreadable list
    // leaves -1, which the test rejects before it sends a signal.
    std::ifstream children ("/proc/" + std::to_string (parent) + "/task/" + std::to_string (parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}
} // namespace

TEST (InstrumentDurableAnswer, WritesAreAnsweredAndTheirFilesLetGoOnlyAfterTheLogHoldingTheirCommitIsSynced)
{
    if (::access (tracer, X_OK) != 0)
        GTEST_SKIP() << "no " << tracer << " to trace the program with";
    const auto program = CorvaneTest::InstrumentProcess::programPath();
    ASSERT_FALSE (program.empty());
    CorvaneTest::TemporaryFolder data;
    const auto dataFolder = data.path() / "Instrument";
    const auto tracePath = data.path() / "trace.txt";

    const int port = CorvaneTest::freeLoopbackPortPair();
    ASSERT_NE (port, 0);
    // -f follows the program's threads too. delay_enter is in microseconds and holds each sync
    // back before it runs, which widens the gap so that an answer sent without waiting falls
    // clearly before the sync's end.
    CorvaneTest::InstrumentProcess traced (
        tracer, { "-f", "-qq", "--seccomp-bpf", "-y", "-ttt", "-T", "-e", "signal=none", "-e",
                  "trace=pwrite64,write,fdatasync,fsync,rename,renameat,renameat2", "-e", "inject=fdatasync,fsync:delay_enter=100000", "-o",
                  tracePath.string(), "--", program, "--port", std::to_string (port), "--data-dir", dataFolder.string(), "--legacy-port", "0" });
    ASSERT_TRUE (traced.waitForText ("zubi-instrument ready", std::chrono::seconds (120))) << traced.getOutput();

    std::vector<Request> requests;
    {
        // This scope closes the client, then the application it uses, before the program is told
        // to stop.
        rpcz::application application;
        InstrumentConnection client (application, port, "Durable answers");
        ASSERT_TRUE (client.isRegistered());
        // The two times enclose the whole round trip. Requests run one at a time, so their windows
        // do not overlap and a log write inside a window can be put down to that request.
        const auto call = [&] (const std::string& name, const std::function<QueryResult()>& send) {
            Request request { name, now() };
            request.result = send();
            request.answered = now();
            requests.push_back (request);
        };

        std::mt19937_64 random (7);
        const auto newUuid = [&] {
            Corvane::Uuid::Bytes bytes {};
            for (auto& byte : bytes)
                byte = static_cast<std::uint8_t> (random());
            return Corvane::Uuid (bytes);
        };
        std::vector<Corvane::Uuid> uuids;
        call ("an import of new sounds", [&] {
            ImportFromBufferRequest request;
            for (int i = 0; i < 3; ++i)
            {
                uuids.push_back (newUuid());
                *request.add_buffer() = StoredSoundFolder::makeSetList ("Sound " + std::to_string (i), uuids.back(), 500);
            }
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        });
        ASSERT_EQ (requests.back().result, RESULT_OK);

        std::vector<std::int64_t> rows;
        {
            // This lookup is not recorded through call, because the checks below demand a log
            // write from each recorded request.
            GetRowIdsForUuidsRequest request;
            for (const auto& uuid : uuids)
                request.add_uuid (Corvane::uuidToBinaryString (uuid));
            GetRowIdsForUuidsResponse response;
            client.sounds().GetRowIdsForUuids (request, &response, InstrumentConnection::deadlineMs);
            rows.assign (response.row_id().begin(), response.row_id().end());
            ASSERT_EQ (rows.size(), 3u);
        }
        call ("a rename", [&] {
            UpdateMetadataRequest request;
            // A range is given as its first row and the one past its last: row 5 alone is 5, 6.
            request.add_id_range (rows[0]);
            request.add_id_range (rows[0] + 1);
            request.add_column_to_update (SD::COLUMN_NAME);
            request.mutable_example_record()->mutable_info()->set_name ("Renamed");
            UpdateMetadataResponse response;
            client.sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        });
        call ("a tag", [&] {
            AddTagRequest request;
            request.add_id_range (rows[1]);
            request.add_id_range (rows[1] + 1);
            request.add_tag ("Warm");
            AddTagResponse response;
            client.sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        });
        call ("an import over a stored sound", [&] {
            ImportFromBufferRequest request;
            *request.add_buffer() = StoredSoundFolder::makeSetList ("Sound 1 again", uuids[1], 700);
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        });
        call ("a delete", [&] {
            DeleteSoundRequest request;
            request.add_id_range (rows[2]);
            request.add_id_range (rows[2] + 1);
            DeleteSoundResponse response;
            client.sounds().DeleteSound (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        });
    }

    // The trace is whole once the program has ended.
    const auto instrument = childOf (traced.getPid());
    // The signal goes to the program and not to the tracer, which then writes the rest of the
    // trace and exits by itself.
    ASSERT_GT (instrument, 0);
    ::kill (instrument, SIGTERM);
    ASSERT_TRUE (traced.waitForExit (std::chrono::seconds (60)).has_value()) << traced.getOutput();
    const auto calls = readTrace (tracePath);

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.name);
        EXPECT_EQ (request.result, RESULT_OK);
        // Its commit: the last frames it wrote to the log.
        double committed = 0;
        // Takes the latest end among the log writes inside the window: writes ending at 10.010 and
        // 10.012 give 10.012. Zero means that none was found.
        for (const auto& call : calls)
            if (isLogWrite (call) && call.start >= request.sent && call.end <= request.answered)
                committed = std::max (committed, call.end);
        ASSERT_GT (committed, 0) << "no commit";
        // The first sync of the log that began after it.
        double synced = std::numeric_limits<double>::max();
        // A sync begun before the last write ended might not cover it, so it does not count. The
        // search goes on past the answer, so that a late sync is still found: one ending at 10.115
        // against an answer at 10.020 is reported as 95 ms. With no sync at all the maximum stays
        // and the check fails.
        for (const auto& call : calls)
            if (isLogSync (call) && call.start >= committed)
                synced = std::min (synced, call.end);
        EXPECT_LT (synced, request.answered) << "answered " << (synced - request.answered) * 1000 << " ms before its log was synced";
        int renamed = 0;
        for (const auto& call : calls)
        {
            // Renames before the commit are left out; from the commit to the answer, each one must
            // start after the sync has ended.
            if (isStoredFileRename (call) && call.start >= committed && call.start <= request.answered)
            {
                ++renamed;
                EXPECT_GT (call.start, synced) << "renamed before the log was synced: " << call.arguments;
            }
        }
        // The first import only adds sounds and has no older file to let go. For the others a
        // count of zero would mean that the rename check above had tested nothing.
        if (request.name != "an import of new sounds")
        {
            EXPECT_GT (renamed, 0) << "the request let no stored file go";
        }
    }
}
} // namespace CorvaneServerTest
