// The LIBRARIAN page's file commands as a user meets them in the editor beside the test
// instrument, with the mouse and the keyboard through xdotool: where the choosers start, what
// they write, what the File menu offers after an alert, and what the page keeps across the
// backup and restore page.
#include "EditorApplicationFixture.h"

#include "FindAndClick.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"
#include "common/Librarian/LibrarianListComponent.h"

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::LibrarianComponent;

/** The title of the main window's menu bar named name. */
juce::Component* findMenuTitle (Corvane::Common::MainWindow& window, const juce::String& name)
{
    if (auto* bar = window.getMenuBarComponent())
        for (auto* child : bar->getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == name)
                return child;
    return nullptr;
}

/** The open alert window titled title, or null. */
juce::AlertWindow* findAlert (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); alert != nullptr && alert->getName() == title)
            return alert;
    return nullptr;
}

/** The texts of a menu's items, each with " (disabled)" where it is greyed. */
juce::StringArray describe (const std::vector<OpenMenuItem>& items)
{
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add (item.text + (item.enabled ? "" : " (disabled)"));
    return texts;
}
} // namespace

class LibrarianFileCommands : public EditorApplicationTest
{
protected:
    void SetUp() override
    {
        EditorApplicationTest::SetUp();
        ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
        documents = getTemporaryHome().getChildFile ("Documents");
        documents.deleteRecursively();
        ASSERT_TRUE (documents.createDirectory());

        // Two stored performances, written by the instrument through its own library.
        auto writer = connectProductClient (instrument.getPort(), "Writer");
        ASSERT_NE (writer, nullptr);
        for (const char* name : { "Tour Dawn", "Tour Dusk" })
        {
            writer->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
            ASSERT_TRUE (writer->checkpoint (30000));
            ASSERT_GT (writer->getObject ("|Current Performance|Object")->writeToDatabase (0, nullptr), 0) << name;
        }

        application->setPort (instrument.getPort());
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }));
        mainComponent().setMode (0);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page() != nullptr && page()->isShowing() && list().getListBox().getNumRows() >= 2; }));
        windowId = juce::String ((juce::pointer_sized_int) application->getMainWindow()->getWindowHandle());
    }

    LibrarianComponent* page() const { return mainComponent().getLibrarianPage(); }
    Corvane::Common::LibrarianListComponent& list() const { return page()->getList(); }

    /** Opens the main window's menu of that name with the mouse and reads it. A window that has
        not been clicked yet takes the first press for itself: tries again. */
    std::vector<OpenMenuItem> openMenu (const juce::String& name)
    {
        auto* title = findMenuTitle (*application->getMainWindow(), name);
        if (title == nullptr)
            return {};
        for (int attempt = 0; attempt < 4 && readOpenMenu().empty(); ++attempt)
        {
            xdotool ("windowraise " + windowId);
            clickOn (*title);
            runMessageLoopUntil ([] { return ! readOpenMenu().empty(); }, 3000);
        }
        return readOpenMenu();
    }

    /** Chooses an item of the main window's menu with the mouse. */
    void chooseFromMenu (const juce::String& menu, const juce::String& item)
    {
        ASSERT_FALSE (openMenu (menu).empty()) << menu;
        auto* component = findOpenMenuItem (item);
        ASSERT_NE (component, nullptr) << describe (readOpenMenu()).joinIntoString (", ");
        ASSERT_TRUE (clickOn (*component));
        ASSERT_TRUE (runMessageLoopUntil ([] { return readOpenMenu().empty(); }));
    }

    /** Closes the menu that is open. */
    void closeMenu()
    {
        xdotool ("key Escape");
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopUntil ([] { return readOpenMenu().empty(); });
    }

    /** The chooser titled title once it shows. */
    juce::FileChooserDialogBox* waitForChooser (const juce::String& title)
    {
        juce::FileChooserDialogBox* box = nullptr;
        runMessageLoopUntil ([&] { return (box = findOpenChooser()) != nullptr && box->isShowing(); });
        EXPECT_NE (box, nullptr) << title;
        if (box != nullptr)
        {
            EXPECT_EQ (box->getName(), title);
        }
        return box;
    }

    /** Clicks into the chooser's name box, types name (no blanks) as a user would and presses
        Return. */
    void typeIntoChooser (juce::FileChooserDialogBox& box, const juce::String& name)
    {
        auto* nameBox = findChild<juce::TextEditor> (*findChild<juce::FileBrowserComponent> (box));
        ASSERT_NE (nameBox, nullptr);
        ASSERT_TRUE (clickOn (*nameBox));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return nameBox->hasKeyboardFocus (false); }));
        // xdotool may drop a key on a busy display: the box is emptied and typed again.
        for (int attempt = 0; attempt < 3 && nameBox->getText() != name; ++attempt)
        {
            ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
            ASSERT_TRUE (xdotool ("type --delay 20 " + name));
            runMessageLoopUntil ([&] { return nameBox->getText() == name; }, 10000);
        }
        ASSERT_EQ (nameBox->getText(), name) << "the name box takes typing";
        ASSERT_TRUE (xdotool ("key Return"));
        ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenChooser() == nullptr; }));
    }

    /** Waits for the alert titled title, checks its text and presses its button. */
    void answerAlert (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow* alert = nullptr;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return (alert = findAlert (title)) != nullptr && alert->isShowing(); })) << title;
        EXPECT_EQ (alert->getDescription(), title + ". " + text); // the alert's spoken text
        auto* ok = findChild<juce::TextButton> (*alert);
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (clickOn (*ok));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return findAlert (title) == nullptr; })) << title;
    }

    CorvaneTest::TestInstrumentFixture instrument;
    juce::File documents;
    juce::String windowId;
};

TEST_F (LibrarianFileCommands, ChoosersStartInTheLastPlaceAndTheFileMenuStaysEnabledAfterTheExportAlert)
{
    const PointerLock pointer;
    chooseFromMenu ("Edit", "Select All");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getModel().getNumSelectedRows() == list().getListBox().getNumRows(); }));

    // The first bundle export starts in the documents folder with no name; a name typed without
    // the extension gets it.
    chooseFromMenu ("File", "Export Bundle...");
    auto* box = waitForChooser ("Save Bundle File");
    ASSERT_NE (box, nullptr);
    auto* browser = findChild<juce::FileBrowserComponent> (*box);
    EXPECT_EQ (browser->getRoot(), documents);
    EXPECT_EQ (findChild<juce::TextEditor> (*browser)->getText(), "");
    keepSnapshot (box->createComponentSnapshot (box->getLocalBounds()), "BundleChooserStartsInDocuments");
    typeIntoChooser (*box, "TourBundle");
    const auto bundle = documents.getChildFile ("TourBundle.qxbundle");
    answerAlert ("Export Successful", "Exported " + juce::String (list().getListBox().getNumRows()) + " items in " + bundle.getFullPathName());
    EXPECT_TRUE (bundle.existsAsFile());
    EXPECT_FALSE (documents.getChildFile ("TourBundle").exists());

    // Right after the alert the list has no focus; the page's file commands stay available.
    const auto items = openMenu ("File");
    auto texts = describe (items);
    for (const auto* item : { "Import...", "Export...", "Export Bundle...", "Export Bundle of All User Sounds...", "Backup...", "Restore..." })
        EXPECT_TRUE (texts.contains (item)) << texts.joinIntoString (", ");
    if (! items.empty() && items.front().component != nullptr)
    {
        auto& window = *application->getMainWindow();
        auto* menuWindow = items.front().component->getParentComponent();
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        {
            juce::Graphics g (image);
            g.drawImageAt (window.createComponentSnapshot (window.getLocalBounds()), 0, 0);
            const auto offset = menuWindow->getScreenPosition() - window.getScreenPosition();
            g.drawImageAt (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), offset.x, offset.y);
        }
        keepSnapshot (image, "FileMenuAfterExportAlert");
    }
    closeMenu();

    // Import lists the bundle, and its name box takes a typed name.
    chooseFromMenu ("File", "Import...");
    box = waitForChooser ("Select File(s) For Import");
    ASSERT_NE (box, nullptr);
    browser = findChild<juce::FileBrowserComponent> (*box);
    EXPECT_EQ (browser->getRoot(), documents);
    auto* files = findChild<juce::FileListComponent> (*browser);
    ASSERT_NE (files, nullptr);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return files->getModel()->getNumRows() == 1; }))
        << files->getModel()->getNumRows();
    typeIntoChooser (*box, bundle.getFileName());
    answerAlert ("Import Unnecessary", "No changes required in this import");

    // The next bundle export starts at the bundle written last.
    chooseFromMenu ("File", "Export Bundle...");
    box = waitForChooser ("Save Bundle File");
    ASSERT_NE (box, nullptr);
    browser = findChild<juce::FileBrowserComponent> (*box);
    EXPECT_EQ (browser->getRoot(), documents);
    EXPECT_EQ (findChild<juce::TextEditor> (*browser)->getText(), bundle.getFileName());
    auto* cancel = findChild<juce::TextButton> (*box, [] (juce::TextButton& button) { return button.getButtonText() == "Cancel"; });
    ASSERT_NE (cancel, nullptr);
    ASSERT_TRUE (clickOn (*cancel));
    EXPECT_TRUE (runMessageLoopUntil ([] { return findOpenChooser() == nullptr; }));
}

TEST_F (LibrarianFileCommands, ClosingTheBackupPageKeepsTheLibrariansScopeAndSelection)
{
    const PointerLock pointer;

    // Scope "All Data", chosen in the scope box, and the second row clicked.
    auto& scope = page()->getFiltersSide().getScopeBox();
    ASSERT_TRUE (clickOn (scope));
    auto* allData = [&] { juce::Component* item = nullptr; runMessageLoopUntil ([&] { return (item = findOpenMenuItem ("All Data")) != nullptr; }); return item; }();
    ASSERT_NE (allData, nullptr);
    ASSERT_TRUE (clickOn (*allData));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return scope.getText() == "All Data" && list().getListBox().getNumRows() >= 2; }));
    auto& rows = list().getListBox();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (rows, rows.getRowPosition (1, true).getCentre()) + " click 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getModel().getNumSelectedRows() == 1 && rows.isRowSelected (1); }));
    std::vector<std::int64_t> selected;
    list().getModel().getSelectedIds (selected);

    // Backup... opens the page in the pages' place; its Cancel closes it again.
    chooseFromMenu ("File", "Backup...");
    auto* box = waitForChooser ("Save Backup File");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (findChild<juce::FileBrowserComponent> (*box)->getRoot(), documents);
    typeIntoChooser (*box, "TourBackup");
    auto* backup = mainComponent().getBackupRestorePage();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return backup != nullptr && backup->isShowing() && page() == nullptr; }));
    EXPECT_EQ (backup->getMessageLabel().getText(), "Press Start to begin backup to 'TourBackup.qxbackup'");
    ASSERT_TRUE (clickOn (backup->getCancelButton()));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return page() != nullptr && page()->isShowing(); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return page()->getFiltersSide().getScopeBox().getText() == "All Data"; }))
        << page()->getFiltersSide().getScopeBox().getText();
    std::vector<std::int64_t> kept;
    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          kept.clear();
                                          list().getModel().getSelectedIds (kept);
                                          return kept == selected;
                                      }))
        << kept.size() << " rows selected";
    runMessageLoopFor (200);
    snapshot (*page(), "LibrarianAfterClosingTheBackupPage");
}
} // namespace CorvaneEditorTest
