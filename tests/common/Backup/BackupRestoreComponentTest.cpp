/*
 * Drives the backup and restore page from the choice of a file to the final message, with a fake
 * device in place of the instrument and a delegate that counts openings and closings. Loading a
 * file at index 0 prepares a backup and at index 1 a restore. The outcome of a click reaches the
 * page while the message loop runs, so the tests pump that loop until the awaited state or text
 * appears. Each restore uses a file that a backup in the same test has written.
 */
#include "common/Backup/BackupRestoreComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "../Exchange/ExchangeTestSupport.h"
#include "FakeBackupDevice.h"
#include "TwoCategoryPage.h"
#include "StoredSoundLibrary.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Page = Corvane::Common::BackupRestoreComponent;

using CorvaneEditorTest::RecordingDelegate;
using CorvaneEditorTest::TwoCategoryPage;

class BackupRestoreComponentTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    BackupRestoreComponentTest()
    {
        context.setCurrentServiceName ("sonavex studio");
        // Alerts are collected as "title: message" strings, so the tests can compare them and no
        // window waits for an answer.
        context.setAlertPresenter ([this] (auto, const juce::String& title, const juce::String& message)
                                   { alerts.add (title + ": " + message); });
        // The page takes ownership of the device. The plain pointer is copied before the move,
        // because the unique_ptr is empty afterwards, and it must not be used once the page has
        // gone.
        auto fake = std::make_unique<CorvaneEditorTest::FakeDevice> (library);
        device = fake.get();
        device->objects = { { "|System Preferences", "preferences" }, { "|sonavex", "product" } };
        device->calibration = "calibration";
        page = std::make_unique<TwoCategoryPage> (context, windows, delegate, std::move (fake));
        page->getThread (0).pauseScalePercent = 0;
        page->getThread (1).pauseScalePercent = 0;
        page->setSize (900, 700);
    }

    // Members are destroyed in reverse order, which would end the alert list before the page.
    // Resetting the page first lets it shut down while the alerts, the delegate and the context
    // still exist.
    ~BackupRestoreComponentTest() override { page.reset(); }

    // Runs the message loop in slices of 5 ms and tests the condition between them, until it holds
    // or the deadline passes. The condition is evaluated once more for the result, so one that
    // comes true during the last slice still counts.
    bool pumpUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + CorvaneTest::eventDeadlineMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    void snapshot (const char* name)
    {
        const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        if (auto stream = juce::File::getCurrentWorkingDirectory().getChildFile (name).createOutputStream())
        {
            // JUCE opens an existing file for writing at its end. Without going back to the start
            // and truncating, a second run would append its image to the old one.
            stream->setPosition (0);
            stream->truncate();
            juce::PNGImageFormat().writeImageToStream (image, *stream);
        }
    }

    juce::String text() const { return page->getMessageLabel().getText(); }

    // Declared first so that JUCE is initialised before the members below are built and shut down
    // only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneEditorTest::ExchangeContext context;
    Corvane::Common::SetListWindowManager windows { context, nullptr };
    RecordingDelegate delegate;
    CorvaneEditorTest::FakeDevice* device = nullptr;
    std::unique_ptr<TwoCategoryPage> page;
    juce::StringArray alerts;
};

TEST_F (BackupRestoreComponentTest, BackupThenRestoreThroughThePage)
{
    addSound (makeInfo ("Perf"), SD::DATA_TYPE_PERFORMANCE);
    const auto file = juce::String ((folder.path() / "page.qxbackup").string());

    // No file of this name exists yet: for a backup it is the target. The restore further down
    // loads the same path once it has been written.
    ASSERT_TRUE (page->loadRestoreFileInfo (0, file));
    ASSERT_TRUE (pumpUntil ([&] { return text() == "Press Start to begin backup to 'page.qxbackup'"; })) << text();
    EXPECT_EQ (delegate.opened, 1);
    EXPECT_TRUE (context.isBusy());
    EXPECT_TRUE (page->getStartButton().isVisible());
    EXPECT_FALSE (page->getProgressBar().isVisible());
    snapshot ("BackupPage.png");

    page->getIncludeSamplesToggle().setToggleState (false, juce::dontSendNotification);
    page->getNotesEditor().setText ("before the update");
    // The page is called as the button's listener and is told by the pointer which button was
    // meant, so no real click is needed.
    page->buttonClicked (&page->getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->getState() == Page::succeededState; })) << text();
    EXPECT_EQ (text(), "Backup successfully written to 'page.qxbackup'");
    EXPECT_EQ (page->getCancelButton().getButtonText(), "Done");
    EXPECT_TRUE (page->getNotesEditor().isReadOnly());

    // The cancel button now reads "Done". Pressing it closes the page and ends the busy state that
    // loading the file began.
    page->buttonClicked (&page->getCancelButton());
    EXPECT_EQ (delegate.closed, 1);
    EXPECT_FALSE (context.isBusy());

    // The restore page: calibration off, no samples in the file, the notes shown.
    ASSERT_TRUE (page->loadRestoreFileInfo (1, file));
    ASSERT_TRUE (pumpUntil ([&] { return text() == "Press Start to restore selected items"; })) << text();
    EXPECT_EQ (page->getNotesEditor().getText(), "before the update");
    EXPECT_TRUE (page->getItemToggle (0).getToggleState());
    // The items are the page's two categories at 0 and 1, Global Settings at 2, calibration at 3
    // and the sample bank at 4.
    EXPECT_EQ (page->getItemToggle (3).getButtonText(), "Calibration Data");
    EXPECT_FALSE (page->getItemToggle (3).getToggleState());
    EXPECT_EQ (page->getItemToggle (4).getButtonText(), "Clear User Sample Bank (no samples in this backup file)");
    EXPECT_FALSE (page->getItemToggle (4).getToggleState());
    snapshot ("RestorePage.png");

    // Start with nothing selected does nothing.
    for (int i = 0; i < 5; ++i)
        page->getItemToggle (i).setToggleState (false, juce::dontSendNotification);
    page->buttonClicked (&page->getStartButton());
    // There is no change to wait for, so the loop runs for a fixed 50 ms in which a wrongly
    // started restore could show itself.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (page->getState(), Page::ready);

    page->getItemToggle (0).setToggleState (true, juce::dontSendNotification);
    page->getItemToggle (2).setToggleState (true, juce::dontSendNotification);
    // The object is altered after the backup, so the value "product" checked below can only have
    // come out of the file.
    device->objects["|sonavex"] = "changed";
    page->buttonClicked (&page->getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->getState() == Page::succeededState; })) << text();
    EXPECT_EQ (text(), "Restored successfully from 'page.qxbackup'");
    EXPECT_EQ (device->objects["|sonavex"], "product");
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (BackupRestoreComponentTest, AFileThatIsNotABackupIsRefusedBeforeThePageOpens)
{
    const auto file = folder.path() / "other.qxbundle";
    std::ofstream (file, std::ios::binary) << "Zubi";
    EXPECT_FALSE (page->loadRestoreFileInfo (1, juce::String (file.string())));
    // The loop has not been pumped here: the refusal is raised inside loadRestoreFileInfo, before
    // it returns false.
    EXPECT_EQ (alerts.joinIntoString ("\n"), "Restore Failed: Failed to read backup file 'other.qxbundle'");
    EXPECT_EQ (delegate.opened, 0);
}

TEST_F (BackupRestoreComponentTest, AFailedRestoreBeforeChangesSaysItCouldNotStart)
{
    addSound (makeInfo ("Perf"), SD::DATA_TYPE_PERFORMANCE);
    const auto file = juce::String ((folder.path() / "fail.qxbackup").string());
    ASSERT_TRUE (page->loadRestoreFileInfo (0, file));
    page->buttonClicked (&page->getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->getState() == Page::succeededState; })) << text();

    ASSERT_TRUE (page->loadRestoreFileInfo (1, file));
    // The page has just finished a backup, so both the ready state and the new text are awaited
    // before the toggles are touched.
    ASSERT_TRUE (pumpUntil ([&] { return page->getState() == Page::ready && text().startsWith ("Press Start"); }));
    // Only the global settings, whose objects the instrument lacks: nothing was changed.
    page->getItemToggle (0).setToggleState (false, juce::dontSendNotification);
    page->getItemToggle (1).setToggleState (false, juce::dontSendNotification);
    device->objects.clear();
    page->buttonClicked (&page->getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->getState() == Page::failedState; })) << text();
    EXPECT_EQ (text(), "Restore failed. Unable to start restore.");
    // The alert may arrive after the state has changed, so it is awaited on its own. The assertion
    // also keeps alerts[0] from being read while the list is empty.
    ASSERT_TRUE (pumpUntil ([&] { return ! alerts.isEmpty(); }));
    EXPECT_EQ (alerts[0], "Restore Failed: Unable to restore Global Settings");
}
} // namespace
