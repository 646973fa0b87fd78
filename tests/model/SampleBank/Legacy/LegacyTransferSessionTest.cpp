/*
 * Plays scripted connections against a LegacyTransferSession and compares its replies, then looks
 * at what the session left in the TestHost, the bank manager and the files on disk. A script holds
 * command lines and raw payloads in the order the peer sends them, and each connection starts with
 * the version line. Within a connection the order is bank, allocation, images and PCM, then save
 * and quit. Session and host outlive a connection, so several tests call serve twice to see what
 * the next connection finds.
 */
#include "LegacyImages.h"
#include "LegacyTransferTestHost.h"

#include "File/FileSyncing.h"
#include "SampleBank/Legacy/LegacyBankMetadataFile.h"
#include "SampleBank/Legacy/LegacyTransferSession.h"
#include "SampleBank/Legacy/MultiSampleRemapTable.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

using namespace Corvane;
using namespace LegacyTest;

namespace
{
template <std::size_t N>
std::string bytesOf (const Image<N>& image)
{
    // The length is passed because images contain zero bytes, at which a plain C string would end.
    return std::string (reinterpret_cast<const char*> (image.data()), N);
}

// The script is taken by value, so each call is a connection with its own replies, while the
// session keeps its state from one call to the next.
std::vector<std::string> serve (LegacyTransferSession& session, Script script)
{
    session.run (script);
    return script.replies;
}

const std::string hello = "VERS 102\r\n";
// 32769 is 0x8001, the number that the UUIDs and file paths below are made from.
const std::string open = "BANK 32769 1\r\n";
// Two samples, three key zones (two ordinary, one drum), two multisamples and one drum.
const std::string allocate = "ALOC 0 172 44 56 28\r\n";

// A file that cannot be opened gives an empty string, so callers check the size before they index
// into it.
std::string fileBytes (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), {} };
}
} // namespace

TEST (LegacyTransferSession, AnswersEachRefusalAndEndsTheSession)
{
    // A refusal must be the last reply, with those of the accepted lines before it. A wrong order
    // gets 510 and an unknown word or a wrong count of arguments gets 506. An argument that is not
    // a number gets 500, though "1,0,2" is read as 102.
    struct Case
    {
        std::vector<std::string> lines;
        std::vector<std::string> replies;
    };
    // 600 characters with no line end: a command line has a limit, and passing it gets an error
    // rather than more reading.
    const std::string big (600, 'A');
    // Records take 86 bytes for a sample, 22 for a key zone and 28 for a multisample or drum. In
    // the 172-byte sample section, 172 bytes at offset 86 would be fine for alignment but not for
    // size; "172 86" ends at 258 and gets 513. Offset 172 is already the end and gets 502, and 43
    // lies inside but splits a record, so 504. 2147483554 is 86 times 24970739, so it passes the
    // multiple check and fails on size alone, while 2147483648 does not fit a signed 32-bit
    // number.
    const Case cases[] = {
        { { "vers 102\r\n" }, { "509 Need version confirmation" } },
        { { "VERS 102 7\r\n" }, { "506 Unknown command" } },
        { { "VERS 101\r\n" }, { "508 Incorrect protocol version" } },
        { { "VERS 1,0,2\r\n", "QUIT\r\n" }, { "200 OK", "225 Quit complete" } },
        { { "  \r\n" }, { "506 Unknown command" } },
        { { hello, "SAVE" }, { "200 OK", "500 Error" } },
        { { hello, "SAVE\r\n" }, { "200 OK", "510 Commands Out Of Order" } },
        { { hello, "FROB 1\r\n" }, { "200 OK", "506 Unknown command" } },
        { { hello, "WSMPX 1 2\r\n" }, { "200 OK", "506 Unknown command" } },
        { { hello, "WSMP 86\r\n" }, { "200 OK", "506 Unknown command" } },
        { { hello, "BANK x 1\r\n" }, { "200 OK", "500 Error" } },
        { { hello, "BANK 32768 0\r\n" }, { "200 OK", "511 RAM Bank not supported" } },
        { { hello, "NAME Early\r\n" }, { "200 OK", "510 Commands Out Of Order" } },
        { { hello, open, "WSMP 86 0\r\n" }, { "200 OK", "200 OK", "510 Commands Out Of Order" } },
        { { hello, open, "ALOC 0 0 0 0 27\r\n" }, { "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, "ALOC 0 2147483648 0 0 0\r\n" }, { "200 OK", "200 OK", "500 Error" } },
        { { hello, open, "ALOC 0 2147483554 0 0 0\r\n" }, { "200 OK", "200 OK", "513 Data Size Too Large" } },
        { { hello, open, "ALOC 0 86 0 0 -28\r\n" }, { "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, allocate, "WSMP 0 0\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "WSMP 86 172\r\n" }, { "200 OK", "200 OK", "200 OK", "502 Offset into section too large" } },
        { { hello, open, allocate, "WSMP 258 0\r\n" }, { "200 OK", "200 OK", "200 OK", "513 Data Size Too Large" } },
        { { hello, open, allocate, "WSMP 172 86\r\n" }, { "200 OK", "200 OK", "200 OK", "513 Data Size Too Large" } },
        { { hello, open, allocate, "WSMP 86 43\r\n" }, { "200 OK", "200 OK", "200 OK", "504 Offset not integral multiple of data type" } },
        { { hello, open, allocate, "WSMP 86 -86\r\n" }, { "200 OK", "200 OK", "200 OK", "502 Offset into section too large" } },
        { { hello, open, allocate, "WREL 23 0\r\n" }, { "200 OK", "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, allocate, "WDRM 56 0\r\n" }, { "200 OK", "200 OK", "200 OK", "513 Data Size Too Large" } },
        { { hello, open, allocate, "SLMS 3\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "SLMS -1\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "WPCM 3 0 0 2 3\r\n" }, { "200 OK", "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, allocate, "WPCM 4 0 0 0 4\r\n" }, { "200 OK", "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, allocate, "WPCM 4 0 0 -2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "503 Size not integral multiple of data type" } },
        { { hello, open, allocate, "WPCM 0 0 0 2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "WPCM 4 0 -2 2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "WPCM 4 0 70000 2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "500 Error" } },
        { { hello, open, allocate, "WPCM 4 2147483646 0 2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "501 Image too large" } },
        { { hello, open, allocate, "WPCM -4 0 0 2 4\r\n" }, { "200 OK", "200 OK", "200 OK", "501 Image too large" } },
        { { hello, open, allocate, "WMLT 56 0\r\n", std::string (28, '\0') },
          { "200 OK", "200 OK", "200 OK", "200 OK", "540 Timeout - expected input not received - closing" } },
        { { hello, big }, { "200 OK", "500 Error" } },
    };
    for (const auto& c : cases)
    {
        // A new host and session for each case, since a bank kept from the case before would turn
        // the out-of-order refusals into successes.
        TestHost host;
        LegacyTransferSession session (host);
        Script script;
        for (const auto& line : c.lines)
            script.inputs.push_back (line);
        EXPECT_EQ (serve (session, script), c.replies) << c.lines.back();
    }
}

TEST (LegacyTransferSession, TakesNamesFromTheRestOfTheLine)
{
    TestHost host;
    LegacyTransferSession session (host);
    // Spaces before and after the name are dropped, those inside it are kept as sent.
    EXPECT_EQ (serve (session, { hello, open, "NAME   Two  Words  \r\n" }), (std::vector<std::string> { "200 OK", "200 OK", "200 OK" }));
    EXPECT_EQ (session.getBankName(), "Two  Words");
    EXPECT_STREQ (session.getBank()->getName(), "Two  Words");
    // No BANK line is needed here because the session still holds the bank of the first
    // connection; on a new session NAME is refused with 510. A bare NAME clears the name.
    EXPECT_EQ (serve (session, { hello, "NAME\r\n" }), (std::vector<std::string> { "200 OK", "200 OK" }));
    EXPECT_EQ (session.getBankName(), "");
}

TEST (LegacyTransferSession, ReceivesABankSavesItAndInstallsIt)
{
    TestHost host;
    LegacyTransferSession session (host);

    // Each multisample has one key zone, and zone n plays sample n, so a mix-up of indices shows
    // in the installed bank.
    const std::string multiSamples = bytesOf (multiSampleImage (0, 1, "Bass")) + bytesOf (multiSampleImage (1, 1, "Piano-L"));
    const std::string zones = bytesOf (keyZoneImage (0, 127)) + bytesOf (keyZoneImage (1, 127));
    auto first = sampleImage (48000, 8);
    auto second = sampleImage (48000, 8);
    // The first sample's 8 frames of two bytes fill bytes 0 to 15, so the second starts at byte 16
    // and the two together use all 32 bytes of PCM.
    second.u32 (60, 16);
    const std::string samples = bytesOf (first) + bytesOf (second);
    std::string pcm;
    for (int i = 0; i < 32; ++i)
        pcm += char (i);

    // The older instrument's metadata of this bank is version 2: no remap table, the save still succeeds.
    const auto legacyPath = LegacyBankMetadataFile::pathFor (host.getInternalPath(), 32769);
    // An output stream creates no folders, so the parent has to exist before the file is written.
    std::filesystem::create_directories (std::filesystem::path (legacyPath).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the session runs.
    std::ofstream (legacyPath, std::ios::binary) << std::string ("QUELPMTD\x02") + std::string (45, '\0');

    // A command with a payload is answered twice: "200 OK" when the line is accepted, then a code
    // of its own once the payload has been stored.
    const std::vector<std::string> expected = {
        "200 OK", "200 OK", "200 OK", "200 OK",
        "200 OK", "204 CMultisample image update complete",
        "200 OK", "203 CSample keyZone image update complete",
        "200 OK", "202 CSample image update complete",
        "200 OK", "205 CDrum sample image update complete",
        "200 OK", "201 PCM image update complete",
        "200 OK", "201 PCM image update complete",
        "200 OK", "221 All images saved", "225 Quit complete", "220 Session complete",
    };
    // The sizes are whole records: 56 is two multisamples, 44 two zones, 172 two samples and 28
    // one drum. The PCM comes in two blocks, 20 bytes at offset 0 and 12 at offset 20, and both
    // lines state the full 32 bytes.
    const auto replies = serve (session, { hello, open, "NAME My Bank\r\n", allocate,
                                           "WMLT 56 0\r\n", multiSamples, "WREL 44 0\r\n", zones, "WSMP 172 0\r\n", samples,
                                           "WDRM 28 0\r\n", bytesOf (drumImage (1, "Kick")),
                                           "WPCM 20 0 0 2 32\r\n", pcm.substr (0, 20), "WPCM 12 20 0 2 32\r\n", pcm.substr (20),
                                           "SLMS 1\r\n", "SAVE\r\n", "QUIT\r\n", "DONE\r\n" });
    // The later checks rely on a complete transfer, so a difference in the replies stops the test
    // here.
    ASSERT_EQ (replies, expected);

    // Rows: one per multisample, the drum's included, named and in the bank.
    ASSERT_EQ (host.rows.size(), 3u);
    EXPECT_EQ (host.rows[2].name, "Piano");
    EXPECT_EQ (host.rows[3].name, "Kick");
    EXPECT_EQ (host.rows[3].bankName, "My Bank");
    // Rows count from 1 but the index in the UUID counts from 0, so row 2 has index 1. "SLMS 1"
    // uses the same index and selects the same multisample.
    EXPECT_EQ (host.rows[2].uuid, ReservedUuid (0, ReservedUuid::multiSample, 0x8001, 1).toUuid());
    EXPECT_EQ (host.selected, ReservedUuid (0, ReservedUuid::multiSample, 0x8001, 1).toUuid());
    // The order matters as well: the rows of one image are announced together, the drum's row on
    // its own, and the collection is added only after them.
    EXPECT_EQ (host.events, (std::vector<std::string> { "remove collection", "added 1 2", "added 3", "add collection", "detach" }));

    // Files: scrambled PCM, a precache file and a metadata file that passes verification.
    const auto bankUuid = ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    const auto folder = getReservedUuidFolder (host.owner.getCollectionsPath(), bankUuid);
    const auto stored = fileBytes (MonolithicPcmFile::getPath (folder, 0, 0x8001, 0));
    // Makes sure the 64 bytes ahead of the data and all 32 PCM bytes are there before they are
    // indexed.
    ASSERT_GE (stored.size(), 64u + 32u);
    // Each 16-bit word is combined by XOR with the scramble word, low byte first: PCM byte 0 meets
    // the low byte and byte 1 the high byte.
    for (std::size_t i = 0; i < 32; i += 2)
    {
        EXPECT_EQ (std::uint8_t (stored[64 + i]), std::uint8_t (pcm[i] ^ (pcmScrambleWord & 0xFF))) << i;
        EXPECT_EQ (std::uint8_t (stored[65 + i]), std::uint8_t (pcm[i + 1] ^ (pcmScrambleWord >> 8))) << i;
    }
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (MonolithicPcmFile::getPath (folder, 0, 0x8001, 0)), 32);
    EXPECT_TRUE (std::filesystem::exists (MonolithicPcmFile::getPath (folder, 0, 0x8001, -2)));
    const auto metadata = SampleBankMetadata::load (host.getFilePathForUuid (bankUuid), true);
    ASSERT_TRUE (metadata.isValid());
    EXPECT_FALSE (std::filesystem::exists (MultiSampleRemapTable::pathFor (host.getFilePathForUuid (bankUuid))));

    // After QUIT the manager holds the saved bank, read back from its files.
    auto* installed = host.owner.manager.findSampleBank (bankUuid);
    ASSERT_NE (installed, nullptr);
    // The cast proves that the manager's entry is the flat kind read from the saved metadata.
    EXPECT_NE (dynamic_cast<SampleBankFlat*> (installed), nullptr);
    EXPECT_STREQ (installed->getName(), "My Bank");
    // The drum counts as a multisample after the two ordinary ones, so it is found at index 2 with
    // a key zone of its own.
    ASSERT_EQ (installed->getNumMultiSamples(), 3);
    EXPECT_EQ (installed->getMultiSample (1)->getName(), "Piano");
    EXPECT_EQ (installed->getMultiSample (2)->getKeyZone (0)->getTopKey(), 127);
    EXPECT_EQ (installed->getSample (1)->getDataSource()->getDataStart(), 16u);
}

TEST (LegacyTransferSession, ABanksFilesAreSyncedBeforeTheyAreAnsweredAndAFailedSyncIsAnError)
{
    const std::string multiSample = bytesOf (multiSampleImage (0, 1, "Bass"));
    const auto bankUuid = ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    // Which sync fails, and the answer that must say so.
    const struct
    {
        const char* failing;
        const char* answer;
    } cases[] = {
        { nullptr, "221 All images saved" },
        { "pcm", "512 File Write Error" },
        { "precache", "521 Error in image save" },
        { "metadata", "521 Error in image save" },
    };
    for (const auto& [failing, answer] : cases)
    {
        SCOPED_TRACE (failing != nullptr ? failing : "none");
        TestHost host;
        LegacyTransferSession session (host);
        const auto folder = std::filesystem::path (getReservedUuidFolder (host.owner.getCollectionsPath(), bankUuid));
        // The paths are worked out before the session runs, so that the observer can recognise
        // each file at its first sync.
        const std::map<std::string, std::filesystem::path> files = {
            { "pcm", MonolithicPcmFile::getPath (folder.string(), 0, 0x8001, 0) },
            { "precache", MonolithicPcmFile::getPath (folder.string(), 0, 0x8001, -2) },
            { "metadata", host.getFilePathForUuid (bankUuid) },
        };
        std::vector<std::filesystem::path> synced;
        // The observer sees each path before it is synced and decides the result: false makes that
        // sync count as failed.
        setFileSyncObserver ([&] (const std::string& path) {
            synced.emplace_back (path);
            // This has to come before the lookup, as a null pointer cannot be made into the map's
            // string key.
            if (failing == nullptr)
                return true;
            // The metadata is synced under its temporary name beside it.
            const auto& refused = files.at (failing);
            // Refuses the file itself or a neighbour in the same folder whose name starts with a
            // dot and the file's name. The rfind with position 0 is a test for that prefix.
            return ! (path == refused.string() || (std::filesystem::path (path).parent_path() == refused.parent_path()
                                                   && std::filesystem::path (path).filename().string().rfind ("." + refused.filename().string(), 0) == 0));
        });
        const auto replies = serve (session, { hello, open, "NAME Synced\r\n", allocate, "WMLT 28 0\r\n", multiSample,
                                               "WPCM 4 0 0 2 4\r\n", "abcd", "SAVE\r\n" });
        // The observer refers to local variables of this round, so it is removed before they go
        // out of scope.
        setFileSyncObserver ({});
        EXPECT_EQ (replies.back(), answer);
        if (failing != nullptr)
            continue;
        // Accepts the same two forms of name as the observer, since a file synced under its
        // temporary name has its data on disk before it is renamed.
        const auto syncedAny = [&] (const std::filesystem::path& file) {
            return std::any_of (synced.begin(), synced.end(), [&] (const auto& path) {
                return path == file || (path.parent_path() == file.parent_path() && path.filename().string().rfind ("." + file.filename().string(), 0) == 0);
            });
        };
        for (const auto& [name, path] : files)
        {
            EXPECT_TRUE (syncedAny (path)) << name << "'s data";
            // Syncing a file does not by itself keep its name: the entry lives in the folder,
            // which needs a sync of its own.
            EXPECT_TRUE (syncedAny (path.parent_path())) << name << "'s folder";
        }
        EXPECT_TRUE (syncedAny (folder.parent_path())) << "the folder above the bank's new folder";
    }
}

TEST (LegacyTransferSession, ANewBankOverAnUnsavedOneRemovesItsFilesAndRows)
{
    TestHost host;
    LegacyTransferSession session (host);
    const auto replies = serve (session, { hello, open, allocate, "WMLT 28 0\r\n", bytesOf (multiSampleImage (0, 1, "Bass")),
                                           "WPCM 4 0 0 2 4\r\n", "abcd" });
    ASSERT_EQ (replies.back(), "201 PCM image update complete");
    ASSERT_EQ (host.rows.size(), 1u);
    // The folder is noted now because getBank refers to the new bank once the next connection has
    // opened one.
    const auto folder = session.getBank()->getFolder();
    ASSERT_TRUE (std::filesystem::exists (folder));

    // The session state outlives the connection: the next one replaces the unsaved bank.
    EXPECT_EQ (serve (session, { hello, "BANK 32770 1\r\n" }), (std::vector<std::string> { "200 OK", "200 OK" }));
    EXPECT_TRUE (host.rows.empty());
    EXPECT_FALSE (std::filesystem::exists (folder));
    EXPECT_EQ (host.owner.manager.findSampleBank (ReservedUuid::forSampleBank (0, 0x8001).toUuid()), nullptr);
    EXPECT_NE (host.owner.manager.findSampleBank (ReservedUuid::forSampleBank (0, 0x8002).toUuid()), nullptr);
}

TEST (LegacyTransferSession, AFailedRecordRollsBackItsImage)
{
    TestHost host;
    LegacyTransferSession session (host);
    // The allocation below has 22 bytes of key zones, which is zone 0 alone. "Bass" uses zone 0
    // and is accepted, "Keys" asks for zone 1 and fails the whole image.
    const std::string images = bytesOf (multiSampleImage (0, 1, "Bass")) + bytesOf (multiSampleImage (1, 1, "Keys"));
    // The second record's key zones run past the section: the first record's row goes too.
    EXPECT_EQ (serve (session, { hello, open, "ALOC 0 0 22 56 0\r\n", "WMLT 56 0\r\n", images }).back(), "500 Error");
    EXPECT_TRUE (host.rows.empty());
    // Now the image is valid and the host refuses to store its row. The bank and allocation still
    // stand from the connection before, so WMLT can follow the version line directly.
    host.refuseRecords = true;
    EXPECT_EQ (serve (session, { hello, "WMLT 28 0\r\n", images.substr (0, 28) }).back(), "500 Error");
    EXPECT_TRUE (host.events.size() == 1u) << "no added notice after a failure";
}

TEST (LegacyTransferSession, ShrinkingTheMultiSampleSectionRemovesRows)
{
    TestHost host;
    LegacyTransferSession session (host);
    const std::string images = bytesOf (multiSampleImage (0, 1, "Bass")) + bytesOf (multiSampleImage (1, 1, "Keys"));
    // The second ALOC cuts the section from 56 bytes to 28, from two multisamples to one, in the
    // middle of the same connection.
    ASSERT_EQ (serve (session, { hello, open, "ALOC 0 0 44 56 0\r\n", "WMLT 56 0\r\n", images, "ALOC 0 0 22 28 0\r\n" }).back(), "200 OK");
    ASSERT_EQ (host.rows.size(), 1u);
    EXPECT_EQ (host.rows.begin()->second.name, "Bass");
    // The row that goes is the one past the new end; the first keeps its number and name.
    EXPECT_EQ (host.events.back(), "removed 2");
    EXPECT_EQ (session.getBank()->getNumMultiSamples(), 1);
}

TEST (LegacyTransferSession, HostilePeersGetAnErrorAndTheNextConnectionIsServed)
{
    TestHost host;
    LegacyTransferSession session (host);
    // An announced payload far beyond what arrives is received in pieces.
    EXPECT_EQ (serve (session, { hello, open, allocate, "WPCM 2147483647 0 0 1 0\r\n", std::string (3000, 'x') }).back(),
               "540 Timeout - expected input not received - closing");
    // The buffer stays within one piece even though the line announced 2147483647 bytes, so memory
    // use does not follow the peer's number.
    EXPECT_LE (session.getReceiveBufferCapacity(), std::size_t (LegacyTransferSession::payloadPiece));

    // The fixed seed gives the same 1000 rounds in each run, so a failure can be repeated. Using %
    // in place of a distribution keeps them the same across standard libraries too.
    std::mt19937 random (59);
    const char* words[] = { "VERS", "BANK", "NAME", "ALOC", "WPCM", "WSMP", "WREL", "WMLT", "WDRM", "SLMS", "SAVE", "QUIT", "DONE", "vers" };
    // The values sit at and beyond the ends of the signed 32-bit range, and the empty one puts two
    // spaces in a row or a space at the end of the line.
    const char* numbers[] = { "0", "1", "-1", "86", "102", "2147483647", "-2147483648", "4294967296", "1,0,2", "x", "" };
    for (int round = 0; round < 1000; ++round)
    {
        std::string line;
        // About a quarter of the rounds send 0 to 79 arbitrary bytes, often with no line end. The
        // rest send a known word with 0 to 5 arguments, which gets further into the commands.
        if (random() % 4 == 0)
        {
            const auto length = random() % 80;
            for (std::size_t i = 0; i < length; ++i)
                line += char (random() % 256);
        }
        else
        {
            line = words[random() % std::size (words)];
            for (auto n = random() % 6; n > 0; --n)
                line += std::string (" ") + numbers[random() % std::size (numbers)];
            line += "\r\n";
        }
        // Up to 199 bytes follow the line, to be taken as payload if the command expects one and
        // as another command line if not.
        Script script { hello, line, std::string (random() % 200, '\x01') };
        session.run (script);
        EXPECT_LE (session.getReceiveBufferCapacity(), std::size_t (LegacyTransferSession::payloadPiece));
        // The same session serves all rounds, so whatever a round left behind must not keep the
        // next peer from being greeted normally.
        EXPECT_EQ (serve (session, { hello }), (std::vector<std::string> { "200 OK" })) << line;
    }
}
