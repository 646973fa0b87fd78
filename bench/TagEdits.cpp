// The largest tag edits a client may send: as many tags as one request holds (1,024, their bytes
// all used), added to and removed from as many rows as one edit may change (250), each with its
// stored file.

#include "Database/SoundList.pb.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Server/SoundLibraryServiceImpl.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectInfo.pb.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Corvane;
using Service = SoundLibraryServiceImpl;

namespace
{
/** A library of as many set lists as one edit may change. */
struct TaggedLibrary
{
    TaggedLibrary()
    {
        // The library is one object for the whole process, so whatever was open is closed before
        // the temporary folder is opened.
        auto& library = *SoundLibrary::getInstance();
        library.close();
        library.open (folder.path().string());
        std::vector<std::string> buffers;
        for (int i = 0; i < Service::maxRowsPerRequest; ++i)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name ("List " + std::to_string (i));
            info.set_uuid (uuidToBinaryString (SoundLibrary::makeTimeBasedUuid()));
            ZubiProtocolMessage::SoundList list;
            list.set_name (info.name());
            writeMessageToBuffer (buffers.emplace_back(), list, "SoundList", 0, &info);
        }
        SoundLibraryBase::ImportResult result;
        library.importFromBuffer (buffers, {}, result);
        // The edits name their rows by id, and a list that was not imported leaves this set short.
        for (const auto& record : result.importedRecords)
            rows.addValue (record.rowId);
        for (int i = 0; i < Service::maxNamesPerList; ++i)
        {
            auto tag = "tag " + std::to_string (i);
            // Pads each tag with dots to an equal share of the byte limit. The number stands
            // before the dots, so the tags stay distinct while the share holds the longest text,
            // the eight characters of "tag 1023".
            tag.resize (Service::maxNameBytesPerList / Service::maxNamesPerList, '.');
            tags.push_back (tag);
        }
    }

    CorvaneTest::TemporaryFolder folder;
    SoundLibraryBase::RowIdSet rows;
    std::vector<std::string> tags;
};
} // namespace

static void AddAndRemoveTheMostTagsOverTheMostRows (benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times to settle on an
    // iteration count; the import then runs only once.
    static TaggedLibrary data;
    auto& library = *SoundLibrary::getInstance();
    // An error set before the loop makes it run zero times, so getRangeStart (0) is not reached
    // with an empty set.
    if (data.rows.size() != std::uint64_t (Service::maxRowsPerRequest))
        state.SkipWithError ("the library does not hold the rows");
    SoundLibraryBase::Record record;
    for (auto _ : state)
    {
        if (! library.addTag (data.rows, data.tags) || ! library.readRecord (data.rows.getRangeStart (0), record)
            || record.info().tag_size() != Service::maxNamesPerList)
            state.SkipWithError ("the tags were not added");
        // Removing the same tags brings the rows back to none, so the next pass starts from the
        // same state. The checks read the first row only, and their time is part of the result.
        if (! library.removeTag (data.rows, data.tags) || ! library.readRecord (data.rows.getRangeStart (0), record)
            || record.info().tag_size() != 0)
            state.SkipWithError ("the tags were not removed");
    }
    state.counters["rows"] = double (data.rows.size());
    state.counters["tags"] = double (data.tags.size());
}
BENCHMARK (AddAndRemoveTheMostTagsOverTheMostRows)->Unit (benchmark::kMillisecond);
