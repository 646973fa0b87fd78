#pragma once

namespace Corvane::TestInstrument
{
/** Set in the test instrument's environment to a number of microseconds, every sync of a stored
    file, a folder or the database's log takes that much longer: a slow disk on any machine. */
constexpr const char* syncDelayVariable = "ZUBI_TEST_INSTRUMENT_SYNC_DELAY_US";
/** Set in the test instrument's environment, the library's stored files and folders are never
    synced (the database's log still is): the figure of its writes without those syncs. */
constexpr const char* fileSyncsSkippedVariable = "ZUBI_TEST_INSTRUMENT_SKIP_FILE_SYNCS";

/** Set in the test instrument's environment to a path: while a file is there, every sync fails
    (of a stored file, a folder, the file system or the database's log), as on a disk whose
    flushes fail; while the file holds `logSyncsFailOnly`, only the syncs of the database's log
    fail, and while it holds `fileSyncsFailOnly`, only those of files, folders and the file
    system. With the delay set too, each sync takes its time first and then fails. */
constexpr const char* failingSyncsVariable = "ZUBI_TEST_INSTRUMENT_SYNCS_FAIL_WHILE";
/** Set in the test instrument's environment to the image file that a loop device without a
    cache of its own makes the block device of its data folder, together with
    `failingSyncsVariable`: a failing sync of the database's log also loses, in that image, what
    was written to the log since its last sync that worked, while the page cache keeps it, as a
    disk does whose write-back failed; a later sync does not write it again. */
constexpr const char* lostLogWritesImageVariable = "ZUBI_TEST_INSTRUMENT_LOST_LOG_WRITES_IMAGE";

/** The text of the flag file that fails the log's syncs alone. */
constexpr const char* logSyncsFailOnly = "log";
/** The text of the flag file that fails every sync but the log's. */
constexpr const char* fileSyncsFailOnly = "files";

/** The line the test instrument prints before "ready" when it delays its syncs. */
constexpr const char* syncDelayNotice = "every sync is delayed by";
/** The line the test instrument prints before "ready" when it skips its file syncs. */
constexpr const char* fileSyncsSkippedNotice = "stored files and folders are not synced";

/** The line the test instrument prints before "ready" when its syncs can be made to fail. */
constexpr const char* failingSyncsNotice = "syncs fail while there is a file at";

/** Applies what the variables ask for; benchmarks and tests of failing disks set them. */
void applyDiskSyncHooks();
} // namespace Corvane::TestInstrument
