/*
 * Runs the exporter and importer over a library whose rows and files the fixture writes itself, so
 * a test can make the two disagree with an exported file. The usual course is to store items,
 * export them, delete or edit them, import the file and compare. An import has two stages: prepare
 * reads the files, asks the questions and fills the entries, and runImport carries them out. The
 * same entries then serve runUndoImport, so they have to be kept until the undo. The last test
 * hands them to an ImportAction, which does the work on its own thread.
 */
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ImportAction.h"
#include "common/Exchange/ItemExporter.h"
#include "common/Exchange/ItemImporter.h"

#include "Database/SoundList.pb.h"

#include "ExchangeTestSupport.h"
#include "StoredSoundLibrary.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Corvane::Common::ItemExporter;
using Corvane::Common::ItemImporter;

/** The sound library with performances and set lists stored as the instrument keeps them, and
    an exporter and importer over it. */
class ItemExchangeTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    /** Stores a performance whose content is text; answers its row id. */
    std::int64_t addPerformance (const Info& info, const std::string& text = "v1")
    {
        return store (info, SD::DATA_TYPE_PERFORMANCE, soundBytes (info, text, "Performance"));
    }

    /** Stores a set list of these slot UUIDs (null: empty slot). */
    std::int64_t addSetList (const Info& info, const std::vector<Corvane::Uuid>& slots)
    {
        return store (info, SD::DATA_TYPE_SOUND_LIST, setListBytes (info, slots));
    }

    // The list has 64 items whatever is passed in: missing or null slots become items without a
    // UUID, and slots past the 64th are ignored. Given just the pad, slot 0 names it and the other
    // 63 are empty.
    static std::string setListBytes (const Info& info, const std::vector<Corvane::Uuid>& slots)
    {
        ZubiProtocolMessage::SoundList list;
        list.set_name (info.name());
        for (int i = 0; i < 64; ++i)
        {
            auto* item = list.add_item();
            if (i < static_cast<int> (slots.size()) && ! slots[static_cast<std::size_t> (i)].isNull())
                item->set_uuid (Corvane::uuidToBinaryString (slots[static_cast<std::size_t> (i)]));
        }
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "SoundList", 0, &info));
        return bytes;
    }

    // An item is a database row and a file, and both are written here. The content is not derived
    // from the info, so the caller passes bytes that match it.
    std::int64_t store (const Info& info, std::int32_t dataType, const std::string& bytes)
    {
        Record record;
        record.set_data_type (static_cast<SD::DataType> (dataType));
        *record.mutable_info() = info;
        library.getDatabase()->writeRecord (record);
        // Has to follow the write directly, because it answers for the latest insert of the
        // database.
        const auto id = library.getDatabase()->getLastInsertRowId();
        rewrite (info, bytes);
        return id;
    }

    // Replaces the file and leaves the row alone. Called on its own, it stands for an item edited
    // on the instrument after the export.
    void rewrite (const Info& info, const std::string& bytes)
    {
        const auto path = pathOf (info);
        std::filesystem::create_directories (std::filesystem::path (path).parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
    }

    static Corvane::Uuid uuidOf (const Info& info)
    {
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (info.uuid(), uuid);
        return uuid;
    }

    /** The slot UUIDs of the stored set list of a UUID. */
    std::vector<Corvane::Uuid> slotsOf (const Corvane::Uuid& uuid)
    {
        // A UUID without a row gives the id 0, which the tests below use to see that an item is
        // gone.
        std::int64_t id = 0;
        EXPECT_TRUE (library.getRowIdForUuid (uuid, id));
        std::vector<Corvane::Uuid> slots;
        EXPECT_TRUE (exporter.readSetListContent (id, slots));
        return slots;
    }

    // Entries of an earlier import are dropped first, so the undo afterwards concerns this one. If
    // prepare answers false, runImport is not called and report keeps its earlier text; check it
    // only after a true result.
    bool importFiles (const juce::StringArray& paths, juce::String& report)
    {
        entries.clear();
        return importer.prepare (paths, entries) && importer.runImport (entries, report, {});
    }

    /** The text a stored performance carries. */
    std::string contentOf (const Info& info)
    {
        ZubiProtocolMessage::SoundList list;
        EXPECT_TRUE (Corvane::readMessageFromFile (pathOf (info), list, "Performance", 0, nullptr));
        return list.name();
    }

    // Exports go to a subfolder of their own, so counting its files leaves out the library's. An
    // empty name gives the subfolder itself.
    juce::String path (const std::string& name) const { return juce::String ((folder.path() / "out" / name).string()); }

    static std::string readBytes (const juce::String& file)
    {
        std::ifstream in (file.toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), {} };
    }

    // The order of these members matters. JUCE has to be up before the rest, and the exporter and
    // importer are built from the context and prompts above them; destruction runs the other way
    // round.
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneEditorTest::ExchangeContext context;
    CorvaneEditorTest::ScriptedPrompts prompts { context };
    ItemExporter exporter { context, library, prompts };
    ItemImporter importer { context, library, prompts };
    // Kept in the fixture because the undo and the checks need what the import noted in them, such
    // as the UUID each item was given.
    ItemImporter::Entries entries;
};

TEST_F (ItemExchangeTest, BundleWithASetListRoundTripsAndASecondImportChangesNothing)
{
    std::vector<Info> performances;
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 24; ++i)
    {
        performances.push_back (makeInfo ("Perf " + std::to_string (i)));
        performances.back().set_rating (static_cast<std::uint32_t> (i % 5));
        ids.push_back (addPerformance (performances.back()));
    }
    // The first performance becomes the one an empty slot stands for, and so has to travel with
    // the set list.
    exporter.setDefaultPerformanceUuid (uuidOf (performances[0]));
    const auto listInfo = makeInfo ("Gig");
    // Slot 0 plays performance 3, slot 1 is empty, slot 2 plays performance 7, and the rest of the
    // 64 are empty.
    const auto listId = addSetList (listInfo, { uuidOf (performances[3]), {}, uuidOf (performances[7]) });

    // The set list first, then a performance it names: the file holds the set list's slot
    // performances (an empty slot gives the default one) once each, before the set list.
    std::vector<std::int64_t> selection { listId, ids[7] };
    selection.insert (selection.end(), ids.begin() + 10, ids.end());
    const auto bundle = path ("all.qxbundle");
    // The set list brings performances 3, 0 and 7, number 7 from the selection is already among
    // them, numbers 10 to 23 add 14, and the set list itself makes 3 + 14 + 1 = 18.
    ASSERT_EQ (exporter.exportChosenBundle (selection, bundle), 18);
    ASSERT_EQ (prompts.alerts.back().second, "Exported 18 items in " + bundle);

    std::vector<std::string> images;
    ASSERT_TRUE (Corvane::Common::ExchangeFile::readItemRecords (bundle.toStdString(), images));
    ASSERT_EQ (images.size(), 18u);
    std::vector<std::string> names;
    for (const auto& image : images)
    {
        std::string type;
        Info info;
        ASSERT_TRUE (Corvane::Common::ExchangeFile::decodeItemImage (image, type, info));
        names.push_back (info.name());
    }
    // The slot performances come in slot order, the default one at the place of the first empty
    // slot; then follow the selected ones.
    EXPECT_EQ (std::vector<std::string> (names.begin(), names.begin() + 4),
               (std::vector<std::string> { "Perf 3", "Perf 0", "Perf 7", "Perf 10" }));
    EXPECT_EQ (names.back(), "Gig");
    EXPECT_EQ (std::count (names.begin(), names.end(), "Perf 0"), 1);
    EXPECT_EQ (std::count (names.begin(), names.end(), "Perf 3"), 1);

    // The performances outside the bundle are deleted too, so what is found after the import has
    // come from the file.
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> (ids.begin(), ids.end())));
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { listId }));
    prompts.alerts.clear();

    juce::String report;
    ASSERT_TRUE (importFiles ({ bundle }, report));
    EXPECT_TRUE (report.startsWith ("Imported: Perf 3, Perf 0, Perf 7, Perf 10,")) << report;
    // With the items deleted there is nothing to conflict with, so the import asks nothing.
    EXPECT_TRUE (prompts.questions.empty());
    for (const int i : { 0, 3, 7, 10, 23 })
    {
        Record record;
        ASSERT_TRUE (library.readRecord (uuidOf (performances[static_cast<std::size_t> (i)]), record)) << i;
        EXPECT_EQ (record.info().name(), performances[static_cast<std::size_t> (i)].name());
    }
    const auto slots = slotsOf (uuidOf (listInfo));
    EXPECT_EQ (slots[0], uuidOf (performances[3]));
    // The default performance is in the bundle, but it is not written into the set list: the empty
    // slot comes back empty.
    EXPECT_TRUE (slots[1].isNull());
    EXPECT_EQ (slots[2], uuidOf (performances[7]));

    // The items now match the file, so the import answers false and says why in an alert. A false
    // result alone does not mean an error.
    EXPECT_FALSE (importFiles ({ bundle }, report));
    ASSERT_FALSE (prompts.alerts.empty());
    EXPECT_EQ (prompts.alerts.back(), std::make_pair (juce::String ("Import Unnecessary"),
                                                      juce::String ("No changes required in this import")));
    EXPECT_EQ (ItemImporter::getActionName (1), "Import File");
    EXPECT_EQ (ItemImporter::getActionName (2), "Import Files");
}

TEST_F (ItemExchangeTest, AConflictMadeUniqueRepointsTheSetListAndUndoDeletesTheCopy)
{
    const auto pad = makeInfo ("Pad");
    addPerformance (pad, "original");
    const auto listInfo = makeInfo ("Set");
    const auto listId = addSetList (listInfo, { uuidOf (pad) });
    const auto file = path ("Set.qxsetlist");
    // One set list is chosen and two items are written, as the performance in its slot goes along.
    ASSERT_EQ (exporter.exportBundle ({ listId }, file, Corvane::Common::ExchangeFile::setListType, false), 2);

    // Only the pad's content changes, under the same UUID, which is what makes the import ask
    // about it.
    rewrite (pad, soundBytes (pad, "edited on the instrument", "Performance"));
    prompts.overwriteAnswers = { { Corvane::Common::ExchangePrompts::makeUnique, false } };

    juce::String report;
    ASSERT_TRUE (importFiles ({ file }, report));
    ASSERT_EQ (prompts.questions.size(), 1u);
    EXPECT_EQ (prompts.questions[0].second, "A different or changed item already exists in the database for 'Pad'");
    EXPECT_TRUE (prompts.makeUniqueOffered[0]);

    // The first index is the file and the second the item in it. The pad is item 0, because
    // performances precede the set list that names them.
    const auto copy = entries[0][0].importedUuid;
    ASSERT_FALSE (copy.isNull());
    EXPECT_NE (copy, uuidOf (pad));
    // The set list follows the copy, not the original. That change is why the report lists it as
    // updated, although it was not edited after the export.
    EXPECT_EQ (slotsOf (uuidOf (listInfo))[0], copy);
    EXPECT_TRUE (report.contains ("Updated: Set")) << report;

    ASSERT_TRUE (importer.runUndoImport (entries, {}));
    // Starts at -1 so that the 0 expected below must have been written by the lookup.
    std::int64_t copyRow = -1;
    library.getRowIdForUuid (copy, copyRow);
    EXPECT_EQ (copyRow, 0);
    Record original;
    // The undo removes the copy and leaves the sound that was there before the import.
    EXPECT_TRUE (library.readRecord (uuidOf (pad), original));
}

TEST_F (ItemExchangeTest, OverwriteIsUndoneWithTheRatingAndAddedItemsAreDeleted)
{
    auto lead = makeInfo ("Lead");
    const auto leadId = addPerformance (lead, "before");
    const auto bass = makeInfo ("Bass");
    const auto bassId = addPerformance (bass);
    const auto file = path ("two.qxbundle");
    ASSERT_EQ (exporter.exportBundle ({ leadId, bassId }, file, "Bundle", false), 2);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { bassId }));

    // The rating is kept in the row and in the info within the file, so both are brought to 4
    // after the export, whose copy still has the old state.
    lead.set_rating (4);
    Record record = row (leadId);
    record.mutable_info()->set_rating (4);
    library.getDatabase()->writeRecord (record);
    rewrite (lead, soundBytes (lead, "edited", "Performance"));

    // One answer is enough: the bass was deleted and is simply added, so only the lead raises the
    // question.
    prompts.overwriteAnswers = { { Corvane::Common::ExchangePrompts::overwrite, false } };
    juce::String report;
    ASSERT_TRUE (importFiles ({ file }, report));
    // The report groups by outcome, added items before updated ones, although the lead comes first
    // in the bundle. Each group ends with an empty line.
    EXPECT_EQ (report, "Imported: Bass\n\nUpdated: Lead\n\n");
    EXPECT_EQ (contentOf (lead), "before");

    // Both sides of the overwritten item have to return, the edited content and the rating of 4 in
    // the row, while the added bass loses its row.
    ASSERT_TRUE (importer.runUndoImport (entries, {}));
    EXPECT_EQ (contentOf (lead), "edited");
    EXPECT_EQ (row (leadId).info().rating(), 4u);
    std::int64_t bassRow = -1;
    library.getRowIdForUuid (uuidOf (bass), bassRow);
    EXPECT_EQ (bassRow, 0);
}

TEST_F (ItemExchangeTest, EachItemKeepsItsOwnAnswerAndOrderWhenItemsTravelTogether)
{
    // Make unique, overwrite and new in one bundle: the copy alone gets a new identity.
    const auto copied = makeInfo ("Copied"), replaced = makeInfo ("Replaced"), added = makeInfo ("Added");
    const auto copiedId = addPerformance (copied, "file"), replacedId = addPerformance (replaced, "file"),
               addedId = addPerformance (added, "file");
    const auto bundle = path ("three.qxbundle");
    ASSERT_EQ (exporter.exportBundle ({ copiedId, replacedId, addedId }, bundle, "Bundle", false), 3);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { addedId }));
    // Two of the three now differ from the bundle and the third is missing, which gives one
    // conflict for each answer and one new item.
    rewrite (copied, soundBytes (copied, "instrument", "Performance"));
    rewrite (replaced, soundBytes (replaced, "instrument", "Performance"));

    // Taken in the order of the items: the first answer goes to Copied and the second to Replaced.
    // As neither is ticked for all, the second question is asked as well.
    prompts.overwriteAnswers = { { Corvane::Common::ExchangePrompts::makeUnique, false },
                                 { Corvane::Common::ExchangePrompts::overwrite, false } };
    juce::String report;
    ASSERT_TRUE (importFiles ({ bundle }, report));
    ASSERT_EQ (prompts.questions.size(), 2u);
    EXPECT_TRUE (prompts.questions[0].second.endsWith ("'Copied'"));
    ASSERT_EQ (entries[0].size(), 3u);
    // The entries keep the order of the bundle, so indices 0, 1 and 2 are the copied, the replaced
    // and the added item.
    EXPECT_NE (entries[0][0].importedUuid, uuidOf (copied));
    // Looked up under the original identity, which keeps the instrument's text because the file's
    // version was stored under a new UUID.
    EXPECT_EQ (contentOf (copied), "instrument");
    EXPECT_EQ (entries[0][1].importedUuid, uuidOf (replaced));
    EXPECT_EQ (contentOf (replaced), "file");
    EXPECT_EQ (entries[0][2].importedUuid, uuidOf (added));
    EXPECT_EQ (contentOf (added), "file");

    // One sound in two files: the first adds it and the second, later in the order, updates it.
    const auto twice = makeInfo ("Twice");
    const auto twiceId = addPerformance (twice, "first");
    ASSERT_EQ (exporter.exportBundle ({ twiceId }, path ("1.qxbundle"), "Bundle", false), 1);
    // The sound is changed between the two exports, so the files hold different content for one
    // UUID.
    rewrite (twice, soundBytes (twice, "second", "Performance"));
    ASSERT_EQ (exporter.exportBundle ({ twiceId }, path ("2.qxbundle"), "Bundle", false), 1);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { twiceId }));

    ASSERT_TRUE (importFiles ({ path ("1.qxbundle"), path ("2.qxbundle") }, report));
    // The same item appears under both headings, once for each file, and the later file decides
    // the content that remains.
    EXPECT_EQ (report, "Imported: Twice\n\nUpdated: Twice\n\n");
    EXPECT_EQ (contentOf (twice), "second");
}

TEST_F (ItemExchangeTest, FactorySoundsAreAskedAboutOnceAndCanBeSkipped)
{
    auto factoryA = makeInfo ("Factory A");
    factoryA.set_write_protected (true);
    auto factoryB = makeInfo ("Factory B");
    factoryB.set_write_protected (true);
    const auto user = makeInfo ("User");
    const auto a = addPerformance (factoryA), b = addPerformance (factoryB), u = addPerformance (user);
    // The first file holds a factory sound alone and the second a mixture, so both the single
    // question for two files and the case with nothing left can be tried.
    ASSERT_EQ (exporter.exportBundle ({ a }, path ("first.qxbundle"), "Bundle", false), 1);
    ASSERT_EQ (exporter.exportBundle ({ u, b }, path ("second.qxbundle"), "Bundle", false), 2);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { a, b, u }));

    prompts.yesNoCancelAnswer = 1;
    juce::String report;
    ASSERT_TRUE (importFiles ({ path ("first.qxbundle"), path ("second.qxbundle") }, report));
    // Both files contain a factory sound, yet the question comes once for the import as a whole.
    ASSERT_EQ (prompts.questions.size(), 1u);
    EXPECT_EQ (prompts.questions[0], std::make_pair (juce::String ("Skip Factory Sounds"),
                                                     juce::String ("This import contains factory sounds. Skip them?")));
    EXPECT_EQ (report, "Imported: User\n\n");

    // Only factory sounds, skipped: nothing to do.
    EXPECT_FALSE (importFiles ({ path ("first.qxbundle") }, report));
    EXPECT_EQ (prompts.alerts.back().second, "No changes required in this import");

    // Cancel ends the import.
    prompts.yesNoCancelAnswer = 0;
    prompts.alerts.clear();
    EXPECT_FALSE (importFiles ({ path ("first.qxbundle") }, report));
    // No alert is what sets a cancelled import apart from the one above with nothing to do, since
    // both answer false.
    EXPECT_TRUE (prompts.alerts.empty());
}

TEST_F (ItemExchangeTest, AnUnreadableFileEndsTheWholeImport)
{
    const auto good = makeInfo ("Good");
    const auto id = addPerformance (good);
    ASSERT_EQ (exporter.exportBundle ({ id }, path ("good.qxbundle"), "Bundle", false), 1);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { id }));
    // The text begins with the same four bytes as a real container, so the file has to be refused
    // by what comes after them.
    juce::File (path ("bad.qxbundle")).replaceWithText ("Zubi not really");

    juce::String report;
    EXPECT_FALSE (importFiles ({ path ("good.qxbundle"), path ("bad.qxbundle") }, report));
    EXPECT_EQ (prompts.alerts.back(),
               std::make_pair (juce::String ("Import Error"), juce::String ("Unable to read file 'bad.qxbundle'")));
    // The good file stands first in the list and still adds no row: a file that cannot be read
    // stops the import before anything is stored.
    EXPECT_EQ (rowCount(), 0);
}

TEST_F (ItemExchangeTest, SameNamedItemsAskOnceAndTakeTheNextFreeSuffix)
{
    RowIdSet selection;
    // Three items share one name, and its question mark is dropped for the file, so each of them
    // wants Pad.qxperf.
    for (int i = 0; i < 3; ++i)
        selection.addValue (addPerformance (makeInfo ("Pad?")));
    const auto out = path ("");

    // The first item takes the free name, the second raises the question, and the tick lets the
    // third take the same answer unasked. The suffix counts from 2, giving Pad_2 and Pad_3.
    prompts.overwriteAnswers = { { Corvane::Common::ExchangePrompts::makeUnique, true } };
    ASSERT_EQ (exporter.exportItems (selection, out), 3);
    EXPECT_EQ (prompts.questions.size(), 1u);
    EXPECT_EQ (prompts.questions[0].second, "File already exists with the same name 'Pad.qxperf'");
    for (const auto* name : { "Pad.qxperf", "Pad_2.qxperf", "Pad_3.qxperf" })
        EXPECT_TRUE (juce::File (path (name)).existsAsFile()) << name;
    EXPECT_EQ (prompts.alerts.back().second, "Exported 3 files in " + out);

    // Cancelling the prompt ends the export without a summary.
    prompts.alerts.clear();
    prompts.questions.clear();
    // The single answer is used up and the files now exist, so the first item asks and gets 0. The
    // export stops there and does not go on to the others.
    EXPECT_EQ (exporter.exportItems (selection, out), 0);
    EXPECT_EQ (prompts.questions.size(), 1u);
    EXPECT_TRUE (prompts.alerts.empty());
}

TEST_F (ItemExchangeTest, AFailedExportLeavesTheEarlierFileAndNoPartialOne)
{
    const auto a = addPerformance (makeInfo ("A"));
    auto lost = makeInfo ("Lost");
    const auto b = addPerformance (lost);
    const auto bundle = path ("keep.qxbundle");
    ASSERT_EQ (exporter.exportBundle ({ a }, bundle, "Bundle", false), 1);
    // Kept to compare the file byte for byte after the failed export to the same path.
    const auto earlier = readBytes (bundle);

    // The row stays while its file is gone, so the item can still be chosen and fails only when
    // its content is read, after the first item was found in order.
    std::filesystem::remove (pathOf (lost));
    EXPECT_EQ (exporter.exportChosenBundle ({ a, b }, bundle), 0);
    EXPECT_EQ (prompts.alerts.back().second, "Error retrieving items");
    EXPECT_EQ (readBytes (bundle), earlier);
    // The one file is the earlier bundle, so the failed export has left no temporary file next to
    // it.
    EXPECT_EQ (juce::File (path ("")).getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ItemExchangeTest, AllUserSoundsLeaveOutWriteProtectedItems)
{
    auto factory = makeInfo ("Factory");
    factory.set_write_protected (true);
    const auto f = addPerformance (factory);
    const auto u = addPerformance (makeInfo ("Mine"));
    // The set list is not write-protected itself, though its first slot names a factory
    // performance.
    const auto list = addSetList (makeInfo ("List"), { uuidOf (factory) });

    std::vector<std::int64_t> ids;
    ASSERT_TRUE (ItemExporter::getAllUserSoundIds (library, false, ids));
    EXPECT_EQ (ids, (std::vector<std::int64_t> { u, list }));
    // The count stays at 2, the user's performance and the set list, so the factory performance is
    // not drawn in through the slot.
    EXPECT_EQ (exporter.exportBundle (ids, path ("user.qxbundle"), "Bundle", true), 2);
    (void)f;
}
} // namespace

namespace
{
// Answers the first alert window of that title, or null if none is open. The window is not given
// up by JUCE's list, so a caller who wants it gone has to delete it.
juce::AlertWindow* findAlert (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title)
                return window;
    return nullptr;
}

TEST_F (ItemExchangeTest, TheImportActionRunsOnItsThreadShowsItsReportAndUndoes)
{
    const auto bass = makeInfo ("Bass");
    const auto id = addPerformance (bass);
    ASSERT_EQ (exporter.exportBundle ({ id }, path ("one.qxbundle"), "Bundle", false), 1);
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { id }));
    // The files are read on the test's own thread, before the action exists; the action is given
    // the finished entries.
    ASSERT_TRUE (importer.prepare ({ path ("one.qxbundle") }, entries));

    std::uint64_t asked = 0;
    // The library pointer is made from an empty shared_ptr, so it points to the fixture's library
    // without owning it and does not delete it; the library has to outlive the action. The entries
    // are moved in, so the fixture's own are not to be used afterwards. The callback notes the
    // number it is handed and answers true.
    Corvane::Common::ImportAction action (context, "Import File", std::make_unique<CorvaneEditorTest::ScriptedPrompts> (context),
                                          std::shared_ptr<Corvane::SoundLibraryBase> (std::shared_ptr<Corvane::SoundLibraryBase>(), &library),
                                          std::move (entries), [&asked] (std::uint64_t bytes) { asked = bytes; return true; }, {});
    // Runs the message loop 5 milliseconds at a time while the action works, because plain waiting
    // would hold up messages meant for this thread. It answers false if the action is still
    // running at the deadline.
    const auto pumpUntilIdle = [&action]
    {
        const auto end = juce::Time::getMillisecondCounter() + CorvaneTest::eventDeadlineMs;
        while (action.isRunning() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return ! action.isRunning();
    };

    // A true result here means that the work was begun; how it ended is told by getLastResult once
    // the action is idle.
    ASSERT_TRUE (action.perform());
    ASSERT_TRUE (pumpUntilIdle());
    EXPECT_TRUE (action.getLastResult());
    EXPECT_GT (asked, 0u);
    EXPECT_EQ (action.getReport(), "Imported: Bass\n\n");
    std::int64_t row = 0;
    EXPECT_TRUE (library.getRowIdForUuid (uuidOf (bass), row));
    EXPECT_NE (row, 0);
    // Taking ownership closes the window when the test ends, also if a later assertion leaves the
    // test early.
    std::unique_ptr<juce::AlertWindow> result (findAlert ("Import Successful"));
    EXPECT_NE (result, nullptr);

    // The undo runs in the background like the import and is awaited in the same way, but it
    // leaves an empty report.
    ASSERT_TRUE (action.undo());
    ASSERT_TRUE (pumpUntilIdle());
    EXPECT_TRUE (action.getLastResult());
    EXPECT_TRUE (action.getReport().isEmpty());
    // The row still holds the id found after the import, so the 0 expected next shows that this
    // lookup found no sound.
    library.getRowIdForUuid (uuidOf (bass), row);
    EXPECT_EQ (row, 0);
}
} // namespace
