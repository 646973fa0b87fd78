// The check that a stored sound is one a load could read, on large stored files: a set list of
// 4 million entries and one of a 192 MiB text, and how soon it ends once a stop is asked for.

#include "Database/SoundList.pb.h"
#include "Library/StoredSoundCheck.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectInfo.pb.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace Corvane;

namespace
{
constexpr int manyEntries = 4000000;
constexpr std::size_t longText = std::size_t (192) << 20;

/** A stored set list in a file of its own, written once. */
struct StoredSetList
{
    StoredSetList (int entries, std::size_t textBytes)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Large");
        info.set_uuid (uuidToBinaryString (SoundLibrary::makeTimeBasedUuid()));
        ZubiProtocolMessage::SoundList list;
        list.set_name (std::string (textBytes, 'n'));
        for (int i = 0; i < entries; ++i)
            list.add_item()->set_uuid (std::string (16, static_cast<char> (i)));
        std::string bytes;
        writeMessageToBuffer (bytes, list, "SoundList", 0, &info);
        std::ofstream (path, std::ios::binary) << bytes;
        size = std::filesystem::file_size (path);
    }

    CorvaneTest::TemporaryFolder folder;
    std::string path = (folder.path() / "large.bin").string();
    std::uintmax_t size = 0;
};

void check (benchmark::State& state, const StoredSetList& file)
{
    for (auto _ : state)
        if (! isReadableStoredSoundFile (file.path))
            state.SkipWithError ("the stored set list did not read as one");
    state.counters["fileBytes"] = double (file.size);
    state.SetBytesProcessed (std::int64_t (state.iterations()) * std::int64_t (file.size));
}

void BM_CheckOfASetListOfFourMillionEntries (benchmark::State& state)
{
    static const StoredSetList file (manyEntries, 4);
    check (state, file);
}

void BM_CheckOfASetListOfOneLongText (benchmark::State& state)
{
    static const StoredSetList file (0, longText);
    check (state, file);
}

/** A stop asked for at once: the check reads at most the bytes between two looks for it. */
void BM_CheckEndsAtAStop (benchmark::State& state)
{
    static const StoredSetList file (manyEntries, 4);
    int asked = 0;
    for (auto _ : state)
        if (isReadableStoredSoundFile (file.path, [&asked] { return ++asked > 0; }))
            state.SkipWithError ("the check went on past the stop");
    if (asked < state.iterations())
        state.SkipWithError ("the check never looked for the stop");
    state.counters["stopLooks"] = double (asked) / double (state.iterations());
}
} // namespace

BENCHMARK (BM_CheckOfASetListOfFourMillionEntries)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CheckOfASetListOfOneLongText)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CheckEndsAtAStop)->Unit (benchmark::kMillisecond);
