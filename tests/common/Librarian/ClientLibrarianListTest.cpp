// The connected instrument's librarian list: "Backup..." and "Restore..." choose a file in
// JUCE's own chooser and open the backup and restore page for it, against the test instrument
// over 127.0.0.1.
#include "LibrarianInstrument.h"

#include "FindAndClick.h"

#include "../Backup/TwoCategoryPage.h"

#include "common/Librarian/ClientLibrarianListComponent.h"

namespace CorvaneEditorTest
{
namespace
{
using List = Corvane::Common::ClientLibrarianListComponent;
using Page = Corvane::Common::BackupRestoreComponent;

/** Waits for the open file chooser, checks its title, enters `path` as its file name and
    presses its action button (`verb`). */
void answerChooser (const juce::String& title, const juce::String& path, const juce::String& verb)
{
    // The polling predicate itself stores the dialog it finds, so the pointer used below is the
    // one that ended the wait. A failed assertion in this helper returns only from the helper; the
    // calling test goes on.
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (box = findOpenChooser()) != nullptr; })) << title;
    EXPECT_EQ (box->getName(), title);
    auto* browser = findChild<juce::FileBrowserComponent> (*box);
    ASSERT_NE (browser, nullptr);
    browser->setFileName (path);
    auto* action = findChild<juce::TextButton> (*box, [&] (juce::TextButton& button) { return button.getButtonText() == verb; });
    ASSERT_NE (action, nullptr) << verb;
    // triggerClick only posts the click, so the message loop has to run before the chooser reacts;
    // the wait below does that and also confirms that the chooser has gone.
    action->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenChooser() == nullptr; })) << title;
}
} // namespace

// Puts the list next to a real backup page, so a test can follow a command from the list through
// the chooser to the page's message and the delegate's counters.
class ClientLibrarianListAgainstInstrument : public LibrarianListFixture
{
protected:
    void SetUp() override
    {
        LibrarianListFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so the context is
        // checked again before it is dereferenced.
        ASSERT_NE (context, nullptr);
        page = std::make_unique<TwoCategoryPage> (*context, *windows, delegate, nullptr);
        page->getThread (0).pauseScalePercent = 0;
        page->getThread (1).pauseScalePercent = 0;
        page->setSize (900, 700);
        auto clientList = std::make_unique<List> (*context, *windows, page.get(), "WSeq");
        clientList->setSize (1000, 400);
        // The plain pointer gives access to the client variant's own members. It is taken before
        // the move, because clientList is null afterwards; ownership goes to the fixture's list.
        client = clientList.get();
        list = std::move (clientList);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no context. Otherwise running
        // work is left to finish before the page goes.
        if (context != nullptr)
            runMessageLoopUntil ([&] { return ! context->isBusy(); });
        // The list was built with a plain pointer to the page, so it goes first. From here on
        // client dangles.
        list.reset();
        page.reset();
        LibrarianListFixture::TearDown();
    }

    juce::String message() const { return page->getMessageLabel().getText(); }

    RecordingDelegate delegate;
    std::unique_ptr<TwoCategoryPage> page;
    List* client = nullptr;
    CorvaneTest::TemporaryFolder files;
};

TEST_F (ClientLibrarianListAgainstInstrument, BackupAndRestoreFollowTheListCommandsAndConnection)
{
    juce::Array<juce::CommandID> commands;
    client->getAllCommands (commands);
    // Guards the index size() - 2 below: with a single command it would be -1.
    ASSERT_GE (commands.size(), 2);
    EXPECT_EQ (commands[commands.size() - 2], List::backupCommand);
    EXPECT_EQ (commands.getLast(), List::restoreCommand);

    struct Row
    {
        juce::CommandID id;
        const char* name;
        const char* description;
    };
    for (const auto& row : { Row { List::backupCommand, "Backup...", "Backup the system" },
                             Row { List::restoreCommand, "Restore...", "Restore from a saved backup" } })
    {
        // Each state gets a fresh info object, so flags set for an earlier state can't be mistaken
        // for this one's.
        juce::ApplicationCommandInfo info (row.id);
        client->getCommandInfo (row.id, info);
        EXPECT_EQ (info.shortName, row.name);
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, "General");
        EXPECT_TRUE (info.defaultKeypresses.isEmpty());
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0) << row.name;

        // Busy and disconnected are tried one at a time, each undone before the next, so either
        // one alone must disable the command and the next row starts from the enabled state.
        context->setBusy (true);
        juce::ApplicationCommandInfo busy (row.id);
        client->getCommandInfo (row.id, busy);
        EXPECT_NE (busy.flags & juce::ApplicationCommandInfo::isDisabled, 0) << row.name;
        context->setBusy (false);

        context->setConnected (false);
        juce::ApplicationCommandInfo disconnected (row.id);
        client->getCommandInfo (row.id, disconnected);
        EXPECT_NE (disconnected.flags & juce::ApplicationCommandInfo::isDisabled, 0) << row.name;
        context->setConnected (true);
    }

    // The base list's commands still answer through the client variant.
    juce::ApplicationCommandInfo import (List::importCommand);
    client->getCommandInfo (List::importCommand, import);
    EXPECT_EQ (import.shortName, "Import...");
}

TEST_F (ClientLibrarianListAgainstInstrument, TheChosenFilesOpenThePageOrAreRefused)
{
    const auto file = juce::String ((files.path() / "chosen.qxbackup").string());

    ASSERT_TRUE (client->invokeDirectly (List::backupCommand, false));
    answerChooser ("Save Backup File", file, "Save");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return message() == "Press Start to begin backup to 'chosen.qxbackup'"; }))
        << message() << alerts.joinIntoString ("\n");
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (page->getMode(), 0);
    EXPECT_EQ (delegate.opened, 1);
    // The setting keeps the full path, while the page's message above shows just the file name.
    EXPECT_EQ (context->getSettings()->getValue ("LastUsedBackupFile"), file);

    page->buttonClicked (&page->getCancelButton());
    EXPECT_EQ (delegate.closed, 1);
    // Both commands are disabled while the context is busy, so the restore below has to wait for
    // the cancelled backup to let go.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy(); }));

    // A file of another kind opens nothing.
    const auto other = juce::File (juce::String ((files.path() / "notes.qxbackup").string()));
    // The name carries the same extension as a backup, so the refusal has to come from reading the
    // content.
    ASSERT_TRUE (other.replaceWithText ("not a backup"));
    ASSERT_TRUE (client->invokeDirectly (List::restoreCommand, false));
    answerChooser ("Select File To Restore", other.getFullPathName(), "Open");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return alerts.contains ("Restore Failed: Failed to read backup file 'notes.qxbackup'"); }))
        << alerts.joinIntoString ("\n");
    // The count is still 1 from the backup above, so the refused file opened no page. Its path is
    // remembered all the same, as the next line checks.
    EXPECT_EQ (delegate.opened, 1);
    EXPECT_EQ (context->getSettings()->getValue ("LastUsedBackupFile"), other.getFullPathName());
}
} // namespace CorvaneEditorTest
