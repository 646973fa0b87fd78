/*
 * Runs the backup and the restore without a page, against a stored sound library, a fake device
 * and one recording host per thread. A job names the file and the selected items; run() prepares a
 * thread with it and returns when the work is finished, so the host's lists can be checked at
 * once. The restore tests first make a file with the backup, then use it as written or with
 * altered bytes. The final states seen here are 5 for success, 4 for failure and 3 for a cancel.
 */
#include "common/Backup/BackupDevice.h"
#include "common/Backup/BackupFile.h"
#include "common/Backup/BackupRecordReader.h"
#include "common/Backup/BackupThread.h"
#include "common/Backup/RestoreThread.h"
#include "common/Exchange/ExchangeFile.h"

#include "File/FileSystemBase.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"

#include "FakeBackupDevice.h"
#include "StoredSoundLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Corvane::Common::BackupRestoreThreadBase;
namespace BF = Corvane::Common::BackupFile;
using CorvaneEditorTest::FakeDevice;

/** The page as the threads see it; may cancel on a status text. */
class RecordingHost : public BackupRestoreThreadBase::Host
{
public:
    void setStatusTextAsync (const juce::String& text) override
    {
        statuses.add (text);
        // The cancel is requested from inside the status call, which places it at one exact step
        // of the work with no race. The pointer is null until run() sets it.
        if (text == cancelOn && thread != nullptr)
            thread->cancelRequested = true;
        // Calling an empty std::function throws, and most tests leave this one unset.
        if (onStatus)
            onStatus (text);
    }
    void setProgress (double value) override { progress = value; }
    // States are kept as a history, so a test can require that exactly one was reported, not just
    // that the last one fits.
    void setState (int state, bool) override { states.push_back (state); }
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        errors.add (title + ": " + message);
    }
    void setDeviceModified (bool modified) override { deviceModified = modified; }

    juce::StringArray statuses, errors;
    std::vector<int> states;
    double progress = 0;
    bool deviceModified = false;
    juce::String cancelOn;
    std::function<void (const juce::String&)> onStatus;
    BackupRestoreThreadBase* thread = nullptr;
};

class BackupRestoreThreadTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    BackupRestoreThreadTest()
    {
        device.objects = { { "|System Preferences", "preferences" }, { "|sonavex", "product" } };
        device.calibration = "calibration";
        backup.pauseScalePercent = 0;
        restore.pauseScalePercent = 0;
    }

    // The order matters: it fixes the order of the payloads and which selection flag belongs to
    // which category. The seven categories take flags 0 to 6 of the ten, and the remaining three
    // are for items that are not sounds, with the sample bank at 9.
    static std::vector<BackupRestoreThreadBase::Category> categories()
    {
        return { { "Performances", { SD::DATA_TYPE_PERFORMANCE } },
                 { "Programs", { SD::DATA_TYPE_PROGRAM } },
                 { "Wave Sequence Presets", { SD::DATA_TYPE_WAVE_SEQUENCER } },
                 { "Wave Sequence Lane Presets", { 13, 14, 15 } },
                 { "Effect Presets", { SD::DATA_TYPE_EFFECT } },
                 { "Scales", { SD::DATA_TYPE_SCALE } },
                 { "Set Lists", { SD::DATA_TYPE_SOUND_LIST } } };
    }

    // Adds one sound as a database record and a matching file, and returns its row id. The id has
    // to be fetched right after the write, since another insert would replace it. The folder is
    // created first because an ofstream does not create missing folders. Uuids are remembered in
    // the order of the calls, and some tests pick them by index.
    std::int64_t addTyped (const std::string& name, std::int32_t type, const std::string& typeName)
    {
        const auto info = makeInfo (name);
        Record record;
        record.set_data_type (static_cast<SD::DataType> (type));
        *record.mutable_info() = info;
        library.getDatabase()->writeRecord (record);
        const auto id = library.getDatabase()->getLastInsertRowId();
        const auto path = pathOf (info);
        std::filesystem::create_directories (std::filesystem::path (path).parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << soundBytes (info, name, typeName);
        uuids.push_back (info.uuid());
        return id;
    }

    // An empty selection stands for all ten items, so a job with nothing selected needs ten
    // explicit false values.
    BackupRestoreThreadBase::Job job (const std::string& file, std::vector<bool> selected = {})
    {
        BackupRestoreThreadBase::Job result;
        result.file = juce::String ((folder.path() / "backups" / file).string());
        result.categories = categories();
        result.selected = selected.empty() ? std::vector<bool> (10, true) : selected;
        result.notes = "my notes";
        result.productName = "sonavex";
        result.productVersion = "3.0";
        return result;
    }

    // The host learns its thread before the work starts, otherwise cancelOn would have nothing to
    // cancel. The job is taken by value, so a caller can run the same one again.
    void run (BackupRestoreThreadBase& thread, RecordingHost& host, BackupRestoreThreadBase::Job work)
    {
        host.thread = &thread;
        thread.prepare (std::move (work));
        thread.runNow();
    }

    // A file that cannot be opened gives an empty string, so comparisons against it are only
    // telling when the earlier bytes were read from an existing file.
    static std::string bytesOf (const juce::String& path)
    {
        std::ifstream in (path.toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), {} };
    }

    // The device and the hosts are declared before the threads built on them, so they are
    // constructed first and destroyed last.
    FakeDevice device { library };
    RecordingHost backupHost, restoreHost;
    Corvane::Common::BackupThread backup { device, backupHost };
    Corvane::Common::RestoreThread restore { device, restoreHost };
    std::vector<std::string> uuids;
};

TEST_F (BackupRestoreThreadTest, BackupHasTwelvePayloadsAndRestoresEverythingIntoAnEmptiedInstrument)
{
    for (int i = 0; i < 23; ++i)
        addTyped ("Perf " + std::to_string (i), SD::DATA_TYPE_PERFORMANCE, "Performance");
    addTyped ("Prog", SD::DATA_TYPE_PROGRAM, "Program");
    addTyped ("List", SD::DATA_TYPE_SOUND_LIST, "SoundList");
    // An odd length cannot be a whole number of blocks whose size is a power of two, so a copy in
    // such blocks has to cope with a partial last one.
    const std::string sample (300001, 'w');
    device.files.files[FakeDevice::bankFolder() + "/a.wav"] = sample;
    device.files.files[FakeDevice::bankFolder() + "/empty.wav"] = "";

    const auto work = job ("full.qxbackup");
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 }) << backupHost.errors.joinIntoString ("\n");
    EXPECT_TRUE (backupHost.statuses.contains ("Backing Up User Sample Bank"));
    EXPECT_NEAR (backupHost.progress, 1.0, 0.2);
    EXPECT_EQ (device.busyTexts, (std::vector<std::string> { "Backing up", "-" }));

    Corvane::Common::ExchangeFile::HeaderInfo header;
    ASSERT_TRUE (Corvane::Common::ExchangeFile::readExtendedFileInfo (work.file.toStdString(), "sonavex", { "Backup" },
                                                                      10, 11, header));
    EXPECT_EQ (header.notes, "my notes");
    EXPECT_EQ (header.productVersion, "3.0");
    // One count per payload after the first: the seven categories with 23 performances, 1 program
    // and 1 set list, then one each for preferences, product and calibration, and 2 for the sample
    // files, the empty one included.
    EXPECT_EQ (header.payloadItemCounts, (std::vector<std::int32_t> { 23, 1, 0, 0, 0, 0, 1, 1, 1, 1, 2 }));
    Corvane::CodedStreamInput input;
    ASSERT_TRUE (input.openFile (work.file.toStdString(), 0));
    ZubiProtocolMessage::FileInfo fileInfo;
    ASSERT_TRUE (Corvane::readFileHeader (fileInfo, input));
    const char* types[] = { "ExtendedFileInfo",           "Performances",   "Programs",    "Wave Sequence Presets",
                            "Wave Sequence Lane Presets", "Effect Presets", "Scales",      "Set Lists",
                            "SystemPreferences",          "Product",        "Calibration", "UserSampleBank" };
    // One payload for the extended info, seven for the categories and four for preferences,
    // product, calibration and samples make twelve. This is an assertion because the loop below
    // indexes up to 11.
    ASSERT_EQ (fileInfo.payload_info_size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (fileInfo.payload_info (i).type(), types[i]);

    // An instrument that lost everything: the restore brings sounds, settings and samples back,
    // and a category empty in the backup is emptied on the instrument.
    ASSERT_TRUE (library.deleteAllSoundsForType (
        { SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_SOUND_LIST }));
    // Added after the backup was written, so the file knows nothing of it and the restore has to
    // remove it.
    const auto effect = addTyped ("Effect", SD::DATA_TYPE_EFFECT, "Effect");
    // The keys stay and only the values change, because a restore of the settings needs the
    // instrument to have these objects.
    device.objects = { { "|System Preferences", "x" }, { "|sonavex", "y" } };
    device.calibration.clear();
    device.files.files.clear();

    run (restore, restoreHost, work);
    ASSERT_EQ (restoreHost.states, std::vector<int> { 5 }) << restoreHost.errors.joinIntoString ("\n");
    // The last uuid is left out: it belongs to the effect added after the backup, which must be
    // gone.
    for (std::size_t i = 0; i + 1 < uuids.size(); ++i)
    {
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (uuids[i], uuid);
        Record record;
        EXPECT_TRUE (library.readRecord (uuid, record)) << i;
    }
    Record gone;
    EXPECT_FALSE (library.readRecord (effect, gone));
    EXPECT_EQ (device.objects["|System Preferences"], "preferences");
    EXPECT_EQ (device.objects["|sonavex"], "product");
    EXPECT_EQ (device.calibration, "calibration");
    EXPECT_EQ (device.files.files[FakeDevice::bankFolder() + "/a.wav"], sample);
    // The empty file was counted among the 2 samples of the backup, yet the restore does not
    // create it again.
    EXPECT_EQ (device.files.files.count (FakeDevice::bankFolder() + "/empty.wav"), 0u);
    // The bank is reset and installed once for the whole restore, not once per sample.
    EXPECT_EQ (device.resets, 1);
    EXPECT_EQ (device.installs, 1);
    EXPECT_TRUE (restoreHost.deviceModified);
}

TEST_F (BackupRestoreThreadTest, WithoutSamplesTheEntryIsEmptyAndARestoreOnlyResetsTheBank)
{
    addTyped ("Perf", SD::DATA_TYPE_PERFORMANCE, "Performance");
    device.files.files[FakeDevice::bankFolder() + "/a.wav"] = "abc";
    auto work = job ("nosamples.qxbackup");
    work.includeUserSamples = false;
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 });

    Corvane::Common::ExchangeFile::HeaderInfo header;
    ASSERT_TRUE (Corvane::Common::ExchangeFile::readExtendedFileInfo (work.file.toStdString(), "sonavex", { "Backup" },
                                                                      10, 11, header));
    // The last count is the sample bank's. It is 0 although the device holds a.wav, because the
    // job left the samples out.
    EXPECT_EQ (header.payloadItemCounts.back(), 0);

    // Only the sample bank selected: every record is passed over, the bank is emptied.
    std::vector<bool> onlySamples (10, false);
    onlySamples[9] = true;
    run (restore, restoreHost, job ("nosamples.qxbackup", onlySamples));
    ASSERT_EQ (restoreHost.states, std::vector<int> { 5 }) << restoreHost.errors.joinIntoString ("\n");
    EXPECT_TRUE (restoreHost.statuses.contains ("Resetting User Sample Bank"));
    EXPECT_EQ (device.resets, 1);
    // With no samples in the file nothing is installed, but the reset still empties the bank:
    // choosing this item removes the a.wav that was there.
    EXPECT_EQ (device.installs, 0);
    EXPECT_TRUE (device.files.files.empty());
}

TEST_F (BackupRestoreThreadTest, ACanceledOrFailedBackupLeavesTheEarlierFile)
{
    addTyped ("Perf", SD::DATA_TYPE_PERFORMANCE, "Performance");
    addTyped ("Prog", SD::DATA_TYPE_PROGRAM, "Program");
    const auto work = job ("keep.qxbackup");
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 });
    const auto earlier = bytesOf (work.file);

    // The host gathers states over several runs, so they are cleared to let the next comparison
    // see one run alone.
    backupHost.states.clear();
    // By this status the performances have had their turn, so the cancel falls in the middle of
    // the work and the target file must still keep its former bytes.
    backupHost.cancelOn = "Backing Up Programs";
    run (backup, backupHost, work);
    EXPECT_EQ (backupHost.states, std::vector<int> { 3 });
    EXPECT_EQ (bytesOf (work.file), earlier);

    // A missing settings buffer fails instead of writing a file short of a record.
    backupHost.states.clear();
    backupHost.cancelOn.clear();
    // This empties the value but leaves the key in the map, so the device still has the object,
    // only without content.
    device.objects["|sonavex"].clear();
    run (backup, backupHost, work);
    EXPECT_EQ (backupHost.states.back(), 4);
    EXPECT_EQ (backupHost.errors.joinIntoString ("\n"), "Backup Failed: Unable to retrieve system info");
    EXPECT_EQ (bytesOf (work.file), earlier);
    // Just the one backup file is left in the folder: neither the canceled nor the failed run
    // leaves a partial file beside it.
    EXPECT_EQ (juce::File (work.file).getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (BackupRestoreThreadTest, ItemRecordsFollowTheRowIdsAcrossGroupsAndAFailedGroupEndsTheBackup)
{
    std::vector<std::int64_t> ids;
    // Thirty-five sounds take several groups, so the order is checked across the borders between
    // groups too.
    for (int i = 0; i < 35; ++i)
        ids.push_back (addTyped ("Perf " + std::to_string (i), SD::DATA_TYPE_PERFORMANCE, "Performance"));
    ids.push_back (addTyped ("Prog", SD::DATA_TYPE_PROGRAM, "Program"));
    const auto work = job ("order.qxbackup");
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 }) << backupHost.errors.joinIntoString ("\n");

    Corvane::Common::BackupRecordReader reader;
    ZubiProtocolMessage::FileInfo fileInfo;
    ASSERT_TRUE (reader.open (work.file.toStdString()));
    ASSERT_TRUE (reader.readHeaders (fileInfo));
    for (const auto id : ids)
    {
        // Records are read one after another and carry no key here, so position alone ties a
        // record to its sound. Each is compared byte for byte with a direct export of the sound
        // whose row id is next.
        std::string stored, record;
        ASSERT_TRUE (library.exportToBuffer (id, stored, false));
        ASSERT_TRUE (reader.readRecord (record));
        EXPECT_EQ (record, stored) << id;
    }
    // The five categories without sounds between the programs and the settings add no record, so
    // the preferences follow the last program directly.
    std::string preferences;
    ASSERT_TRUE (reader.readRecord (preferences));
    EXPECT_EQ (preferences, "preferences");

    // A sound gone once its size was counted ends the backup at its group, the fourth; the
    // earlier file is kept.
    const auto earlier = bytesOf (work.file);
    Corvane::Uuid lost;
    Corvane::uuidFromBinaryString (uuids[32], lost);
    // The lambda refers to a local variable, so it may only be called while this test body runs.
    backupHost.onStatus = [&] (const juce::String& text)
    {
        if (text == "Backing Up Performances")
            std::filesystem::remove (library.getFilePathForUuid (lost));
    };
    backupHost.states.clear();
    run (backup, backupHost, work);
    EXPECT_EQ (backupHost.states.back(), 4);
    EXPECT_EQ (backupHost.errors.joinIntoString ("\n"), "Backup Failed: Error retrieving Performances");
    EXPECT_EQ (bytesOf (work.file), earlier);
    EXPECT_EQ (juce::File (work.file).getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (BackupRestoreThreadTest, TheSampleBankLimitIsFourBillionBytesAndARefusalNamesTheLargestFile)
{
    const auto big = FakeDevice::bankFolder() + "/big.wav";
    const auto sparse = FakeDevice::bankFolder() + "/sparse.wav";
    device.files.files[big] = "";
    device.files.files[sparse] = "";
    // Two files of 2^63 bytes sum to 2^64, which wraps to 0 in 64 bits. A plain sum would then
    // look like an empty bank and pass the limit.
    constexpr std::uint64_t half = std::uint64_t (1) << 63;
    const struct
    {
        // These are sizes the device reports in its listing; the files themselves stay empty. That
        // allows sizes no test could store.
        std::uint64_t bigSize, sparseSize;
        const char* error;
    } cases[] = {
        { 4000000000ull, 0, nullptr },
        { 4000000001ull, 0, "Backup Failed: User Sample Bank is too large to back up: its largest file, 'big.wav', holds 4000000001 bytes" },
        // One client's sparse file, and two whose sizes sum past what 64 bits hold.
        { 5, std::uint64_t (1) << 40, "Backup Failed: User Sample Bank is too large to back up: its largest file, 'sparse.wav', holds 1099511627776 bytes" },
        { half, half, "Backup Failed: User Sample Bank is too large to back up: its largest file, 'big.wav', holds 9223372036854775808 bytes" },
    };
    // The limit is inclusive: 4000000000 bytes pass and one more is refused. The largest file is
    // named wherever it is listed, as with sparse.wav and its 2^40 = 1099511627776 bytes, and of
    // two equal sizes big.wav is the one named.
    for (const auto& c : cases)
    {
        // Errors are cleared for each case because the host is shared; both listed sizes are
        // overwritten, so nothing carries over from the case before.
        backupHost.errors.clear();
        device.files.listedSize[big] = c.bigSize;
        device.files.listedSize[sparse] = c.sparseSize;
        run (backup, backupHost, job ("big.qxbackup"));
        // Within the limit the backup goes on to read the files, which these listed sizes only claim.
        if (c.error == nullptr)
            EXPECT_FALSE (backupHost.errors.joinIntoString ("\n").contains ("too large")) << backupHost.errors.joinIntoString ("\n");
        else
            EXPECT_EQ (backupHost.errors.joinIntoString ("\n").toStdString(), c.error) << c.bigSize;
    }
}

TEST_F (BackupRestoreThreadTest, CraftedFilesAreRefusedBeforeTheInstrumentChanges)
{
    addTyped ("Perf", SD::DATA_TYPE_PERFORMANCE, "Performance");
    // The sample's 1000 bytes end the backup file, which the arithmetic for the huge length below
    // relies on.
    device.files.files[FakeDevice::bankFolder() + "/a.wav"] = std::string (1000, 's');
    const auto work = job ("good.qxbackup");
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 });
    const auto good = bytesOf (work.file);

    // A sample path that climbs out of the folder.
    auto climbing = good;
    const auto at = climbing.find (FakeDevice::bankFolder() + "/a.wav");
    ASSERT_NE (at, std::string::npos);
    const std::string evil = "../x";
    // A stored name is preceded by its length in four bytes, lowest byte first, so the record
    // starts 4 bytes before the text that was found.
    const auto nameRecord = at - 4;
    // Length and name are replaced together, so the record stays well formed and only the path is
    // wrong: "../x" has 4 characters, hence the length bytes 4, 0, 0, 0. The explicit size of 4 is
    // needed because the literal contains zero bytes, at which a plain C string would end.
    climbing.replace (nameRecord, 4 + (FakeDevice::bankFolder() + "/a.wav").size(),
                      std::string ("\x04\x00\x00\x00", 4) + evil);

    std::vector<std::pair<std::string, std::string>> files { { "climbing", climbing } };
    // Cuts the good file at 0, 37, 74 and so on, each time below its full length, so that breaks
    // fall inside headers, lengths and contents alike.
    for (std::size_t length = 0; length < good.size(); length += 37)
        files.push_back ({ "cut at " + std::to_string (length), good.substr (0, length) });
    auto huge = good;
    // The sample's length sits in the 4 bytes before its 1000 bytes of content. Setting them all
    // to 0xff claims 4294967295 bytes, far more than the file has left.
    huge.replace (good.size() - 1000 - 4, 4, std::string ("\xff\xff\xff\xff", 4));
    files.push_back ({ "sample length past the end", huge });

    const auto path = (folder.path() / "backups" / "crafted.qxbackup").string();
    for (const auto& [what, bytes] : files)
    {
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
        // Assigned in place because the restore thread was built on this very object. It also
        // drops the thread pointer, which run() sets again.
        restoreHost = {};
        device.resets = 0;
        device.files.writes.clear();
        run (restore, restoreHost, job ("crafted.qxbackup"));
        // Every damaged file must end in the same state with the same message, whichever part of
        // it is broken.
        EXPECT_EQ (restoreHost.states.back(), 4) << what;
        EXPECT_EQ (restoreHost.errors.joinIntoString ("\n"),
                   "Restore Failed: Failed to read backup file at 'crafted.qxbackup'")
            << what;
        // Neither a changed library, a bank reset nor a file write is allowed, so the damage must
        // be found before the first change, even when it lies in the last record.
        EXPECT_FALSE (restoreHost.deviceModified) << what;
        EXPECT_EQ (device.resets, 0) << what;
        EXPECT_TRUE (device.files.writes.empty()) << what;
    }
    // The function gives the last part of a stored path, as in the final case, or an empty string
    // for a refusal. A relative path is refused although its last part "x" would be a plain name,
    // and so are a path ending in a slash, the name ".." and a name with a backslash.
    EXPECT_TRUE (BF::getRestorableSampleName ("../x").empty());
    EXPECT_TRUE (BF::getRestorableSampleName ("/a/b/").empty());
    EXPECT_TRUE (BF::getRestorableSampleName ("/a/..").empty());
    EXPECT_TRUE (BF::getRestorableSampleName ("/a/b\\c").empty());
    EXPECT_EQ (BF::getRestorableSampleName ("/old/root/Sample/02-0000/s.wav"), "s.wav");
}

TEST_F (BackupRestoreThreadTest, ARestoreCanceledAfterChangesSaysSo)
{
    addTyped ("Perf", SD::DATA_TYPE_PERFORMANCE, "Performance");
    addTyped ("Prog", SD::DATA_TYPE_PROGRAM, "Program");
    const auto work = job ("cancel.qxbackup");
    run (backup, backupHost, work);
    ASSERT_EQ (backupHost.states, std::vector<int> { 5 });

    restoreHost.cancelOn = "Restoring Performances";
    run (restore, restoreHost, work);
    EXPECT_EQ (restoreHost.states, std::vector<int> { 3 });
    // The cancel came while the first category was being restored, so the device counts as
    // modified although the restore did not finish.
    EXPECT_TRUE (restoreHost.deviceModified);
    EXPECT_FALSE (restoreHost.statuses.contains ("Restoring Programs"));

    // Not enough room once the current sounds are credited: refused before anything changes.
    restoreHost = {};
    device.available = 0;
    // Sounds still in the library would count as room the restore frees. Deleting them brings that
    // credit to nothing, and with 0 bytes available even this small backup does not fit.
    ASSERT_TRUE (library.deleteAllSoundsForType ({ SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM }));
    std::vector<bool> soundsOnly (10, true);
    // Settings, calibration and samples are left out, so the refusal can only come from the space
    // the sounds need.
    soundsOnly[7] = soundsOnly[8] = soundsOnly[9] = false;
    run (restore, restoreHost, job ("cancel.qxbackup", soundsOnly));
    EXPECT_EQ (restoreHost.errors.joinIntoString ("\n"),
               "Restore Failed: Cannot restore this backup as it exceeds the available space");
    EXPECT_FALSE (restoreHost.deviceModified);
}
} // namespace
