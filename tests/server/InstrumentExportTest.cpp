// Exports of the instrument program into the dated default folder, over 127.0.0.1: exports that
// follow each other within a second each write into a folder of their own, and none replaces
// another's files.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "Utility/Uuid.h"

#include <algorithm>
#include <map>
#include <set>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

using InstrumentExportTest = RunningInstrument;
} // namespace

// Stores two sounds, sends four exports back to back, then matches the file contents of each
// export folder against what one export should hold. Only bytes and the number of folders count,
// not file names.
TEST_F (InstrumentExportTest, ExportsIntoTheDatedFolderWithinASecondEachGetAFolderOfTheirOwn)
{
    auto client = connect ("Exporter");
    std::vector<std::string> sounds;
    {
        ImportFromBufferRequest request;
        for (const auto* name : { "First", "Second" })
        {
            // The first byte becomes 1, then 2, so the two sounds get different UUIDs.
            Corvane::Uuid::Bytes bytes {};
            bytes[0] = static_cast<std::uint8_t> (sounds.size() + 1);
            sounds.push_back (StoredSoundFolder::makeSetList (name, Corvane::Uuid (bytes), 500));
            *request.add_buffer() = sounds.back();
        }
        ImportFromBufferResponse response;
        client->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
    }

    // The rows 1 and 2 alone, both, and everything, one right after the other.
    using Contents = std::multiset<std::string>;
    std::vector<Contents> expected;
    // Each pair is a half-open row range counted from 1: (1, 2) is row 1 alone and takes
    // sounds[0], while (1, 3) takes both. This relies on the import having filled rows 1 and 2 in
    // order.
    for (const auto& [first, end] : { std::pair (1, 2), std::pair (2, 3), std::pair (1, 3) })
    {
        ExportLibraryRequest request;
        request.add_row_id_sparse_set (first);
        request.add_row_id_sparse_set (end);
        ExportLibraryResponse response;
        client->sounds().ExportLibrary (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        expected.push_back (Contents (sounds.begin() + (first - 1), sounds.begin() + (end - 1)));
    }
    ExportAllRequest all;
    ExportAllResponse allResponse;
    client->sounds().ExportAll (all, &allResponse, InstrumentConnection::deadlineMs);
    ASSERT_EQ (allResponse.result(), RESULT_OK);
    // Same contents as the (1, 3) export, so two of the four entries are equal; a vector keeps
    // both where a set would merge them.
    expected.push_back (Contents (sounds.begin(), sounds.end()));

    // Each folder holds what one export wrote, whole.
    std::vector<Contents> found;
    std::set<std::string> seconds;
    for (const auto& folder : fs::directory_iterator (dataFolder() / "External/Export"))
    {
        Contents contents;
        for (const auto& entry : fs::recursive_directory_iterator (folder.path()))
            if (entry.is_regular_file())
                contents.insert (StoredSoundFolder::readFile (entry.path()));
        found.push_back (std::move (contents));
        // Folders whose names share their first 15 characters count as one second.
        seconds.insert (folder.path().filename().string().substr (0, 15));
    }
    // Four different prefixes would mean that no two exports had competed for a name.
    EXPECT_LT (seconds.size(), expected.size()) << "no two exports fell into one second";
    ASSERT_EQ (found.size(), expected.size()) << "exports shared a folder";
    // Directory iteration has no specified order, so both sides are sorted before they are
    // compared.
    std::sort (found.begin(), found.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (found, expected);
}
} // namespace CorvaneServerTest
