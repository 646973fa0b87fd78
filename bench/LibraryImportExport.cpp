// The sound library's bulk operations: importing a folder of 1,000 sounds, exporting 10,000
// sounds to a folder and duplicating 1,000 rows.

#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "TemporaryFolder.h"

#include "Database/SoundList.pb.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
// Times three bulk operations of the library on files under a temporary folder. makeSound builds
// one sound image, writeFolder writes many of them, openLibrary points the shared library instance
// at the folder and importFolder fills it. The import benchmark repeats this preparation for each
// iteration with the clock stopped; the export and duplicate benchmarks prepare once before their
// loop. They share one library object, so each closes it before the next opens it on another
// folder.
constexpr std::size_t soundBytes = 8192;

// A stored sound of about `soundBytes` bytes with a new UUID.
std::string makeSound (int n)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name ("Sound " + std::to_string (n));
    info.set_uuid (uuidToBinaryString (SoundLibrary::makeTimeBasedUuid()));
    // The padding sits in the list's name: 8,192 characters, so the image is a little larger than
    // `soundBytes` once the info and framing are added.
    ZubiProtocolMessage::SoundList list;
    list.set_name (std::string (soundBytes, 'x'));
    std::string bytes;
    writeMessageToBuffer (bytes, list, "Scale", 0, &info);
    return bytes;
}

void writeFolder (const fs::path& folder, int count)
{
    fs::create_directories (folder);
    // The stream is a temporary, so each file is flushed and closed at the end of its statement,
    // before an import can read it.
    for (int n = 0; n < count; ++n)
        std::ofstream (folder / (std::to_string (n) + ".scale"), std::ios::binary) << makeSound (n);
}

SoundLibrary& openLibrary (const CorvaneTest::TemporaryFolder& data)
{
    auto& library = *SoundLibrary::getInstance();
    library.open (data.path().string());
    return library;
}

// An import that succeeds but brings in nothing would give a meaningless time, so zero records
// throws just as a failure does.
void importFolder (SoundLibrary& library, const fs::path& folder)
{
    SoundLibraryBase::ImportOptions options;
    options.path = Poco::Path (folder.string());
    SoundLibraryBase::ImportResult result;
    if (! library.importFolder (options, result) || result.numRecordsImported == 0)
        throw std::runtime_error ("the import failed");
}

void BM_ImportFolderOf1000Sounds (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CorvaneTest::TemporaryFolder data;
        writeFolder (data.path() / "External" / "In", 1000);
        auto& library = openLibrary (data);
        state.ResumeTiming();

        importFolder (library, data.path() / "External" / "In");

        state.PauseTiming();
        library.close();
        state.ResumeTiming();
    }
}
// Wall-clock time is reported because CPU time would leave out waiting for the disk.
BENCHMARK (BM_ImportFolderOf1000Sounds)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

void BM_Export10000Sounds (benchmark::State& state)
{
    CorvaneTest::TemporaryFolder data;
    writeFolder (data.path() / "External" / "In", 10000);
    auto& library = openLibrary (data);
    importFolder (library, data.path() / "External" / "In");
    SoundLibraryBase::RowIdSet rowIds;
    library.getDatabase()->getRowIds (rowIds);

    std::int64_t bytes = 0;
    int run = 0;
    for (auto _ : state)
    {
        SoundLibrary::ExportOptions options;
        // Each run gets its own folder, Out0 then Out1, so the second does not meet the first
        // one's files.
        options.folderPath = (data.path() / "External" / ("Out" + std::to_string (run++))).string();
        std::int32_t count = 0;
        if (! library.exportLibrary (rowIds, options, count, true) || count != 10000)
            state.SkipWithError ("the export failed");
        // Counts payload only, 10,000 x 8,192 = 81,920,000 bytes a run, so names, UUIDs and
        // framing are left out of the rate.
        bytes += static_cast<std::int64_t> (count) * static_cast<std::int64_t> (soundBytes);
    }
    state.SetBytesProcessed (bytes);
    library.close();
}
BENCHMARK (BM_Export10000Sounds)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

void BM_Duplicate1000Rows (benchmark::State& state)
{
    CorvaneTest::TemporaryFolder data;
    writeFolder (data.path() / "External" / "In", 1000);
    auto& library = openLibrary (data);
    importFolder (library, data.path() / "External" / "In");
    // Read once before the loop, so each iteration copies the same 1,000 originals and not the
    // copies made by earlier iterations.
    std::vector<std::int64_t> rowIds;
    library.getDatabase()->getRowIds (rowIds);

    for (auto _ : state)
    {
        SoundLibraryBase::DuplicateResult result;
        library.duplicateSound (rowIds, {}, result);
        if (! result.failedIds.empty())
            state.SkipWithError ("a copy failed");
    }
    library.close();
}
BENCHMARK (BM_Duplicate1000Rows)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
} // namespace
