// The sound library: opening a library of 100,000 rows and 100 collection folders, the start's
// sweep of 100,000 stored files (goal under 2 s), copying and digesting a 256 MiB file, and saving
// a performance to its row and stored file.

#include "Database/SoundDatabase.h"
#include "Library/LibraryRoot.h"
#include "Library/SoundLibrary.h"
#include "Object/ProductContext.h"
#include "Performance/Performance.h"
#include "SampleBank/SampleBankManager.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;
namespace fs = std::filesystem;

namespace
{
// Row numbers run from 0 to 99,999 in both data roots below, so they fit in the last four bytes of
// a uuid.
constexpr int tableRows = 100000;
constexpr int collectionFolders = 100;
// 256 MiB is 268,435,456 bytes. It is a whole number of MiB, so the 1 MiB blocks written below
// fill the file exactly, and it is 64 bits wide for the product with the number of passes.
constexpr std::int64_t bigFileBytes = 256LL << 20;

/** Sizes the collection folders as the system root does; no progress items. */
struct BenchRoot : LibraryRoot
{
    std::unique_ptr<Progress> createLibraryProgress (const std::string&, std::int64_t) override { return nullptr; }
    void advanceLibraryProgress (GlobalProgressItem&, std::int64_t) override {}
    bool writesGetTimeStamps (ProductContext&) override { return false; }
    // Returns the storage size and hands the PCM size back through ramSize.
    std::uint64_t getCollectionFolderInfo (const std::string& folder, const Uuid& collection, std::uint64_t& ramSize) override
    {
        std::int32_t pcmSize = 0;
        const auto size = SampleBankManager::getSampleBankStorageSize (folder, collection, pcmSize);
        // Without a positive PCM size ramSize keeps the caller's value; the cast would turn a
        // negative one into a huge unsigned number.
        if (pcmSize > 0)
            ramSize = std::uint64_t (pcmSize);
        return std::uint64_t (size);
    }
    std::uint64_t getSampleBankMemorySize (const Uuid&) override { return 0; }
};

/** A data root whose library holds 100,000 rows and 100 collection folders of three files each. */
struct LibraryRootFolder
{
    // Writes the collection folders first, then opens the library on them and fills its table.
    // This goes through the one shared SoundLibrary instance, which stays open on this root
    // afterwards.
    LibraryRootFolder()
    {
        const auto sample = folder.path() / "Internal" / "Collections" / "Sample";
        for (int i = 0; i < collectionFolders; ++i)
        {
            // Eight bytes hold "02-", four hex digits and the terminating zero: i = 99 gives
            // "02-0063".
            char name[8];
            std::snprintf (name, sizeof (name), "02-%04X", i);
            fs::create_directories (sample / name);
            // The temporary stream closes at the end of the statement, so the 4,096 bytes have
            // left its buffer before the library opens.
            for (int f = 0; f < 3; ++f)
                std::ofstream (sample / name / ("file" + std::to_string (f)), std::ios::binary) << std::string (4096, 'x');
        }

        auto& library = *SoundLibrary::getInstance();
        library.open (folder.path().string(), &root);
        auto& database = *library.getDatabase();
        // One transaction spans all the rows, and its commit flag is set after the last of them,
        // so an exception on the way leaves it unset.
        SQLiteDatabase::ScopedTransaction transaction (database);
        for (std::uint32_t n = 0; n < tableRows; ++n)
        {
            SoundDatabase::Record record;
            record.set_data_type (n % 2 == 0 ? SD::DATA_TYPE_PROGRAM : SD::DATA_TYPE_PERFORMANCE);
            // The row number goes into bytes 12 to 15, highest byte first, which gives each row a
            // uuid of its own: n = 258 ends in 0, 0, 1, 2.
            Uuid::Bytes bytes {};
            bytes[0] = 0x22;
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> (n >> (8 * (3 - i)));
            record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), Uuid::size));
            record.mutable_info()->set_name ("Sound " + std::to_string (n));
            record.mutable_info()->set_color_ahsv (n % 3 == 0 ? 0xFF19DDFFu : 0u);
            database.writeRecord (record);
        }
        transaction.commit = true;
    }

    CorvaneTest::TemporaryFolder folder;
    BenchRoot root;
};

LibraryRootFolder& rootFolder()
{
    // Built on the first call and kept until exit, so the two benchmarks that use it share one
    // filled folder.
    static LibraryRootFolder instance;
    return instance;
}
} // namespace

static void OpenHundredThousandRowsAndHundredCollections (benchmark::State& state)
{
    // The folder is filled here, ahead of the timed loop.
    auto& data = rootFolder();
    auto& library = *SoundLibrary::getInstance();
    for (auto _ : state)
    {
        // The library is already open when a pass begins, from the set-up or from the pass before,
        // so the time covers a close as well as the open.
        library.close();
        if (! library.open (data.folder.path().string(), &data.root))
            state.SkipWithError ("the library does not open");
    }
    state.counters["collections"] = double (library.getSampleCollections().size());
}
BENCHMARK (OpenHundredThousandRowsAndHundredCollections)->Unit (benchmark::kMillisecond)->Iterations (5);

namespace
{
/** A data root whose library holds 100,000 rows, each with a small stored file. */
struct StoredFilesFolder
{
    // Closes whatever root an earlier benchmark left open, then writes row and file in pairs under
    // the same uuid, so that the sweep finds an owner for each of these files.
    StoredFilesFolder()
    {
        auto& library = *SoundLibrary::getInstance();
        library.close();
        library.open (folder.path().string());
        auto& database = *library.getDatabase();
        SQLiteDatabase::ScopedTransaction transaction (database);
        for (std::uint32_t n = 0; n < tableRows; ++n)
        {
            SoundDatabase::Record record;
            record.set_data_type (SD::DATA_TYPE_PERFORMANCE);
            const auto uuid = uuidOf (0x33, n);
            record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
            record.mutable_info()->set_name ("Sound " + std::to_string (n));
            database.writeRecord (record);
            // The library gives the path, so it has to be open on this folder by now.
            std::ofstream (library.getFilePathForUuid (uuid), std::ios::binary) << std::string (64, 's');
        }
        transaction.commit = true;
    }

    // Makes a uuid from a leading byte and a number. Rows lead with 0x33 and leftovers with 0x44,
    // so a leftover can't share the uuid of a row; n = 1000 ends in 0, 0, 3, 232.
    static Uuid uuidOf (std::uint8_t first, std::uint32_t n)
    {
        Uuid::Bytes bytes {};
        bytes[0] = first;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> (n >> (8 * (3 - i)));
        return Uuid (bytes);
    }

    CorvaneTest::TemporaryFolder folder;
};
} // namespace

static void StartUpSweepOfHundredThousandStoredFiles (benchmark::State& state)
{
    // Static, so the 100,000 files are written once even if the benchmark runs again; the
    // reopening below is needed because each run ends with the library closed.
    static StoredFilesFolder data;
    auto& library = *SoundLibrary::getInstance();
    library.close();
    library.open (data.folder.path().string());
    constexpr std::uint32_t leftovers = 1000;
    std::size_t removed = 0;
    for (auto _ : state)
    {
        // Writing the leftovers is not part of the sweep, so the clock stands still for it. The
        // same 1,000 uuids return on each pass, which gives every sweep the same work.
        state.PauseTiming();
        // What kills leave: stored files without their row and temporary files beside them.
        for (std::uint32_t n = 0; n < leftovers; ++n)
        {
            const auto path = fs::path (library.getFilePathForUuid (StoredFilesFolder::uuidOf (0x44, n)));
            std::ofstream (path, std::ios::binary) << std::string (64, 'u');
            std::ofstream (path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string (n)), std::ios::binary) << "t";
        }
        state.ResumeTiming();
        // Holds the count of the latest sweep; the checks after the loop look at that one.
        removed = library.sweepUnownedFiles();
    }
    // The stored files go in the sweep itself; temporary files may be handed to the removal
    // thread, which races the next sweep for them, so only the stored ones are counted.
    for (std::uint32_t n = 0; n < leftovers; ++n)
        if (fs::exists (library.getFilePathForUuid (StoredFilesFolder::uuidOf (0x44, n))))
        {
            state.SkipWithError ("the sweep left a stored file that no row owns in its place");
            break;
        }
    // A lower bound, because temporary files may add to the count.
    if (removed < leftovers)
        state.SkipWithError ("the sweep removed fewer files than were left");
    // Read before the close below, while the database is still open.
    state.counters["storedFiles"] = double (library.getDatabase()->getNumRows());
    state.counters["removedPerSweep"] = double (removed);
    library.close();
}
BENCHMARK (StartUpSweepOfHundredThousandStoredFiles)->Unit (benchmark::kMillisecond)->Iterations (3);

// Writes the source file once, untimed, then copies it, digests it or does both, depending on the
// argument.
static void CopyAndDigestOfA256MiBFile (benchmark::State& state)
{
    CorvaneTest::TemporaryFolder folder;
    const auto source = folder / "source";
    {
        // The inner block ends the stream's life, so the whole file is written out before the
        // first copy reads it.
        std::ofstream output (source, std::ios::binary);
        std::string block (1 << 20, '\0');
        // As 31 is odd, any 256 bytes in a row hold all 256 values (0, 31, 62 and so on), so the
        // file is not one repeated byte.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char (i * 31);
        for (int i = 0; i < int (bigFileBytes >> 20); ++i)
            output.write (block.data(), std::streamsize (block.size()));
    }
    auto& library = *SoundLibrary::getInstance();
    const auto mode = state.range (0); // 0 copy and digest, 1 copy only, 2 digest only
    std::array<std::uint8_t, 16> digest {};
    for (auto _ : state)
    {
        // The target has the same name on each pass, so from the second pass on the copy meets the
        // file of the pass before.
        if (mode != 2 && ! library.copyLibraryFile (nullptr, folder / "copy", source, nullptr))
            state.SkipWithError ("copy failed");
        // Mode 0 digests the copy just made; mode 2 makes no copy and has to read the source.
        if (mode != 1 && ! library.computeFileDigest (nullptr, mode == 2 ? source : folder / "copy", digest))
            state.SkipWithError ("digest failed");
    }
    // Counts the file once per pass, also in mode 0, where it is both copied and digested; the
    // rate is per byte of file, not per byte moved.
    state.SetBytesProcessed (state.iterations() * bigFileBytes);
}
BENCHMARK (CopyAndDigestOfA256MiBFile)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (3);

static void WriteToDatabaseOfAPerformance (benchmark::State& state)
{
    auto& data = rootFolder();
    auto& library = *SoundLibrary::getInstance();
    // The sweep benchmark leaves the library closed and on another root, so it is opened on this
    // one again.
    library.close();
    library.open (data.folder.path().string(), &data.root);

    ProductContext product;
    Performance performance ("Performance", product);
    performance.loadDefaultSettings();
    // Argument 0 passes row id 0 on each write, as for a sound without a row; argument 1 passes
    // the id that the write before returned.
    const bool newRows = state.range (0) == 0;
    // An untimed first write supplies the row that argument 1 then writes over and over.
    std::int64_t rowId = performance.writeToDatabase (0, nullptr);
    for (auto _ : state)
    {
        rowId = performance.writeToDatabase (newRows ? 0 : rowId, nullptr);
        if (rowId <= 0)
            state.SkipWithError ("the write failed");
    }
    // The queue shuts down while the performance and its context both still exist; they are
    // destroyed after this, the performance first.
    product.getSynchronousCallQueue().shutdown();
}
BENCHMARK (WriteToDatabaseOfAPerformance)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
