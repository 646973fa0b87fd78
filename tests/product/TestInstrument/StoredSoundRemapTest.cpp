// The test instrument, as its own process over 127.0.0.1, points the stored programs and
// performances at another sample bank: the multisamples its voice model keeps in its patches are
// found in the stored files, rewritten, and read back after a reload.

#include "InstrumentProcess.h"
#include "SampleBankBuilder.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

namespace CorvaneEditorTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Corvane::ReservedUuid;
using Corvane::Uuid;
using CorvaneTest::InstrumentProcess;

// Used as the time limit of each remote call below.
constexpr std::int32_t deadlineMs = CorvaneTest::eventDeadlineMs;

// Each path extends the one before it. The zone therefore lies inside the program, and the program
// inside the performance, so storing either one also stores the zone's multisample.
const std::string performancePath = "|Current Performance|Object";
const std::string programPath = performancePath + "|Tracks|0|Object|Program";
const std::string zonePath = programPath + "|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";

// Derives the id from the bank's index and the zero-based position in that bank: (1, 0) is "Felt
// Grand", (1, 1) "Felt Strings" and (2, 0) "Concert Grand". SetUp() and the test thus agree on ids
// without looking them up.
Uuid multiSampleOf (std::uint16_t bank, std::uint32_t n) { return ReservedUuid (0, ReservedUuid::multiSample, bank, n).toUuid(); }
// Messages and database records carry ids in this binary form, whereas the result log is matched
// against the text from toString().
std::string raw (const Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

ObjectPath pathTo (const std::string& text)
{
    ObjectPath path;
    path.set_path (text);
    return path;
}

/** The test instrument on a data folder with two sample banks: "Bank A" with "Felt Grand" and
    "Felt Strings", "Bank B" with "Concert Grand", each multisample with its row. */
class StoredSoundRemapTest : public ::testing::Test
{
protected:
    // Fills the data folder from this process first, then starts the instrument on it and
    // registers a client. A failed ASSERT leaves early and skips the test body, but TearDown()
    // still runs.
    void SetUp() override
    {
        ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty()) << "zubi-test-instrument was not built beside the tests";
        auto& library = *Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library.open (dataFolder().string()));
        const std::vector<std::vector<std::string>> banks { { "Felt Grand", "Felt Strings" }, { "Concert Grand" } };
        // Bank numbers start at 1 because they are also the index in the ids; the list of names is
        // therefore read at bank - 1.
        for (std::uint16_t bank : { 1, 2 })
        {
            SampleBankTest::BankBuilder builder;
            builder.index = bank;
            builder.name = bank == 1 ? "Bank A" : "Bank B";
            // Makes sure that the bank holds only the names added below, so that position n
            // matches the n in its id.
            builder.multiSamples.clear();
            for (const auto& name : banks[bank - 1u])
                builder.multiSamples.push_back (SampleBankTest::MultiSample { name });
            builder.write (library.getCollectionsFolder());
            for (std::uint32_t n = 0; n < builder.multiSamples.size(); ++n)
            {
                // Besides the bank's files, each multisample gets a database row that ties its
                // name and its bank's name to its id. The remap request below names its target by
                // just these two names.
                SoundDatabase::Record record;
                record.set_data_type (SoundDatabase::DATA_TYPE_MULTISAMPLE);
                record.mutable_info()->set_name (builder.multiSamples[n].name);
                record.mutable_info()->set_collection_name (builder.name);
                record.mutable_info()->set_uuid (raw (multiSampleOf (bank, n)));
                library.getDatabase()->writeRecord (record);
            }
        }
        // Closed before the instrument process opens the same folder.
        library.close();

        // Also fills in port, which the channel's address needs.
        instrument = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), dataFolder().string(), port);
        ASSERT_NE (instrument, nullptr) << "zubi-test-instrument did not start";
        channel.reset (application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port)));
        ClientAddRequest add;
        add.set_client_name ("Remap Test");
        ClientAddResponse added;
        ClientService_Stub (channel.get(), false).Add (add, &added, deadlineMs);
        // A fresh response holds zero, so a nonzero id can only have come from the instrument.
        ASSERT_NE (added.client_id(), 0);
    }

    void TearDown() override
    {
        // The connection goes first, while the process at its other end is still running.
        channel.reset();
        // Null when SetUp() stopped before or during the start of the process.
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            // Exit code 0 means that the process handled the signal and ended by itself; one
            // simply killed by SIGTERM would not report it. The output is printed on failure.
            EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
        }
    }

    std::filesystem::path dataFolder() const { return data.path() / "Instrument"; }
    // Stubs are made for each use and share one channel, which the fixture keeps owning.
    ObjectService_Stub objects() { return ObjectService_Stub (channel.get(), false); }
    SoundLibraryService_Stub sounds() { return SoundLibraryService_Stub (channel.get(), false); }

    GetDigestResponse digestOf (const std::string& path)
    {
        GetDigestRequest request;
        *request.mutable_object_path() = pathTo (path);
        GetDigestResponse response;
        objects().GetDigest (request, &response, deadlineMs);
        return response;
    }

    /** What the zone of layer A's first patch shows as its multisample, once it shows `name`. */
    bool zoneShows (const std::string& name)
    {
        // Asks for a new digest on each try, and gives false if the name has not appeared by the
        // time waitFor() gives up.
        return CorvaneTest::waitFor ([&] { return digestOf (zonePath).value_as_text() == name; });
    }

    /** Gives the zone a multisample and waits until it shows that multisample's name. */
    bool playInZone (const Uuid& multiSample, const std::string& name)
    {
        SetValueRequest request;
        *request.mutable_object_path() = pathTo (zonePath);
        request.mutable_value()->set_uuid_value (raw (multiSample));
        SetValueResponse response;
        objects().SetValue (request, &response, deadlineMs);
        // A refused change returns false at once, without waiting for a name that would not come.
        return response.result() == RESULT_OK && zoneShows (name);
    }

    // Stores the live object at path and returns its row id. ASSERT cannot be used in a function
    // that returns a value, so callers check the id themselves.
    std::int64_t writeToDatabase (const std::string& path)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = pathTo (path);
        WriteToDatabaseResponse response;
        objects().WriteToDatabase (request, &response, deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << path;
        return response.database_row_id();
    }

    // Loads a stored row into the live object at path, replacing what it holds, and leaves judging
    // the result to the caller.
    QueryResult copyFromDatabase (const std::string& path, std::int64_t row)
    {
        CopyFromDatabaseRequest request;
        *request.mutable_object_path() = pathTo (path);
        request.set_database_row_id (row);
        CopyFromDatabaseResponse response;
        objects().CopyFromDatabase (request, &response, deadlineMs);
        return response.result();
    }

    // Members are destroyed in reverse order, so the folder outlasts the process that works in it,
    // and the channel goes before the application that created it.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    rpcz::application application;
    std::unique_ptr<rpcz::rpc_channel> channel;
};
} // namespace

TEST_F (StoredSoundRemapTest, AStoredProgramAndPerformanceFollowTheirMultisampleIntoTheOtherBank)
{
    // The id of "Concert Grand" is never sent; it serves only to check which id the instrument
    // found by name.
    const auto feltGrand = multiSampleOf (1, 0), feltStrings = multiSampleOf (1, 1), concertGrand = multiSampleOf (2, 0);
    ASSERT_TRUE (playInZone (feltGrand, "Felt Grand")) << digestOf (zonePath).DebugString();
    // Stored after the zone shows "Felt Grand", so both rows refer to that multisample.
    const auto programRow = writeToDatabase (programPath);
    const auto performanceRow = writeToDatabase (performancePath);
    ASSERT_GT (programRow, 0);
    ASSERT_GT (performanceRow, 0);

    // The client names the multisample of bank B that bank A's "Felt Grand" becomes.
    RemapMultiSampleReferencesRequest remap;
    auto& source = *remap.add_source_uuid_name();
    // The id says which references to replace, while the name says what to look for in the target
    // bank. That is why the two belong to different multisamples here.
    source.set_uuid (raw (feltGrand));
    source.set_name ("Concert Grand");
    remap.add_target_bank_name ("Bank B");
    RemapMultiSampleReferencesResponse remapped;
    sounds().RemapMultiSampleReferences (remap, &remapped, deadlineMs);
    ASSERT_EQ (remapped.result(), RESULT_OK);
    const auto& log = remapped.result_log();
    EXPECT_EQ (remapped.num_multi_sample_references_changed(), 2) << "one in the program, one in the performance's layer A\n" << log;
    const auto line = "Remapped '" + feltGrand.toString() + "' to '" + concertGrand.toString() + "'\n";
    const auto first = log.find (line);
    ASSERT_NE (first, std::string::npos) << log;
    // Searching again from one character past the first hit proves that the line occurs twice,
    // once for each stored row.
    EXPECT_NE (log.find (line, first + 1), std::string::npos) << log;
    EXPECT_NE (log.find ("Success: Rewrote Program "), std::string::npos) << log;
    EXPECT_NE (log.find ("Success: Rewrote Performance "), std::string::npos) << log;

    // The live objects still play what they played; a reload of each row brings bank B's.
    ASSERT_TRUE (playInZone (feltStrings, "Felt Strings"));
    ASSERT_EQ (copyFromDatabase (programPath, programRow), RESULT_OK);
    EXPECT_TRUE (zoneShows ("Concert Grand")) << digestOf (zonePath).value_as_text();
    // The name alone could come from elsewhere, so the id is compared too.
    EXPECT_EQ (digestOf (zonePath).value().uuid_value(), raw (concertGrand));

    // The program reload left "Concert Grand" in the zone. Without switching away again, the
    // checks below would pass even if loading the performance changed nothing.
    ASSERT_TRUE (playInZone (feltStrings, "Felt Strings"));
    ASSERT_EQ (copyFromDatabase (performancePath, performanceRow), RESULT_OK);
    EXPECT_TRUE (zoneShows ("Concert Grand")) << digestOf (zonePath).value_as_text();
    EXPECT_EQ (digestOf (zonePath).value().uuid_value(), raw (concertGrand));
}
} // namespace CorvaneEditorTest
