// The test instrument, as its own process over 127.0.0.1, points the stored programs and
// performances at another sample bank: the multisamples its voice model keeps in its patches are
// found in the stored files, rewritten, and read back after a reload.

#include "LibrarySampleBanks.h"
#include "RunningInstrument.h"
#include "WaitFor.h"

#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Corvane::Uuid;

const std::string performancePath = "|Current Performance|Object";
const std::string programPath = performancePath + "|Tracks|0|Object|Program";
const std::string zonePath = programPath + "|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";

std::string raw (const Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

/** The test instrument on a data folder with two sample banks: "Bank A" with "Felt Grand" and
    "Felt Strings", "Bank B" with "Concert Grand". */
class TestInstrumentRemapTest : public RunningInstrument
{
protected:
    void SetUp() override
    {
        auto& library = *Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library.open (dataFolder().string()));
        LibrarySampleBanks::write (library, { { "Bank A", { "Felt Grand", "Felt Strings" } }, { "Bank B", { "Concert Grand" } } });
        library.close();

        RunningInstrument::SetUp();
        if (HasFatalFailure())
            return;
        client = connect ("Remap Test");
    }

    void TearDown() override
    {
        client.reset();
        RunningInstrument::TearDown();
    }

    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    /** Waits until the zone of layer A's first patch shows `name` as its multisample. */
    bool zoneShows (const std::string& name)
    {
        return CorvaneTest::waitFor ([&] { return client->digest (zonePath).value_as_text() == name; });
    }

    /** Gives the zone a multisample and waits until it shows that multisample's name. */
    bool playInZone (const Uuid& multiSample, const std::string& name)
    {
        Value value;
        value.set_uuid_value (raw (multiSample));
        return client->setValue (zonePath, value) == RESULT_OK && zoneShows (name);
    }

    std::int64_t writeToDatabase (const std::string& path)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        WriteToDatabaseResponse response;
        client->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << path;
        return response.database_row_id();
    }

    QueryResult copyFromDatabase (const std::string& path, std::int64_t row) { return client->copyFromDatabase (path, row); }

    std::unique_ptr<InstrumentConnection> client;
};
} // namespace

TEST_F (TestInstrumentRemapTest, AStoredProgramAndPerformanceFollowTheirMultisampleIntoTheOtherBank)
{
    const auto feltGrand = LibrarySampleBanks::multiSampleOf (1, 0), feltStrings = LibrarySampleBanks::multiSampleOf (1, 1),
               concertGrand = LibrarySampleBanks::multiSampleOf (2, 0);
    ASSERT_TRUE (playInZone (feltGrand, "Felt Grand")) << client->digest (zonePath).DebugString();
    const auto programRow = writeToDatabase (programPath);
    const auto performanceRow = writeToDatabase (performancePath);
    ASSERT_GT (programRow, 0);
    ASSERT_GT (performanceRow, 0);

    // The client names the multisample of bank B that bank A's "Felt Grand" becomes.
    RemapMultiSampleReferencesRequest remap;
    auto& source = *remap.add_source_uuid_name();
    source.set_uuid (raw (feltGrand));
    source.set_name ("Concert Grand");
    remap.add_target_bank_name ("Bank B");
    RemapMultiSampleReferencesResponse remapped;
    client->sounds().RemapMultiSampleReferences (remap, &remapped, InstrumentConnection::deadlineMs);
    ASSERT_EQ (remapped.result(), RESULT_OK);
    const auto& log = remapped.result_log();
    EXPECT_EQ (remapped.num_multi_sample_references_changed(), 2) << "one in the program, one in the performance's layer A\n" << log;
    const auto line = "Remapped '" + feltGrand.toString() + "' to '" + concertGrand.toString() + "'\n";
    const auto first = log.find (line);
    ASSERT_NE (first, std::string::npos) << log;
    EXPECT_NE (log.find (line, first + 1), std::string::npos) << log;
    EXPECT_NE (log.find ("Success: Rewrote Program "), std::string::npos) << log;
    EXPECT_NE (log.find ("Success: Rewrote Performance "), std::string::npos) << log;

    // The live objects still play what they played; a reload of each row brings bank B's.
    ASSERT_TRUE (playInZone (feltStrings, "Felt Strings"));
    ASSERT_EQ (copyFromDatabase (programPath, programRow), RESULT_OK);
    EXPECT_TRUE (zoneShows ("Concert Grand")) << client->digest (zonePath).value_as_text();
    EXPECT_EQ (client->digest (zonePath).value().uuid_value(), raw (concertGrand));

    ASSERT_TRUE (playInZone (feltStrings, "Felt Strings"));
    ASSERT_EQ (copyFromDatabase (performancePath, performanceRow), RESULT_OK);
    EXPECT_TRUE (zoneShows ("Concert Grand")) << client->digest (zonePath).value_as_text();
    EXPECT_EQ (client->digest (zonePath).value().uuid_value(), raw (concertGrand));
}
} // namespace CorvaneServerTest
