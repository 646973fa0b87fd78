// Names long in bytes over 127.0.0.1: sounds and collections whose names are many-byte characters
// are exported under names that the file system takes, and a client's file of the longest name
// the file system takes is written whole.

#include "RunningInstrument.h"
#include "StoredSoundSeeds.h"

#include "File/FileUtilities.h"
#include "Storage/ObjectDescription.h"
#include "Utility/TextUtilities.h"

#include "Storage/ObjectInfo.pb.h"

#include <random>
#include <set>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

std::string repeated (const std::string& character, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += character;
    return text;
}

const std::string han = "\xe4\xb8\xad";              // three bytes
const std::string keyboard = "\xf0\x9f\x8e\xb9";     // four bytes

using InstrumentExportNamesTest = RunningInstrument;
} // namespace

TEST_F (InstrumentExportNamesTest, NamesLongInBytesAreCutToWhatTheFileSystemTakes)
{
    auto client = connect ("Exporter");
    const auto seeds = StoredSoundSeeds::collect (*client);
    ASSERT_FALSE (seeds.empty());
    std::mt19937_64 random (122);

    struct Sound
    {
        std::string name, collection;
    };
    const Sound sounds[] = {
        { repeated (han, 85), {} },                          // 255 bytes
        { repeated (keyboard, 63), {} },                     // 252 bytes
        { repeated (han, 128), {} },                         // 128 characters, 384 bytes
        { repeated (han, 85), repeated (keyboard, 100) },    // and its collection's folder
        { "Plain", repeated (han, 86) },
    };
    ImportFromBufferRequest import;
    for (const auto& sound : sounds)
    {
        auto copy = StoredSoundSeeds::copyOf (seeds.front(), sound.name, random);
        ObjectInfo info;
        ASSERT_TRUE (Corvane::readObjectInfoFromBuffer (copy, info));
        info.set_collection_name (sound.collection);
        ASSERT_TRUE (Corvane::replaceObjectInfoInBuffer (*import.add_buffer(), copy, info));
    }
    ImportFromBufferResponse imported;
    client->sounds().ImportFromBuffer (import, &imported, InstrumentConnection::deadlineMs);
    ASSERT_EQ (imported.result(), RESULT_OK);
    ASSERT_EQ (imported.imported_record_size(), static_cast<int> (std::size (sounds)));

    ExportLibraryRequest exportRequest;
    for (const auto& record : imported.imported_record())
    {
        exportRequest.add_row_id_sparse_set (record.row_id());
        exportRequest.add_row_id_sparse_set (record.row_id() + 1);
    }
    exportRequest.set_folder_path ("External/Names");
    ExportLibraryResponse exported;
    client->sounds().ExportLibrary (exportRequest, &exported, InstrumentConnection::deadlineMs);
    EXPECT_EQ (exported.result(), RESULT_OK);
    EXPECT_EQ (exported.num_files_exported(), static_cast<int> (std::size (sounds)));

    ExportAllRequest all;
    all.set_folder_path ("External/All/");
    ExportAllResponse allExported;
    client->sounds().ExportAll (all, &allExported, InstrumentConnection::deadlineMs);
    EXPECT_EQ (allExported.result(), RESULT_OK);
    EXPECT_GE (allExported.num_files_exported(), static_cast<int> (std::size (sounds)));

    // Every file and folder is there whole under a name of at most 255 bytes, none cut inside a
    // character, and the names begin as the sounds' do.
    std::set<std::string> names;
    std::size_t files = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry (dataFolder() / "External/Names", error), end; ! error && entry != end; entry.increment (error))
    {
        const auto name = entry->path().filename().string();
        EXPECT_LE (name.size(), Corvane::maxFileNameBytes) << name;
        EXPECT_EQ (Corvane::makeValidUtf8 (name), name) << "cut inside a character";
        names.insert (name);
        if (entry->is_regular_file())
            ++files;
    }
    EXPECT_EQ (files, std::size (sounds));
    EXPECT_EQ (names.count (Corvane::makeLegalFileName (repeated (keyboard, 100), false)), 1u) << "the collection's folder";
    EXPECT_EQ (names.count (repeated (han, 85)), 1u) << "the other collection's folder";

    // A client's own file of the longest name is replaced through a temporary file beside it.
    const auto longest = "External/" + repeated (han, 85);
    WriteFileRequest write;
    write.set_file_path (longest);
    write.set_buffer ("whole");
    WriteFileResponse written;
    client->files().WriteFile (write, &written, InstrumentConnection::deadlineMs);
    EXPECT_EQ (written.result(), RESULT_OK);
    client->files().WriteFile (write, &written, InstrumentConnection::deadlineMs);
    EXPECT_EQ (written.result(), RESULT_OK);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((dataFolder() / longest).string()), "whole");
}
} // namespace CorvaneServerTest
