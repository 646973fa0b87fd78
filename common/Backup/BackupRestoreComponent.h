#pragma once

#include "common/Backup/BackupDevice.h"
#include "common/Backup/BackupRestoreThreadBase.h"
#include "common/Widgets/AsyncLabel.h"
#include "common/Widgets/ProgressBarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class BackupThread;
class RestoreThread;
class SetListWindowManager;

/** The backup and restore page: writes everything the connected instrument holds into a backup
    file, or chosen parts of such a file back. It shows the device, versions, notes, the choice
    of what to restore, a status line, a progress bar and Start and Cancel, and runs a backup or
    restore thread. Only the message thread changes its controls; the threads reach it through
    `setState`, `setStatusTextAsync`, `setProgress` and the error alert. */
class BackupRestoreComponent : public juce::Component,
                               public juce::Button::Listener,
                               public BackupRestoreThreadBase::Host
{
public:
    /** Hears the page open and close. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** The page was set up for a backup or a restore: show it in front. */
        virtual void backupRestoreOpened() = 0;
        /** The page was closed while nothing ran: hide it. */
        virtual void backupRestoreClosed() = 0;
    };

    /** The page states. */
    enum PageState : int
    {
        ready = 0,
        backingUp = 1,
        restoring = 2,
        canceledState = 3,
        failedState = 4,
        succeededState = 5
    };

    /** A page of numCategories item categories reporting to delegate, working on device (none:
        the context's connected instrument). */
    BackupRestoreComponent (ApplicationContext& context, SetListWindowManager& setListWindowManager, Delegate& delegate,
                            int numCategories, std::unique_ptr<BackupDevice> device = nullptr);
    ~BackupRestoreComponent() override;

    /** The number of item categories. */
    int getNumCategories() const noexcept { return numCategories; }
    /** The name of a product category; empty here. */
    virtual juce::String getCategoryName (int index) const;
    /** Appends the database data types of a product category; false (nothing appended) for none. */
    virtual bool getCategoryTypes (int index, juce::Array<int>& types) const;
    /** A toggle's category name: the product's below the category count, then "Global Settings",
        "Calibration Data" and "User Sample Bank". */
    juce::String getItemName (int index) const;

    /** The delegate. */
    Delegate& getDelegate() const noexcept { return delegate; }

    /** The connection went: the work under way fails on its own thread with its warning, and
        the page lets go of the busy flag, which would otherwise grey the Device menu for good. */
    void connectionLost();

    /** Prepares the page for a backup into file (mode 0) or a restore from it (mode 1) and shows
        it; false (page not shown) for a file that is not a backup of this product. */
    bool loadRestoreFileInfo (int mode, const juce::String& file);

    /** Asks the message thread to enter a state (only when it differs from the last stored one,
        or when forced); from any thread. */
    void setState (int state, bool force) override;
    /** Applies a state: texts, buttons, thread start. Message thread. */
    void updateState (int state);
    /** The stored state. */
    int getState() const noexcept { return state.load(); }
    /** 0 backup, 1 restore. */
    int getMode() const noexcept { return mode; }

    /** Sets the progress bar's value, clamped to 0 to 1; from any thread. */
    void setProgress (double value) override;
    /** Hands the status line's text to the message thread; from any thread. */
    void setStatusTextAsync (const juce::String& text) override;
    /** Posts a warning alert; from any thread. */
    void showErrorAlert (const juce::String& title, const juce::String& message) override;
    /** Set by the restore once it changes the instrument. */
    void setDeviceModified (bool modified) override { deviceModified = modified; }

    /** Start and Cancel (or Done). */
    void buttonClicked (juce::Button* button) override;
    /** Stacks the rows from the top. */
    void resized() override;
    /** The page colour and a line along the top. */
    void paint (juce::Graphics& g) override;

    /** The controls, for the page's users and tests. */
    juce::TextButton& getStartButton() noexcept { return startButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::ToggleButton& getIncludeSamplesToggle() noexcept { return includeToggle; }
    juce::ToggleButton& getItemToggle (int index) { return *itemToggles[static_cast<std::size_t> (index)]; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::TextEditor& getNotesEditor() noexcept { return notesEditor; }
    ProgressBarComponent& getProgressBar() noexcept { return progressBar; }
    /** The running or last thread of a mode. */
    BackupRestoreThreadBase& getThread (int threadMode);

protected:
    /** The application context. */
    ApplicationContext& context;

private:
    BackupRestoreThreadBase::Job makeJob();
    juce::String getFileName() const;
    void setBusy (bool busy);
    void updateVisibility();

    SetListWindowManager& setListWindowManager;
    Delegate& delegate;
    const int numCategories;
    std::unique_ptr<BackupDevice> device;

    juce::Label titleLabel { "title", "Backup / Restore" };
    juce::Label deviceLabel { "ConnectedHost" };
    juce::Label versionLabel { "Version" };
    juce::Label dateLabel { "date" };
    juce::Label warningLabel {
        "Warning", "WARNING: This will erase all data of the types selected above, to be replaced by the backup."
    };
    juce::ToggleButton includeToggle { "Include User Sample Bank" };
    ProgressBarComponent progressBar;
    std::vector<std::unique_ptr<juce::ToggleButton>> itemToggles;
    AsyncLabel messageLabel { "Message" };
    juce::TextButton startButton { "Start" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Label notesLabel { "Notes" };
    juce::TextEditor notesEditor { "Notes" };

    std::unique_ptr<BackupThread> backupThread;
    std::unique_ptr<RestoreThread> restoreThread;
    std::atomic<int> state { ready };
    juce::String file;
    std::atomic<bool> deviceModified { false };
    int mode = 0;
    bool busyHeld = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BackupRestoreComponent)
};
} // namespace Corvane::Common
