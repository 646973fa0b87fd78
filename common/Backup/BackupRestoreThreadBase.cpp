/*
 * Runs a derived thread's `work` between `prepare` and `finish`, and turns whatever it throws or
 * reports into one final page state. `prepare` has to come before the thread starts, since it
 * replaces the job and flags without a lock. During the run, errors go through `showError`, which
 * marks the run as failed, and `finish` reads the flags last.
 */
#include "common/Backup/BackupRestoreThreadBase.h"

#include "common/Backup/BackupDevice.h"
#include "common/Exchange/ExchangeFile.h"

#include "Database/SoundDatabaseSearchCondition.pb.h"
#include "Database/SoundDatabaseSortCondition.pb.h"

namespace Corvane::Common
{
BackupRestoreThreadBase::BackupRestoreThreadBase (const juce::String& name, BackupDevice& backupDevice, Host& pageHost)
    : juce::Thread (name), device (backupDevice), host (pageHost), threadName (name)
{
}

BackupRestoreThreadBase::~BackupRestoreThreadBase()
{
    // `stopThread (-1)` waits without a time limit, so the cancel flag, which the backup's work
    // polls, has to be set first.
    cancelRequested = true;
    stopThread (-1);
}

BackupRestoreThreadBase::DeviceBusyScope::DeviceBusyScope (BackupDevice& heldDevice, const char* popupText) : device (heldDevice)
{
    device.setBusy (true, popupText);
}

BackupRestoreThreadBase::DeviceBusyScope::~DeviceBusyScope()
{
    device.setBusy (false, {});
}

void BackupRestoreThreadBase::prepare (Job newJob)
{
    job = std::move (newJob);
    cancelRequested = false;
    errorFlag = false;
    total = 0;
    count = 0;
}

void BackupRestoreThreadBase::runNow()
{
    // Exceptions stop here and become a reported failure, so `finish` still runs and the page gets
    // an end state.
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        showError (threadName + " error: " + e.what());
    }
    catch (...)
    {
        showError (threadName + " error: unknown");
    }

    finish();
}

void BackupRestoreThreadBase::run()
{
    runNow();
}

void BackupRestoreThreadBase::showError (const juce::String& message)
{
    errorFlag = true;
    host.showErrorAlert (threadName + " Failed", message);
    host.setState (failed, false);
}

void BackupRestoreThreadBase::finish()
{
    // Cancel outranks an error: a run with both flags set ends in state 3, even though `showError`
    // already posted 4.
    host.setState (cancelRequested.load() ? canceled : errorFlag.load() ? failed : succeeded, false);
}

void BackupRestoreThreadBase::progressChanged (float fraction)
{
    host.setProgress (fraction);
}

bool BackupRestoreThreadBase::getItemIdsAndSize (const Category& category, SoundLibraryBase::RowIdSet& ids,
                                                 std::uint64_t& bytes)
{
    ids.clear();
    bytes = 0;
    auto library = device.getSoundLibrary();

    if (library == nullptr || category.types.empty())
        return false;

    ZubiProtocolMessage::SoundDatabase::SearchCondition search;

    for (const auto type : category.types)
        search.add_data_type (static_cast<ZubiProtocolMessage::SoundDatabase::DataType> (type));

    auto view = library->createView ({}, ZubiProtocolMessage::SoundDatabase::SortCondition(), search);

    if (view == nullptr)
        return false;

    view->getAllRowIds (ids);

    // An empty category is backed up with no items and restored as a deletion.
    return ids.isEmpty() || library->getStorageSize (ids, bytes);
}

void BackupRestoreThreadBase::pause (int milliseconds)
{
    // Integer percent: 250 ms at 50 gives 125, and at 0 gives 0, which skips the sleep.
    const auto scaled = milliseconds * pauseScalePercent.load() / 100;

    if (scaled > 0)
        juce::Thread::sleep (scaled);
}

juce::String BackupRestoreThreadBase::getFileName() const
{
    return ExchangeFile::getFileNamePart (job.file);
}
} // namespace Corvane::Common
