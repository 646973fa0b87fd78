// Exporting and importing through the librarian list's file commands, against the test
// instrument over 127.0.0.1.
#include "../Librarian/LibrarianInstrument.h"

#include "common/Exchange/ExchangeCommands.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemExporter.h"

#include "Library/SoundTypes.h"

namespace CorvaneEditorTest
{
class ExchangeAgainstInstrument : public LibrarianListFixture
{
protected:
    void SetUp() override
    {
        LibrarianListFixture::SetUp();
        library = clientPointer->getSoundLibrary();
    }

    Corvane::SoundLibraryBase* library = nullptr;
    CorvaneTest::TemporaryFolder files;
};

TEST_F (ExchangeAgainstInstrument, ABundleExportedFromTheInstrumentImportsBackAsOneUndoableStep)
{
    showScope (1, 3);
    SD::Record pad, lead;
    ASSERT_TRUE (library->readRecord (padRow, pad));
    ASSERT_TRUE (library->readRecord (leadRow, lead));

    Corvane::Common::ExchangePrompts prompts (*context);
    Corvane::Common::ItemExporter exporter (*context, *library, prompts);
    const auto bundle = juce::String ((files.path() / "two.qxbundle").string());
    ASSERT_EQ (exporter.exportChosenBundle ({ padRow, leadRow }, bundle), 2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return alerts.size() == 1; }));
    EXPECT_EQ (alerts[0], "Export Successful: Exported 2 items in " + bundle);

    ASSERT_TRUE (library->deleteSound (std::vector<std::int64_t> { padRow, leadRow }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumRows() == 1; }));

    ASSERT_TRUE (list->getExchangeCommands().importFiles ({ bundle }));
    EXPECT_EQ (context->getLibrarianUndoManager()->getUndoDescription(), "Import File");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && list->getListBox().getNumRows() == 3; }))
        << alerts.joinIntoString ("\n");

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

    ASSERT_TRUE (context->getLibrarianUndoManager()->undo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && list->getListBox().getNumRows() == 1; }));

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == "Import Successful")
                delete window;
}
} // namespace CorvaneEditorTest
