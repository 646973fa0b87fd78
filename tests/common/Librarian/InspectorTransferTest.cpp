// The inspector reads and writes large selections behind the instrument's "Transferring data"
// popup and activity hold, read back from the test instrument's product-service call list.
#include "SeededInstrument.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "EditorTestEnvironment.h"

#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include <fstream>

namespace CorvaneEditorTest
{
namespace
{
/** The product-service calls of the instrument whose data folder this is, one line each. */
juce::StringArray productServiceCalls (const CorvaneTest::TemporaryFolder& data)
{
    // Each call reads the whole log again from its start, and a file that cannot be opened gives
    // an empty list. Callers remember the earlier line count and cut off that many lines to see
    // only what is new.
    juce::StringArray lines;
    std::ifstream in (data.path() / "ProductServiceCalls.log");
    for (std::string line; std::getline (in, line);)
        lines.add (line);
    return lines;
}
} // namespace

class InspectorTransfer : public SeededInstrumentTest
{
};

/** The test instrument holding 21 stored performances (files and rows), so that edits write. */
class InspectorEditTransfer : public SeededInstrumentTest
{
protected:
    // One more than the 20 items that are handled silently, so the same list serves both sides of
    // the limit.
    static constexpr int storedCount = 21;

    // Each performance is built as a file image in memory and imported from there. A failing
    // ASSERT only leaves this function, so the remaining items are then not imported.
    void seed (Corvane::SoundLibrary& library) override
    {
        for (int i = 0; i < storedCount; ++i)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name ("Stored " + std::to_string (i));
            // The numbers 9000 to 9020 give each stored item a uuid of its own.
            info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (9000 + i));
            std::string image;
            ASSERT_TRUE (Corvane::writeMessageToBuffer (image, ZubiProtocolMessage::SoundList(), "Performance", 0, &info));
            Corvane::SoundLibraryBase::ImportOptions options;
            Corvane::SoundLibraryBase::ImportResult result;
            ASSERT_TRUE (library.importFromBuffer (image, options, result));
        }
    }
};

TEST_F (InspectorTransfer, MoreThanTwentySelectedItemsAreReadBehindTheTransferPopup)
{
    Corvane::Common::SetListWindowManager windows (*context, nullptr);
    Corvane::Common::LibrarianListComponent list (*context, windows, "WSeq", "Select On Synth");
    list.setSize (1000, 400);
    Corvane::Common::DatabaseInspectorComponent inspector (*context, list);
    inspector.setSize (250, 600);
    list.setInspectorComponent (&inspector);
    list.setScope (0);
    // Rows arrive while the message loop runs. Waiting for more than 21 makes sure that the larger
    // selection below is possible.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() > 21; }));

    const juce::String popup ("ShowPopupMessage: text: \"Transferring data\" time_ms: -1");
    // 20 is the largest selection read without a popup and 21 the smallest with one, so this pair
    // pins the limit exactly.
    for (const int rows : { 20, 21 })
    {
        // Counted before the selection changes, so calls caused by selecting are examined together
        // with those of the refresh.
        const auto before = productServiceCalls (data).size();
        list.getListBox().deselectAllRows();
        // The last false keeps the rows selected so far. With true, each step would leave a single
        // row selected.
        for (int row = 0; row < rows; ++row)
            list.getListBox().selectRow (row, false, false);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumSelectedRows() == rows; }));
        handlePostedMessages();
        inspector.refresh();
        // The count label is the sign that the refresh has come through for this number of rows.
        // Reading the log earlier could miss its calls.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return inspector.getCountLabel().getText().startsWith (juce::String (rows) + " of "); }));

        auto calls = productServiceCalls (data);
        calls.removeRange (0, before);
        if (rows == 20)
        {
            EXPECT_FALSE (calls.contains (popup)) << calls.joinIntoString ("\n");
            continue;
        }
        // Shown, activity held off, and both undone after the read.
        const int shown = calls.indexOf (popup);
        // indexOf gives -1 when the popup never came, and the offsets below would then compare
        // unrelated lines. An offset past the end yields an empty string, so a missing call fails
        // its comparison.
        ASSERT_GE (shown, 0) << calls.joinIntoString ("\n");
        EXPECT_EQ (calls[shown + 1], "PreventActivity: prevent: true");
        EXPECT_EQ (calls[shown + 2], "ShowPopupMessage: time_ms: -1"); // the empty text
        // The release carries only default values, which the log does not print, so nothing
        // follows the colon.
        EXPECT_EQ (calls[shown + 3], "PreventActivity: ");
    }
}
// An edit of more than 20 items holds off the instrument's activity (stealing voices) while it
// writes; 20 items write without a word to the instrument.
TEST_F (InspectorEditTransfer, AnEditOfMoreThanTwentyItemsIsWrittenWhileTheInstrumentHoldsOff)
{
    Corvane::Common::SetListWindowManager windows (*context, nullptr);
    Corvane::Common::LibrarianListComponent list (*context, windows, "WSeq", "Select On Synth");
    list.setSize (1000, 400);
    Corvane::Common::DatabaseInspectorComponent inspector (*context, list);
    inspector.setSize (250, 600);
    list.setInspectorComponent (&inspector);
    list.setScope (0);
    // Exactly the seeded items are expected here, so any additional row would fail the test before
    // an edit starts.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == storedCount; }));
    // A second connection reads the library on its own, so the wait below sees what was written
    // and not what the inspector displays.
    auto reader = connectProductClient (port, "TransferReader");
    ASSERT_NE (reader, nullptr);

    const juce::String hold ("PreventActivity: prevent: true also_steal_voices: true");
    const juce::String popup ("ShowPopupMessage: text: \"Transferring data\" time_ms: -1");
    for (const int rows : { 20, 21 })
    {
        const auto before = productServiceCalls (data).size();
        list.getListBox().deselectAllRows();
        for (int row = 0; row < rows; ++row)
            list.getListBox().selectRow (row, false, false);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumSelectedRows() == rows; }));
        handlePostedMessages();
        inspector.refresh();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return inspector.getCountLabel().getText().startsWith (juce::String (rows) + " of "); }));

        // The text differs per round. With one fixed name, the second round could take the first
        // round's author for its own result and end its wait too early.
        const juce::String author ("Author " + juce::String (rows));
        inspector.authorEditor->setText (author, false);
        inspector.UpdateDatabase ("Author");
        // Row indexes start at 0, so this is the last of the selected rows, for example row 20 of
        // 21.
        const auto lastRow = list.getModel().getIdOfRow (rows - 1);
        // Both conditions are needed: the new author must be readable through the other
        // connection, and the context must no longer be busy, before the log is judged.
        ASSERT_TRUE (runMessageLoopUntil ([&]
                                          {
                                              SD::Record record;
                                              return ! context->isBusy() && reader->getSoundLibrary()->readRecord (lastRow, record)
                                                     && record.info().author() == author.toStdString();
                                          }));

        auto calls = productServiceCalls (data);
        calls.removeRange (0, before);
        // The hold that steals voices is the edit's: the refresh of 21 rows brackets its read without.
        const int held = calls.indexOf (hold);
        if (rows == 20)
        {
            EXPECT_EQ (held, -1) << calls.joinIntoString ("\n");
            EXPECT_FALSE (calls.contains (popup)) << calls.joinIntoString ("\n");
            continue;
        }
        ASSERT_GE (held, 0) << calls.joinIntoString ("\n");
        // The release repeats the voice stealing flag but has no "prevent: true", which sets it
        // apart from the hold and from the plain release after a read.
        const int released = calls.indexOf ("PreventActivity: also_steal_voices: true");
        ASSERT_GT (released, held) << calls.joinIntoString ("\n");
        EXPECT_EQ (calls[released - 1], "ShowPopupMessage: time_ms: -1"); // the popup taken away first
    }
}
} // namespace CorvaneEditorTest
