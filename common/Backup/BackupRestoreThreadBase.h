#pragma once

#include "API/Client/ProgressUpdater.h"
#include "Library/SoundLibraryBase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Common
{
class BackupDevice;

/** The common base of the backup and restore threads: a named thread with a progress record,
    an error flag, and a host (the page) that hears status texts, progress, errors and states.
    What a run needs of the page is taken on the message thread at Start, in its job. */
class BackupRestoreThreadBase : public juce::Thread, public ProgressUpdater
{
public:
    /** The page states a thread ends in. */
    enum State : int
    {
        canceled = 3,
        failed = 4,
        succeeded = 5
    };

    /** One item category: its name and database types. */
    struct Category
    {
        juce::String name;               ///< shown and written as the payload type
        std::vector<std::int32_t> types; ///< the sound-database types it holds
    };

    /** What one run works on, read from the page at Start. */
    struct Job
    {
        juce::String file;                ///< the backup file's full path
        std::vector<Category> categories; ///< the product's item categories in order
        std::vector<bool> selected;       ///< restore: categories, then global settings, calibration, samples
        bool includeUserSamples = true;   ///< backup: whether the user sample bank goes in
        std::string notes;                ///< backup: the user's notes
        std::string productName;          ///< the product object's path and the header's product
        std::string productVersion;       ///< backup: the instrument's version text
    };

    /** What the thread tells the page; every call may come from the worker thread. */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** The status line's new text. */
        virtual void setStatusTextAsync (const juce::String& text) = 0;
        /** The progress bar's new value, 0 to 1. */
        virtual void setProgress (double value) = 0;
        /** A state to enter. */
        virtual void setState (int state, bool force) = 0;
        /** An error alert titled title. */
        virtual void showErrorAlert (const juce::String& title, const juce::String& message) = 0;
        /** The restore started changing the instrument's sound library. */
        virtual void setDeviceModified (bool modified) = 0;
    };

    /** A thread named name (also the alert's title prefix) reporting to host. */
    BackupRestoreThreadBase (const juce::String& name, BackupDevice& device, Host& host);
    /** Stops the thread. */
    ~BackupRestoreThreadBase() override;

    /** Sets the job of the next run and clears the cancel and error flags. */
    void prepare (Job job);
    /** Runs the work on the calling thread, then `finish`. */
    void runNow();

    /** Reports message in an alert titled name + " Failed", sets the error flag and state 4. */
    void showError (const juce::String& message);
    /** Posts state 3 after a cancel request, else 4 after an error, else 5. */
    void finish();
    /** Forwards the fraction to the host's progress bar. */
    void progressChanged (float fraction) override;
    /** Whether the last run reported an error. */
    bool hadError() const noexcept { return errorFlag.load(); }

protected:
    /** Holds the instrument busy (its popup and no activity) for a scope. */
    struct DeviceBusyScope
    {
        /** Shows popupText on device and holds its activity. */
        DeviceBusyScope (BackupDevice& device, const char* popupText);
        /** Lets the instrument go. */
        ~DeviceBusyScope();
        /** The instrument held. */
        BackupDevice& device;
    };

    /** The work of one run; it reports failures through `showError`. */
    virtual void work() = 0;

    /** The file's name part, as the messages show it. */
    juce::String getFileName() const;

    /** The row ids of a category on the instrument and the bytes they take; a category without
        rows answers none and 0. False when the library cannot be asked. */
    bool getItemIdsAndSize (const Category& category, SoundLibraryBase::RowIdSet& ids, std::uint64_t& bytes);

    /** Waits the pause between phases that lets the instrument settle (none when 0). */
    void pause (int milliseconds);

public:
    /** Scales the pauses between phases; tests set 0. */
    std::atomic<int> pauseScalePercent { 100 };

protected:
    /** The job of the run. */
    Job job;
    /** The instrument. */
    BackupDevice& device;
    /** The page. */
    Host& host;

private:
    void run() override;

    const juce::String threadName;
    std::atomic<bool> errorFlag { false };
};
} // namespace Corvane::Common
