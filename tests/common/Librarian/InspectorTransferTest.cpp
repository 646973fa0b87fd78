// The inspector reads large selections behind the instrument's "Transferring data" popup, read
// back from the test instrument's product-service call list.
#include "SeededInstrument.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "EditorTestEnvironment.h"

#include <fstream>

namespace CorvaneEditorTest
{
namespace
{
/** The product-service calls of the instrument whose data folder this is, one line each. */
juce::StringArray productServiceCalls (const CorvaneTest::TemporaryFolder& data)
{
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

TEST_F (InspectorTransfer, MoreThanTwentySelectedItemsAreReadBehindTheTransferPopup)
{
    Corvane::Common::SetListWindowManager windows (*context, nullptr);
    Corvane::Common::LibrarianListComponent list (*context, windows, "WSeq", "Select On Synth");
    list.setSize (1000, 400);
    Corvane::Common::DatabaseInspectorComponent inspector (*context, list);
    inspector.setSize (250, 600);
    list.setInspectorComponent (&inspector);
    list.setScope (0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() > 21; }));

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

        auto calls = productServiceCalls (data);
        calls.removeRange (0, before);
        if (rows == 20)
        {
            EXPECT_FALSE (calls.contains (popup)) << calls.joinIntoString ("\n");
            continue;
        }
        // Shown, activity held off, and both undone after the read.
        const int shown = calls.indexOf (popup);
        ASSERT_GE (shown, 0) << calls.joinIntoString ("\n");
        EXPECT_EQ (calls[shown + 1], "PreventActivity: prevent: true");
        EXPECT_EQ (calls[shown + 2], "ShowPopupMessage: time_ms: -1"); // the empty text
        EXPECT_EQ (calls[shown + 3], "PreventActivity: ");
    }
}
} // namespace CorvaneEditorTest
