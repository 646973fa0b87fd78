/*
 * Restores a backup in two passes over the same file, each with its own reader. The first pass
 * walks the records to check them and to add up the space needed, the space that deleting will
 * free, and the progress total; nothing on the instrument changes until it has succeeded. The
 * second pass goes through the records in the same order and writes the selected parts. Parts that
 * are not selected still have to be skipped record by record, as the next part starts where they
 * end. Errors end the work at once, and a cancel is looked at between parts and between sample
 * files.
 */
#include "common/Backup/RestoreThread.h"

#include "common/Backup/BackupDevice.h"
#include "common/Backup/BackupFile.h"
#include "common/Backup/BackupRecordReader.h"
#include "common/Backup/ImportPipeline.h"

#include "File/FileSystemBase.h"

#include "Storage/FileInfo.pb.h"

namespace Corvane::Common
{
RestoreThread::RestoreThread (BackupDevice& backupDevice, Host& pageHost)
    : BackupRestoreThreadBase ("Restore", backupDevice, pageHost)
{
}

RestoreThread::~RestoreThread()
{
    // The thread has to end here and not in the base class, since `work` belongs to this class and
    // uses its members. The timeout of -1 waits as long as it takes instead of killing the thread,
    // so a category being restored runs to its end first.
    cancelRequested = true;
    stopThread (-1);
}

void RestoreThread::work()
{
    const DeviceBusyScope busy (device, "Restoring");
    // Cleared before the checks, so that a file refused by them leaves the instrument reported as
    // unchanged. It is set again right before the first step of a part that deletes or writes.
    host.setDeviceModified (false);

    const auto n = static_cast<int> (job.categories.size());
    const auto unreadable = "Failed to read backup file at '" + getFileName() + "'";
    // The choices are listed as the n categories, then global settings, calibration and samples. A
    // list that is too short counts as not selected for the missing places.
    const auto selected = [this] (int index)
    { return index < static_cast<int> (job.selected.size()) && job.selected[static_cast<std::size_t> (index)]; };
    const bool globalSelected = selected (n), calibrationSelected = selected (n + 1),
               samplesSelected = selected (n + 2);

    // `needed` is what the restore will store, `credit` what it frees by deleting or replacing,
    // and `progressTotal` the bytes the progress will count.
    std::uint64_t needed = 0, credit = 0, progressTotal = 0;
    std::int32_t numFiles = 0;
    {
        BackupRecordReader reader;
        ZubiProtocolMessage::FileInfo fileInfo;

        // Entries 1 to n describe the categories, n + 1 and n + 2 the two global settings records,
        // and n + 3 the calibration data. With 5 categories that takes at least 9 entries,
        // numbered 0 to 8; entry 9, the samples, may be absent.
        if (! reader.open (job.file.toStdString()) || ! reader.readHeaders (fileInfo) ||
            fileInfo.payload_info_size() < n + 4)
            return showError (unreadable);

        for (int i = 0; i < n; ++i)
        {
            const auto items = fileInfo.payload_info (i + 1).num_items();

            if (items < 0)
                return showError (unreadable);

            for (std::int32_t k = 0; k < items; ++k)
            {
                std::uint32_t length = 0;

                // Records are walked for categories that are not selected too, because the later
                // parts can only be found behind them.
                if (! reader.skipRecord (length))
                    return showError (unreadable);

                if (selected (i))
                {
                    needed += length;
                    // Counted twice, once when the record is read and once when it is imported.
                    // The factor is 64 bits wide so that doubling a large 32-bit length does not
                    // overflow.
                    progressTotal += 2ull * length;
                }
            }

            if (selected (i))
            {
                SoundLibraryBase::RowIdSet ids;
                std::uint64_t bytes = 0;

                if (! getItemIdsAndSize (job.categories[static_cast<std::size_t> (i)], ids, bytes))
                    return showError ("Unable to retrieve info for " +
                                      job.categories[static_cast<std::size_t> (i)].name);

                // The sounds now in the category are deleted before its restore, so their space
                // counts as available.
                credit += bytes;
            }
        }

        std::uint32_t lengths[3] = {};

        // The global settings use lengths 0 and 1, the calibration data length 2. These parts must
        // hold exactly one record each, even when they are not selected.
        for (int k = 0; k < 3; ++k)
            if (fileInfo.payload_info (n + 1 + k).num_items() != 1 || ! reader.skipRecord (lengths[k]))
                return showError (unreadable);

        if (globalSelected)
        {
            needed += lengths[0] + std::uint64_t (lengths[1]);
            progressTotal += 2ull * (lengths[0] + std::uint64_t (lengths[1]));
            credit += 2000;
        }

        if (calibrationSelected)
        {
            progressTotal += 2ull * lengths[2];
            credit += 100;
        }

        if (samplesSelected)
        {
            // A backup without a sample entry counts as one with no files; with samples selected,
            // the bank is then reset and nothing is installed.
            numFiles = fileInfo.payload_info_size() > n + 4 ? fileInfo.payload_info (n + 4).num_items() : 0;

            if (numFiles < 0)
                return showError (unreadable);

            for (std::int32_t k = 0; k < numFiles; ++k)
            {
                std::string storedPath;
                std::uint32_t length = 0;

                // A name that could leave the bank folder refuses the file before anything changes.
                if (! reader.readRecord (storedPath) || BackupFile::getRestorableSampleName (storedPath).empty() ||
                    ! reader.skipRecord (length))
                    return showError (unreadable);

                needed += length;
                // Counted once, unlike the other parts, since a chunk is read and written in one
                // step.
                progressTotal += length;
            }

            std::uint64_t bankSize = 0;
            auto* files = device.getFileSystem();

            if (files != nullptr)
            {
                const auto folder = BackupFile::getUserSampleBankPath (files->getRootPath());

                // When the size can't be found, no credit is given, which only makes the space
                // check stricter.
                if (! folder.empty() && files->getFolderSize (folder, true, bankSize))
                    credit += bankSize;
            }
        }
    }

    std::uint64_t available = 0;

    if (! device.getAvailableUserStorageSpace (available))
        return showError ("Error retrieving info");

    // With 100 MB free and 40 MB credit, a backup needing 130 MB passes and one needing 150 MB is
    // refused.
    if (available + credit < needed)
        return showError ("Cannot restore this backup as it exceeds the available space");

    if (cancelRequested.load())
        return;

    total = static_cast<std::int64_t> (progressTotal);
    count = 0;

    // A new reader starts again at the first record; the one from the first pass has already moved
    // past the parts.
    BackupRecordReader reader;
    ZubiProtocolMessage::FileInfo fileInfo;

    if (! reader.open (job.file.toStdString()) || ! reader.readHeaders (fileInfo) ||
        fileInfo.payload_info_size() < n + 4)
        return showError (unreadable);

    auto library = device.getSoundLibrary();

    for (int i = 0; i < n; ++i)
    {
        if (cancelRequested.load())
            return;

        const auto& category = job.categories[static_cast<std::size_t> (i)];
        const auto items = fileInfo.payload_info (i + 1).num_items();

        if (! selected (i))
        {
            for (std::int32_t k = 0; k < items; ++k)
            {
                std::uint32_t length = 0;

                if (! reader.skipRecord (length))
                    return showError ("Error parsing " + category.name);
            }

            continue;
        }

        host.setStatusTextAsync ("Restoring " + category.name);
        host.setDeviceModified (true);

        // A missing library matters only here, so a restore of settings or samples alone does not
        // need one.
        if (library == nullptr || ! library->deleteAllSoundsForType (category.types))
            return showError ("Error deleting " + category.name + " before restore");

        // A few groups at the instrument at once, so that it finds the next request waiting when
        // it answers one. Ended before the next category's sounds are deleted.
        ImportPipeline imports (library, 3, [this] (std::int64_t bytes) { addProgress (bytes); });

        // Groups hold up to 10 records: 23 items are sent as 10, 10 and 3.
        for (std::int32_t start = 0; start < items; start += 10)
        {
            std::vector<std::string> group;
            std::int64_t groupBytes = 0;

            for (std::int32_t k = start; k < std::min (items, start + 10); ++k)
            {
                std::string record;

                if (! reader.readRecord (record))
                    return showError ("Error restoring " + category.name);

                // This is the first half of the record's progress. The second half comes from the
                // pipeline's callback, on this same thread, when `add` or `finish` hands the group
                // on.
                addProgress (static_cast<std::int64_t> (record.size()));
                groupBytes += static_cast<std::int64_t> (record.size());
                group.push_back (std::move (record));
            }

            if (! imports.add (std::move (group), groupBytes))
                return showError ("Error restoring " + category.name);
        }

        if (! imports.finish())
            return showError ("Error restoring " + category.name);

        pause (250);
    }

    if (cancelRequested.load())
        return;

    if (! globalSelected)
    {
        std::uint32_t length = 0;

        // Two records, preferences and product, make up the global settings.
        if (! reader.skipRecord (length) || ! reader.skipRecord (length))
            return showError (unreadable);
    }
    else
    {
        host.setStatusTextAsync ("Restoring Global Settings");
        std::string preferences, product;

        if (! reader.readRecord (preferences))
            return showError ("Error restoring Global Settings");

        addProgress (static_cast<std::int64_t> (preferences.size()));

        if (! reader.readRecord (product))
            return showError ("Error restoring Global Settings");

        addProgress (static_cast<std::int64_t> (product.size()));
        const auto productPath = "|" + job.productName;

        // Both records are read and both objects looked up before the first write, so a missing
        // object leaves the two as they were.
        if (! device.hasObject (BackupFile::systemPreferencesPath) || ! device.hasObject (productPath))
            return showError ("Unable to restore Global Settings");

        host.setDeviceModified (true);

        if (! device.writeObject (BackupFile::systemPreferencesPath, preferences))
            return showError ("Error restoring Global Settings");

        addProgress (static_cast<std::int64_t> (preferences.size()));

        if (! device.writeObject (productPath, product))
            return showError ("Error restoring Global Settings");

        addProgress (static_cast<std::int64_t> (product.size()));
        pause (250);
    }

    if (cancelRequested.load())
        return;

    if (! calibrationSelected)
    {
        std::uint32_t length = 0;

        if (! reader.skipRecord (length))
            return showError (unreadable);
    }
    else
    {
        host.setStatusTextAsync ("Restoring Calibration Data");
        std::string calibration;

        if (! reader.readRecord (calibration))
            return showError ("Error restoring Calibration Data");

        addProgress (static_cast<std::int64_t> (calibration.size()));
        host.setDeviceModified (true);

        if (! device.setCalibrationData (calibration))
            return showError ("Error restoring Calibration Data");

        addProgress (static_cast<std::int64_t> (calibration.size()));
        pause (250);
    }

    if (! samplesSelected)
        return;

    host.setStatusTextAsync (numFiles > 0 ? "Restoring User Sample Bank" : "Resetting User Sample Bank");
    const auto bank = BackupFile::getUserSampleBankUuid();
    auto* files = device.getFileSystem();
    const auto folder = files != nullptr ? BackupFile::getUserSampleBankPath (files->getRootPath()) : std::string();
    const auto failSamples = [this] { showError ("Error restoring User Sample Bank"); };

    // An empty folder also stands for a missing file system, so `files` is not null below.
    if (folder.empty())
        return failSamples();

    host.setDeviceModified (true);

    // Old samples go first, as their size was counted as free space in the first pass.
    if (! device.resetUserSampleBank (bank))
        return failSamples();

    for (std::int32_t k = 0; k < numFiles; ++k)
    {
        // Stops between files, before installing a bank that is not complete.
        if (cancelRequested.load())
            return;

        std::string storedPath;
        std::uint32_t length = 0;

        if (! reader.readRecord (storedPath) || ! reader.readLength (length))
            return failSamples();

        // Only a plain file name, placed in the bank folder, is ever written.
        const auto name = BackupFile::getRestorableSampleName (storedPath);

        if (name.empty())
            return failSamples();

        const auto target = folder + "/" + name;

        for (std::uint64_t offset = 0; offset < length;)
        {
            // The last chunk is cut to what is left: a file of two and a half chunks is written at
            // offsets of 0, 1 and 2 chunks, the last write being half as long.
            const auto chunk = std::min<std::uint64_t> (BackupFile::transferChunkBytes, length - offset);
            std::string bytes;

            if (! reader.readBytes (chunk, bytes) ||
                ! files->writeFile (target, static_cast<std::int64_t> (offset), bytes))
                return failSamples();

            offset += chunk;
            addProgress (static_cast<std::int64_t> (chunk));
        }
    }

    // With no files in the backup, the reset above has already done the whole job.
    if (numFiles > 0)
    {
        pause (500);
        host.setStatusTextAsync ("Installing User Sample Bank");
        pause (500);

        if (! device.installUserSampleBank (bank))
            return showError ("Error installing User Sample Bank");
    }

    pause (250);
}
} // namespace Corvane::Common
