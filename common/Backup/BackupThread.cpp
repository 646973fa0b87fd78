/*
 * Gathers row ids, sizes and the sample list first, then writes the header, categories, settings,
 * calibration data and samples through one output stream into a temporary file, which replaces the
 * target at the very end. The counts in the header come from that first pass, so the later phases
 * have to deliver what was counted or fail the run. The sections follow in the order the header
 * lists them. Failures return through `showError`, a cancel returns without an alert, and the
 * base's `finish` picks the end state from the flags.
 */
#include "common/Backup/BackupThread.h"

#include "common/Backup/BackupDevice.h"
#include "common/Backup/BackupFile.h"
#include "common/Backup/ExportReadAhead.h"
#include "common/Exchange/ExchangeFile.h"

#include "File/FileSystemBase.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"

#include <filesystem>
#include <limits>

namespace Corvane::Common
{
BackupThread::BackupThread (BackupDevice& backupDevice, Host& pageHost)
    : BackupRestoreThreadBase ("Backup", backupDevice, pageHost)
{
}

BackupThread::~BackupThread()
{
    // Repeated here although the base destructor does the same: `work` is this class's override,
    // so the thread has to end before this part of the object is gone.
    cancelRequested = true;
    stopThread (-1);
}

void BackupThread::work()
{
    // Held until `work` returns by whichever path, so the instrument is let go before `finish`
    // posts the end state.
    const DeviceBusyScope busy (device, "Backing up");
    total = 0;
    count = 0;

    const auto numCategories = job.categories.size();
    std::vector<SoundLibraryBase::RowIdSet> ids (numCategories);
    std::uint64_t itemBytes = 0;

    for (std::size_t i = 0; i < numCategories && ! cancelRequested.load(); ++i)
    {
        std::uint64_t bytes = 0;

        if (! getItemIdsAndSize (job.categories[i], ids[i], bytes))
            return showError ("Unable to retrieve info for " + job.categories[i].name);

        itemBytes += bytes;
    }

    const auto productPath = "|" + job.productName;

    if (! device.hasObject (BackupFile::systemPreferencesPath) || ! device.hasObject (productPath))
        return showError ("Unable to retrieve system info");

    // The 2100 covers the parts without a measured size and matches the progress added for them
    // later: 1000 for each of the two objects and 100 for the calibration data.
    auto estimate = itemBytes + 2100;
    std::vector<FileSystemBase::FileNode> samples;
    auto* files = device.getFileSystem();

    if (job.includeUserSamples && files != nullptr)
    {
        const auto folder = BackupFile::getUserSampleBankPath (files->getRootPath());
        std::uint64_t sum = 0;
        // Stays null only while the list has no files; the sum is then 0, so the size check below
        // does not reach the pointer.
        const FileSystemBase::FileNode* largest = nullptr;

        if (! folder.empty() && files->getFileList (folder, samples, false))
        {
            std::erase_if (samples, [] (const auto& node) { return node.isFolder; });

            for (const auto& sample : samples)
            {
                if (largest == nullptr || sample.sizeBytes > largest->sizeBytes)
                    largest = &sample;

                // A sparse file may claim any size: the sum stops at the largest it can hold.
                sum = sample.sizeBytes > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                                          : sum + sample.sizeBytes;
            }
        }
        else
        {
            samples.clear();
        }

        // The largest file is named, since one far larger than the rest is what to look at.
        if (sum > BackupFile::largestUserSampleBank)
            return showError ("User Sample Bank is too large to back up: its largest file, '"
                              + juce::String (std::filesystem::path (largest->name).filename().string()) + "', holds "
                              + juce::String (largest->sizeBytes) + " bytes");

        estimate += sum;
    }

    // A cancel ends the category loop early with some id sets still empty, so the header must not
    // be built from them.
    if (cancelRequested.load())
        return;

    total = static_cast<std::int64_t> (estimate);
    count = 0;

    const juce::File target (job.file);
    const auto free = target.getParentDirectory().getBytesFreeOnVolume();

    // A folder that does not exist yet skips this check, as it is created just below.
    if (free >= 0 && static_cast<std::uint64_t> (free) < estimate && target.getParentDirectory().exists())
        return showError ("Backup file would be too large for this volume. Please select a different volume.");

    const auto writeError = "Error writing file at\n'" + job.file + "'";
    target.getParentDirectory().createDirectory();
    // Declared before `output`, so on an early return the stream is destroyed first and the
    // temporary file is deleted after it.
    juce::TemporaryFile temporary (target);
    CodedStreamOutput output;

    if (! output.openFile (temporary.getFile().getFullPathName().toStdString(), 0, true, true))
        return showError ("Failed to create backup file at\n'" + job.file + "'");

    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addPayloadInfo (fileInfo, ExchangeFile::extendedFileInfoPayloadType, 0, 0);

    for (std::size_t i = 0; i < numCategories; ++i)
        addPayloadInfo (fileInfo, job.categories[i].name.toStdString(), 0, static_cast<std::int32_t> (ids[i].size()));

    addPayloadInfo (fileInfo, BackupFile::systemPreferencesPayload, 0, 1);
    addPayloadInfo (fileInfo, BackupFile::productPayload, 0, 1);
    addPayloadInfo (fileInfo, BackupFile::calibrationPayload, 0, 1);
    // Without the sample bank the list is empty, so the header says 0 and no sample records
    // follow.
    addPayloadInfo (fileInfo, BackupFile::userSampleBankPayload, 0, static_cast<std::int32_t> (samples.size()));
    writeFileHeader (fileInfo, output);
    ExchangeFile::writeExtendedFileInfo ({ job.productName, job.productVersion }, output, ExchangeFile::backupType,
                                         job.notes);

    // Cancel or a failed write: the temporary file goes with its scope, the target stays.
    const auto stopped = [&]
    {
        // A failed write is reported even when a cancel came too; the end state is then still
        // canceled.
        if (output.hadError())
            showError (writeError);
        return cancelRequested.load() || output.hadError();
    };

    auto library = device.getSoundLibrary();

    for (std::size_t i = 0; i < numCategories; ++i)
    {
        if (stopped())
            return;

        host.setStatusTextAsync ("Backing Up " + job.categories[i].name);
        std::vector<ExportReadAhead::Group> groups;
        const auto& set = ids[i];

        for (std::size_t r = 0; r < set.getNumRanges(); ++r)
        {
            for (auto id = set.getRangeStart (r); id < set.getRangeEnd (r); ++id)
            {
                // Groups fill up across range borders, and the range end is exclusive: 23 ids make
                // groups of 10, 10 and 3.
                if (groups.empty() || groups.back().size() == 10)
                    groups.emplace_back();

                groups.back().push_back (id);
            }
        }

        // Declared after the output, so the exports under way end before the temporary file goes.
        ExportReadAhead exports (library, groups);

        for (const auto& group : groups)
        {
            // `stopped` is called here for its side effect, the write error alert; a plain cancel
            // shows none.
            if (cancelRequested.load() || output.hadError())
                return (void)stopped();

            std::vector<std::string> buffers;

            // A group answered with fewer or more sounds than ids fails the run, because the
            // header already states the count.
            if (! exports.next (buffers) || buffers.size() != group.size())
                return showError ("Error retrieving " + job.categories[i].name);

            for (const auto& buffer : buffers)
            {
                output.writeString (buffer);
                addProgress (static_cast<std::int64_t> (buffer.size()));
            }
        }

        pause (250);
    }

    if (stopped())
        return;

    host.setStatusTextAsync ("Backing Up Global Settings");

    for (const auto& path : { std::string (BackupFile::systemPreferencesPath), productPath })
    {
        std::string bytes;

        if (! device.readObject (path, bytes))
            return showError ("Unable to retrieve system info");

        output.writeString (bytes);
        addProgress (1000);
    }

    pause (250);

    if (stopped())
        return;

    host.setStatusTextAsync ("Backing Up Calibration Data");
    std::string calibration;

    if (! device.getCalibrationData (calibration))
        return showError ("Error retrieving Calibration Data");

    output.writeString (calibration);

    if (stopped())
        return;

    addProgress (100);

    if (job.includeUserSamples)
    {
        host.setStatusTextAsync ("Backing Up User Sample Bank");

        for (const auto& sample : samples)
        {
            output.writeString (sample.name);
            const auto size = static_cast<std::uint32_t> (sample.sizeBytes);
            // Least significant byte first: a size of 70000 (0x11170) is written as the hex bytes
            // 70 11 01 00.
            const std::uint8_t length[4] = { static_cast<std::uint8_t> (size), static_cast<std::uint8_t> (size >> 8),
                                             static_cast<std::uint8_t> (size >> 16),
                                             static_cast<std::uint8_t> (size >> 24) };
            output.writeRawBytes (length, 4);

            // Exactly the listed count goes into the record, or the backup fails.
            for (std::uint64_t offset = 0; offset < sample.sizeBytes;)
            {
                if (cancelRequested.load())
                    return;

                // The last chunk is whatever remains: a file of two and a half chunks takes three
                // reads. An empty file skips the loop and is stored as its name and a length of 0.
                const auto chunk = std::min (BackupFile::transferChunkBytes, sample.sizeBytes - offset);
                std::string bytes;

                // A short read counts as a failure, since the length is already written. If a
                // write failed before it, that error is the one reported.
                if (files == nullptr || ! files->readFile (sample.name, offset, chunk, bytes) || bytes.size() != chunk)
                    return output.hadError() ? showError (writeError) : showError ("Error retrieving User Sample Bank");

                output.writeRawBytes (bytes.data(), static_cast<int> (bytes.size()));
                offset += chunk;
                addProgress (static_cast<std::int64_t> (chunk));
            }

            if (stopped())
                return;
        }
    }

    // The target is replaced only after a successful close, since buffered data may fail to reach
    // the disk as late as that; otherwise the earlier file stays.
    if (! output.close() || ! temporary.overwriteTargetFileWithTemporary())
        return showError (writeError);

    pause (250);
}
} // namespace Corvane::Common
