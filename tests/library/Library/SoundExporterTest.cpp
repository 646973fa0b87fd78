/*
 * Exports sounds from a temporary stored library and compares what lands on disk, by relative
 * path, with the expected set of files. The fixture adds rows together with their stored files, so
 * a test can afterwards damage or delete a stored file while its row stays. The exporter answers
 * with a bool and a count, and the bool is false as soon as part of the request could not be
 * written. The last test takes the library's buffer export instead, which shares the stored files
 * but writes none.
 */
#include "Library/SoundExporter.h"

#include "FileSizeLimit.h"
#include "StoredSoundLibrary.h"

#include <set>

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
class SoundExporterTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    // Index, additional type and collection each show up in the exported path: index 7 with type
    // "Lead A" gives 007_..._LeadA, and a collection gives a folder of its own. The returned row
    // id is what an export request is made of.
    std::int64_t addPerformance (const std::string& name, std::uint32_t index = 0, const std::string& additionalType = {},
                                 const std::string& collection = {})
    {
        auto info = makeInfo (name);
        info.set_index_in_collection (index);
        if (! additionalType.empty())
            info.add_additional_type (additionalType);
        info.set_collection_name (collection);
        return addSound (info, SD::DATA_TYPE_PERFORMANCE);
    }

    // Gives paths relative to the folder. A folder that does not exist gives an empty set instead
    // of an exception, so an empty result alone does not prove that the folder was made.
    static std::set<std::string> filesBelow (const fs::path& folder)
    {
        std::set<std::string> names;
        std::error_code error;
        for (fs::recursive_directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
            if (it->is_regular_file())
                names.insert (fs::relative (it->path(), folder).string());
        return names;
    }

    static RowIdSet setOf (std::initializer_list<std::int64_t> list)
    {
        RowIdSet set;
        for (const auto id : list)
            set.addValue (id);
        return set;
    }

    fs::path out() const { return folder.path() / "External" / "Out"; }
};
} // namespace

// The slash is dropped from the name and the index is padded to three digits, while 1234 keeps its
// four. The first two sounds differ only in their additional type, which already keeps their files
// apart; the two Twins differ in nothing, so the second gets _2.
TEST_F (SoundExporterTest, ExportedFilesAreNamedByIndexNameAndTypeAndNeverOverwriteEachOther)
{
    const auto a = addPerformance ("Bright Pad/2", 7);
    const auto b = addPerformance ("Bright Pad/2", 7, "Lead A");
    const auto c = addPerformance ("Big", 1234);
    const auto d = addPerformance ("Twin");
    const auto e = addPerformance ("Twin");
    fs::create_directories (out());
    // Only names given out in the same export count as taken. If this older file counted too, the
    // first Twin would become 000_Twin_2.
    std::ofstream (out() / "000_Twin.performance") << "from before";

    SoundExporter::Options options;
    options.folderPath = out().string();
    options.systemRoot = &root;
    std::int32_t count = 0;
    ASSERT_TRUE (SoundExporter (library).exportFromLibrary (setOf ({ a, b, c, d, e }), options, count, true));
    EXPECT_EQ (count, 5);
    EXPECT_EQ (filesBelow (out()), (std::set<std::string> { "007_Bright Pad2.performance", "007_Bright Pad2_LeadA.performance",
                                                            "1234_Big.performance", "000_Twin.performance", "000_Twin_2.performance" }));
    std::ifstream replaced (out() / "000_Twin.performance", std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (replaced)), {});
    EXPECT_EQ (bytes, soundBytes (row (d).info())) << "a file from before the export is replaced";
    EXPECT_EQ (root.items.front().name, "Export from Library");
}

TEST_F (SoundExporterTest, ExportAllWritesBelowLibraryWithCollectionFoldersAndDefaultsToADatedFolder)
{
    addPerformance ("Solo");
    // The colon cannot stay in a folder name: "Keys: Set" becomes the folder "Keys Set".
    addPerformance ("Member", 3, {}, "Keys: Set");
    auto sample = makeInfo ("Raw");
    addSound (sample, SD::DATA_TYPE_SAMPLE);

    SoundExporter::Options options;
    options.folderPath = out().string();
    std::int32_t count = 0;
    ASSERT_TRUE (SoundExporter (library).exportAll (options, count));
    EXPECT_EQ (count, 2) << "samples are not exported";
    EXPECT_EQ (filesBelow (out()), (std::set<std::string> { "Library/000_Solo.performance", "Library/Keys Set/003_Member.performance" }));

    // Without a folder path the exporter picks a folder of its own below External/Export. Its name
    // has 15 characters with an underscore at index 8, so eight before it and six after.
    options.folderPath.clear();
    count = 0;
    ASSERT_TRUE (SoundExporter (library).exportAll (options, count));
    const auto exportFolder = folder.path() / "External" / "Export";
    ASSERT_TRUE (fs::is_directory (exportFolder));
    const auto dated = fs::directory_iterator (exportFolder)->path().filename().string();
    EXPECT_EQ (dated.size(), 15u) << dated;
    EXPECT_EQ (dated[8], '_');
    // Here the files lie directly in the chosen folder, without the Library level seen above.
    EXPECT_EQ (filesBelow (exportFolder / dated).count ("000_Solo.performance"), 1u);
}

TEST_F (SoundExporterTest, MissingStoredFilesAreSkippedAndInformationAloneNeedsNone)
{
    const auto id = addPerformance ("Bright Pad/2", 7);
    // The row stays while its stored file goes. Together with 999, an id no sound here was given,
    // the request has nothing to write.
    fs::remove (pathOf (row (id).info()));

    SoundExporter::Options options;
    options.folderPath = out().string();
    std::int32_t count = 0;
    EXPECT_FALSE (SoundExporter (library).exportFromLibrary (setOf ({ id, 999 }), options, count, true));
    EXPECT_EQ (count, 0);
    EXPECT_TRUE (fs::is_directory (out()));
    EXPECT_TRUE (filesBelow (out()).empty());

    // The information comes from the row, so the deleted file does not matter. The slash is
    // missing from the file name only; the name inside the message keeps it.
    options.objectInfoOnly = true;
    ASSERT_TRUE (SoundExporter (library).exportFromLibrary (setOf ({ id }), options, count, true));
    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (readMessageFromFile ((out() / "007_Bright Pad2.ObjectInfo").string(), info, "ObjectInfo", 0, nullptr));
    EXPECT_EQ (info.name(), "Bright Pad/2");
}

TEST_F (SoundExporterTest, AnExportThatCannotWriteEveryFileFails)
{
    addPerformance ("Small A");
    const auto big = addPerformance ("Big");
    addPerformance ("Small B");
    // The big one's stored file does not fit on the "disk".
    std::ofstream (pathOf (row (big).info()), std::ios::binary | std::ios::trunc) << soundBytes (row (big).info(), std::string (20000, 'x'));

    SoundExporter::Options options;
    options.folderPath = out().string();
    std::int32_t all = 0, some = 0;
    bool allExported = true, someExported = true;
    {
        // The limit holds for this block only. The 20000 byte list had to be stored before it, and
        // the answers are checked after it.
        const CorvaneTest::FileSizeLimit disk (10000);
        allExported = SoundExporter (library).exportAll (options, all);
        options.folderPath = (out() / "Some").string();
        // The ids 1, 2 and 3 are those of the three sounds added to this fresh library.
        someExported = SoundExporter (library).exportFromLibrary (setOf ({ 1, 2, 3 }), options, some, true);
    }
    EXPECT_FALSE (allExported) << all << " of 3 exported";
    EXPECT_FALSE (someExported) << some << " of 3 exported";
    EXPECT_EQ (filesBelow (out()).count ("Library/000_Small A.performance"), 1u) << "files written before the failure stay";
}

TEST_F (SoundExporterTest, BuffersLeaveTheStoredRatingAlone)
{
    auto info = makeInfo ("Rated");
    info.set_rating (3);
    const auto id = addSound (info);
    const auto missing = addSound ("Missing");
    fs::remove (pathOf (row (missing).info()));

    std::string buffer;
    // With true the exported copy loses its rating, 3 becoming 0, while the stored file keeps 3.
    // With false, further down, the bytes come out exactly as stored.
    ASSERT_TRUE (library.exportToBuffer (id, buffer, true));
    ZubiProtocolMessage::ObjectInfo exported;
    ASSERT_TRUE (readObjectInfoFromBuffer (buffer, exported));
    EXPECT_EQ (exported.rating(), 0u);
    EXPECT_EQ (exported.name(), "Rated");
    EXPECT_EQ (fileInfo (id).rating(), 3u);
    ASSERT_TRUE (library.exportToBuffer (id, buffer, false));
    EXPECT_EQ (buffer, soundBytes (info));

    // The vector is cut from four entries to the three ids asked for. The missing sound in the
    // middle makes the answer false but does not cost the buffer before it.
    std::vector<std::string> buffers { "stale", "stale", "stale", "extra" };
    EXPECT_FALSE (library.exportToBuffer (std::vector<std::int64_t> { id, missing, id }, buffers, false));
    ASSERT_EQ (buffers.size(), 3u);
    EXPECT_EQ (buffers[0], soundBytes (info));
}
