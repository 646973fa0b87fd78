// Exporting and importing through the librarian list's file commands, against the test
// instrument over 127.0.0.1.
#include "../Librarian/LibrarianInstrument.h"

#include "common/Exchange/ExchangeCommands.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemExporter.h"

#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

namespace CorvaneEditorTest
{
// Adds the sound library and a temporary folder to the librarian list fixture. The library belongs
// to the client, so the pointer is borrowed and stays null until SetUp has run.
class ExchangeAgainstInstrument : public LibrarianListFixture
{
protected:
    void SetUp() override
    {
        // The base runs first, because the next line already goes through clientPointer.
        LibrarianListFixture::SetUp();
        library = clientPointer->getSoundLibrary();
    }

    Corvane::SoundLibraryBase* library = nullptr;
    CorvaneTest::TemporaryFolder files;
};

TEST_F (ExchangeAgainstInstrument, ABundleExportedFromTheInstrumentImportsBackAsOneUndoableStep)
{
    // The waits below count the rows of this scope: 1 once both sounds are deleted, 3 when the
    // import has brought them back, and 1 again after the undo.
    showScope (1, 3);
    // Both records are read before the deletion, as their UUIDs and names are what the imported
    // sounds are compared with.
    SD::Record pad, lead;
    ASSERT_TRUE (library->readRecord (padRow, pad));
    ASSERT_TRUE (library->readRecord (leadRow, lead));

    Corvane::Common::ExchangePrompts prompts (*context);
    Corvane::Common::ItemExporter exporter (*context, *library, prompts);
    const auto bundle = juce::String ((files.path() / "two.qxbundle").string());
    ASSERT_EQ (exporter.exportChosenBundle ({ padRow, leadRow }, bundle), 2);
    // The alert is awaited by running the message loop, so the test does not depend on it being
    // there when the export returns.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return alerts.size() == 1; }));
    EXPECT_EQ (alerts[0], "Export Successful: Exported 2 items in " + bundle);

    ASSERT_TRUE (library->deleteSound (std::vector<std::int64_t> { padRow, leadRow }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumRows() == 1; }));

    // A true result is not taken as the end of the import: the undo step is checked at once, while
    // the rows are awaited until the context is no longer busy.
    ASSERT_TRUE (list->getExchangeCommands().importFiles ({ bundle }));
    EXPECT_EQ (context->getLibrarianUndoManager()->getUndoDescription(), "Import File");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && list->getListBox().getNumRows() == 3; }))
        << alerts.joinIntoString ("\n");

    // Each sound is looked up by UUID and not by its old row id, since a deleted and re-imported
    // sound need not get the same row.
    for (const auto* expected : { &pad, &lead })
    {
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (expected->info().uuid(), uuid);
        SD::Record record;
        ASSERT_TRUE (library->readRecord (uuid, record)) << expected->info().name();
        EXPECT_EQ (record.info().name(), expected->info().name());
    }

    // The same file again changes nothing.
    EXPECT_FALSE (list->getExchangeCommands().importFiles ({ bundle }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return alerts.contains ("Import Unnecessary: No changes required in this import"); }))
        << alerts.joinIntoString ("\n");

    // One undo takes both sounds out again, from 3 rows to 1, which shows that they were imported
    // as a single step.
    ASSERT_TRUE (context->getLibrarianUndoManager()->undo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && list->getListBox().getNumRows() == 1; }));

    // The success window is a real top-level window that nobody closes here, so it is found by its
    // name and deleted before the test ends.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == "Import Successful")
                delete window;
}

// A set list of any other length than 64 is refused as the set-list editor refuses it, neither cut
// nor padded; one of 64 exports with the performance its slot plays.
TEST_F (ExchangeAgainstInstrument, ASetListOfOtherThanSixtyFourItemsIsRefusedOnExport)
{
    SD::Record pad;
    ASSERT_TRUE (library->readRecord (padRow, pad));
    Corvane::Common::ExchangePrompts prompts (*context);
    Corvane::Common::ItemExporter exporter (*context, *library, prompts);

    struct Case
    {
        int items;
        bool exported;
    };

    // 63 and 65 lie directly on either side of the one accepted length, so a check for only too
    // few or only too many items would fail here.
    for (const auto& c : { Case { 63, false }, Case { 65, false }, Case { 64, true } })
    {
        const auto name = "Set Of " + std::to_string (c.items);
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name (name);
        // The UUID follows from the length (8063, 8065, 8064), so each pass imports a set list of
        // its own instead of updating the previous one.
        info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (8000 + c.items));
        ZubiProtocolMessage::SoundList content;
        content.set_name (name);
        // Only the first item names a sound, the pad; the remaining ones stay empty but still
        // count towards the length.
        for (int i = 0; i < c.items; ++i)
            if (auto* item = content.add_item(); i == 0)
                item->set_uuid (pad.info().uuid());
        std::string image;
        ASSERT_TRUE (Corvane::writeMessageToBuffer (image, content, "SoundList", 0, &info));
        Corvane::SoundLibraryBase::ImportOptions options;
        Corvane::SoundLibraryBase::ImportResult result;
        // The library itself takes in a set list of any of these lengths, so the refusal seen
        // below comes from the exporter.
        ASSERT_TRUE (library->importFromBuffer (image, options, result)) << c.items;
        ASSERT_EQ (result.importedRecords.size(), 1u) << c.items;

        // Cleared so that the wait for exactly one alert concerns this pass.
        alerts.clear();
        // Each length gets its own folder, which keeps the file counts below apart.
        const auto folder = files.path() / name;
        Corvane::SoundLibraryBase::RowIdSet ids;
        ids.addValue (result.importedRecords.front().rowId);
        const auto written = exporter.exportItems (ids, juce::String (folder.string()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return alerts.size() == 1; })) << c.items;

        if (c.exported)
        {
            EXPECT_EQ (written, 1);
            EXPECT_EQ (alerts[0], "Export Successful: Exported 1 file in " + juce::String (folder.string()));
            EXPECT_EQ (juce::File (folder.string()).getNumberOfChildFiles (juce::File::findFiles), 1);
        }
        else
        {
            // A refusal shows in three places: the count is 0, the alert names the set list data,
            // and no file is left in the folder.
            EXPECT_EQ (written, 0) << c.items;
            EXPECT_EQ (alerts[0], "Read Error: Unrecognized Set List data") << c.items;
            EXPECT_EQ (juce::File (folder.string()).getNumberOfChildFiles (juce::File::findFiles), 0) << c.items;
        }
    }
}
} // namespace CorvaneEditorTest
