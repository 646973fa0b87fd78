/*
 * Runs the instrument as a process of its own and speaks its legacy transfer protocol to it: text
 * commands answered by numbered replies, with raw image bytes sent after the commands that
 * announce them. What a transfer left behind is then checked from outside, through the RPC
 * connection, in the files under the data folder, or by the exit status. The tests share the
 * fixture's process and data folder, and some stop or kill the program and start it again to see
 * what survives. One legacy session is served at a time, so a client has to finish or disconnect
 * before the next gets an answer.
 */
#include "../model/SampleBank/SampleBankTestOwner.h"
#include "FreePort.h"
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"
#include "WaitFor.h"

#include "API/Message/ServerMessages.pb.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankMetadata.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "Utility/ReservedUuid.h"

#include <csignal>
#include <fstream>
#include <future>

#include <unistd.h>

using namespace Corvane;
using CorvaneServerTest::InstrumentConnection;

namespace
{
using CorvaneTest::legacyMultiSample;
using LegacyClient = CorvaneTest::LegacyTransferClient;

class InstrumentProgramLegacyTransfer : public CorvaneServerTest::RunningInstrument
{
protected:
    // The port is taken from what the program printed, so it is known only once that output is
    // there. The tests assert that it is above 0 before they connect.
    int legacyPort() { return LegacyClient::portFromOutput (instrument->getOutput()); }
};
} // namespace

TEST_F (InstrumentProgramLegacyTransfer, AScriptedClientSendsABankThatIsSavedAndLoaded)
{
    // QUIT does not end the session here: the first client still holds it until DONE, which is
    // what the second client's wait below shows.
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    LegacyClient client (port);
    CorvaneTest::sendLegacyTestBank (client, "Wire Bank");
    EXPECT_EQ (client.command ("SLMS 1"), "200 OK");
    EXPECT_EQ (client.command ("SAVE"), "221 All images saved");
    EXPECT_EQ (client.command ("QUIT"), "225 Quit complete");

    // A second client waits until the first session ends.
    LegacyClient second (port);
    // command blocks until a reply comes, so it runs on its own thread while this one still has to
    // send the DONE that releases it.
    auto secondReply = std::async (std::launch::async, [&second] { return second.command ("VERS 102"); });
    // No reply within 300 ms shows that the second client is held back. Sending DONE before this
    // check would let the reply through and prove nothing.
    EXPECT_EQ (secondReply.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout);
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");
    EXPECT_EQ (secondReply.get(), "200 OK");
    EXPECT_EQ (second.command ("DONE"), "220 Session complete");

    // The bank's uuid is derived from its number, so the test can work out the folder and file
    // names without asking the program. 0x8001 is 32769, the number in the BANK commands of the
    // tests below.
    const auto bankUuid = ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    const auto folder = getReservedUuidFolder ((dataFolder() / "Internal" / "Collections").string(), bankUuid);
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (MonolithicPcmFile::getPath (folder, 0, 0x8001, 0)), 4000);
    EXPECT_TRUE (std::filesystem::exists (MonolithicPcmFile::getPath (folder, 0, 0x8001, -2)));
    EXPECT_TRUE (SampleBankMetadata::load (folder + "/" + bankUuid.toString(), true).isValid()) << folder;

    // Each multisample has its record, read by another client.
    auto reader = connect ("reader");
    for (const auto& [index, name] : { std::pair { 1, "Piano" }, std::pair { 2, "Kick" } })
    {
        const auto uuid = ReservedUuid (0, ReservedUuid::multiSample, 0x8001, std::uint32_t (index)).toUuid();
        ZubiProtocolMessage::ReadRecordRequest request;
        // The request carries the uuid as its raw bytes, not as the text form used for file names.
        request.set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));
        ZubiProtocolMessage::ReadRecordResponse response;
        reader->sounds().ReadRecord (request, &response, CorvaneServerTest::InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK) << name;
        EXPECT_EQ (response.record().info().name(), name);
        EXPECT_EQ (response.record().info().author(), "Zubi");
        EXPECT_EQ (response.record().info().collection_name(), "Wire Bank");
        EXPECT_EQ (response.record().data_type(), ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE);
    }

    // The saved bank is a sample collection, also after a restart on the same folder.
    const auto listsTheBank = [&] (InstrumentConnection& browser)
    {
        ZubiProtocolMessage::GetAllSampleCollectionInfoResponse all;
        browser.sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
        EXPECT_EQ (all.result(), ZubiProtocolMessage::RESULT_OK);
        for (const auto& info : all.collection_info())
            if (info.uuid() == std::string (bankUuid.getBytes().begin(), bankUuid.getBytes().end()))
                return info.name() == "Wire Bank";
        return false;
    };
    EXPECT_TRUE (listsTheBank (*reader));
    // The connection belongs to the process that is about to end, so it is dropped before the
    // stop. The check after the restart opens a new one, which lives until the end of that
    // expression.
    reader.reset();
    stop();
    start();
    EXPECT_TRUE (listsTheBank (*connect ("after restart")));
}

TEST_F (InstrumentProgramLegacyTransfer, HostilePeersGetTheirErrorAndTheNextConnectionIsServed)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    // Each case holds the lines to send and the reply expected to the last of them. WSMP comes
    // with no ALOC before it, 70000 is above the 16-bit limit of 65535, and 2147483648 is one more
    // than a signed 32-bit integer holds. The WPCM case answered with 503 has 0 where the wide
    // bank test sends 2.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        { { "VERS 102", "BANK 32769 1", "ALOC 0 172 44 56 28" }, "" },
        { { "VERS 102", "WPCM 4 0 0 0 4" }, "503 Size not integral multiple of data type" },
        { { "VERS 102", "WSMP 172 86" }, "513 Data Size Too Large" },
        { { "VERS 102", "WPCM 4 0 -2 2 4" }, "500 Error" },
        { { "VERS 102", "WPCM 4 0 70000 2 4" }, "500 Error" },
        { { "VERS 102", "ALOC 0 2147483648 0 0 0" }, "500 Error" },
        { { "VERS 102", "FROB" }, "506 Unknown command" },
    };
    for (const auto& [lines, last] : cases)
    {
        // The client lives for one round, so its connection closes before the next case connects.
        // Most cases leave without DONE, which makes the next round also a check that a dropped
        // session frees the port.
        LegacyClient client (port);
        std::string reply;
        // Only the last reply is kept. In the case without an expected reply, a DONE that is still
        // answered shows that the session survived the lines.
        for (const auto& line : lines)
            reply = client.command (line);
        if (! last.empty())
            EXPECT_EQ (reply, last) << lines.back();
        else
            EXPECT_EQ (client.command ("DONE"), "220 Session complete");
    }
    LegacyClient client (port);
    EXPECT_EQ (client.command ("VERS 102"), "200 OK");
}

TEST_F (InstrumentProgramLegacyTransfer, AKillBeforeSaveLeavesNoRowsOfTheUnsavedBankAfterARestart)
{
    // Counts how many of the multisample records 0 and 1 can be read. It opens its own connection
    // on each call, so it works both before the kill and after the restart, and no connection is
    // left over in between.
    const auto multiSampleRows = [this]
    {
        auto reader = connect ("reader");
        int found = 0;
        for (std::uint32_t index = 0; index < 2; ++index)
        {
            const auto uuid = ReservedUuid (0, ReservedUuid::multiSample, 0x8001, index).toUuid();
            ZubiProtocolMessage::ReadRecordRequest request;
            request.set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));
            ZubiProtocolMessage::ReadRecordResponse response;
            reader->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            found += response.result() == ZubiProtocolMessage::RESULT_OK ? 1 : 0;
        }
        return found;
    };

    {
        const int port = legacyPort();
        ASSERT_GT (port, 0) << instrument->getOutput();
        LegacyClient client (port);
        EXPECT_EQ (client.command ("VERS 102"), "200 OK");
        EXPECT_EQ (client.command ("BANK 32769 1"), "200 OK");
        EXPECT_EQ (client.command ("NAME Cut Bank"), "200 OK");
        // Room for two of each image: 172 is 2 x 86 bytes, 44 is 2 x 22 and 56 is 2 x 28. The WMLT
        // below announces the same 56 bytes.
        EXPECT_EQ (client.command ("ALOC 0 172 44 56 28"), "200 OK");
        EXPECT_EQ (client.command ("WMLT 56 0"), "200 OK");
        // Both images go out in one piece and get one reply, after the announced bytes have
        // arrived.
        client.send (legacyMultiSample (0, "Bass") + legacyMultiSample (1, "Piano"));
        EXPECT_EQ (client.reply(), "204 CMultisample image update complete");
        // Without this check the count of 0 at the end would also pass if the records had never
        // been written.
        ASSERT_EQ (multiSampleRows(), 2) << "the records are written as the images arrive";

        // SIGKILL cannot be caught, so the program has no chance to tidy up as it ends. The rows
        // can only be gone because the next start removed them.
        instrument->signal (SIGKILL);
        instrument->waitForExit (std::chrono::seconds (60));
        instrument.reset();
    }

    start();
    EXPECT_EQ (multiSampleRows(), 0) << "rows of a bank that was never saved name files that are missing";
}

TEST_F (InstrumentProgramLegacyTransfer, ImportsCannotReplaceTheFilesOfATransferredBank)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    {
        // The inner scope closes the transfer connection once the bank is saved.
        LegacyClient client (port);
        CorvaneTest::saveLegacyTestBank (client, "Kept Bank");
    }

    const auto bankUuid = ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    const auto folder = getReservedUuidFolder ((dataFolder() / "Internal" / "Collections").string(), bankUuid);
    const auto metadataFile = folder + "/" + bankUuid.toString();
    const auto pcmFile = MonolithicPcmFile::getPath (folder, 0, 0x8001, 0);
    // A file that cannot be opened gives an empty string. That is why both snapshots are asserted
    // to be non-empty: two missing files would otherwise compare as equal.
    const auto bytesOf = [] (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (file), {});
    };
    const auto metadataBefore = bytesOf (metadataFile), pcmBefore = bytesOf (pcmFile);
    ASSERT_FALSE (metadataBefore.empty());
    ASSERT_FALSE (pcmBefore.empty());

    auto client = connect ("importer");
    const auto pcmUuid = ReservedUuid (0, ReservedUuid::pcmFile, 0x8001, 0).toUuid();
    // Tries the bank's uuid and the uuid of its PCM file 0, the latter under two type names. The
    // payload is the same small sound list throughout; only the uuid and the type name change.
    for (const auto& [uuid, typeName] : { std::pair (bankUuid, "SoundList"), std::pair (pcmUuid, "SoundList"), std::pair (pcmUuid, "PCM") })
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Intruder");
        info.set_uuid (uuidToBinaryString (uuid));
        ZubiProtocolMessage::ImportFromBufferRequest request;
        ZubiProtocolMessage::SoundList list;
        list.set_name ("Intruder");
        ASSERT_TRUE (writeMessageToBuffer (*request.add_buffer(), list, typeName, 0, &info));
        ZubiProtocolMessage::ImportFromBufferResponse response;
        client->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_FILE_IO_ERROR) << uuid.toString() << " " << typeName;
    }
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE (bytesOf (metadataFile) == metadataBefore) << "the bank's metadata file is as the transfer wrote it";
    EXPECT_TRUE (bytesOf (pcmFile) == pcmBefore) << "the bank's PCM file is as the transfer wrote it";
}

TEST_F (InstrumentProgramLegacyTransfer, ASecondProgramOnTheSameLegacyPortExitsWithStatus3AndSaysWhy)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    // The second program gets its own RPC port and data folder, so the legacy port is the one
    // thing the two compete for.
    const auto rpcPort = CorvaneTest::freeLoopbackPortPair();
    ASSERT_NE (rpcPort, 0);
    CorvaneTest::InstrumentProcess second ({ "--port", std::to_string (rpcPort), "--data-dir", (data.path() / "Second").string(), "--legacy-port",
                                             std::to_string (port) });
    // The exit status and the message are both checked, since the status alone would not show
    // which port was taken.
    EXPECT_EQ (second.waitForExit (CorvaneTest::eventDeadline), 3) << second.getOutput();
    EXPECT_NE (second.getOutput().find ("cannot listen on the legacy sample-transfer port " + std::to_string (port)), std::string::npos)
        << second.getOutput();

    // The first program keeps its clients.
    LegacyClient client (port);
    EXPECT_EQ (client.command ("VERS 102"), "200 OK");
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");
}

TEST_F (InstrumentProgramLegacyTransfer, SigtermEndsTheProgramWithinTwoSecondsWhileALegacyClientHoldsTheSession)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    LegacyClient holder (port);
    EXPECT_EQ (holder.command ("VERS 102"), "200 OK");
    LegacyClient waiting (port);
    // Uses send, not command: the holder has the session, so waiting for a reply here would block
    // the test. send passes bytes as they are, hence the line end written out.
    waiting.send ("VERS 102\r\n");

    instrument->signal (SIGTERM);
    // Expects status 0, an orderly exit and not death by the signal. The two seconds are
    // multiplied by the slowdown factor for sanitizer builds.
    EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (2 * CorvaneTest::InstrumentProcess::sanitizerSlowdown())), 0) << instrument->getOutput();
    instrument.reset();
}

TEST_F (InstrumentProgramLegacyTransfer, SamplesInHighPcmFilesOfAWideBankHaveTheirFramesAfterARestart)
{
    // 256 PCM files of 100 frames each, every file's bytes its own; samples 0, 1 and 2 play
    // files 0, 200 and 255 under multisamples "Low", "Mid" and "Top".
    constexpr int files = 256, frames = 100, bytes = frames * 2;
    const int fileOfSample[] = { 0, 200, 255 };
    // Byte i is file + 7 * i, cut to eight bits: file 200 starts 200, 207, 214 and reaches 256,
    // stored as 0, at byte 8. The first byte equals the file number, so no two of the 256 files
    // are alike and a read from the wrong file shows.
    const auto pcmOf = [] (int file)
    {
        std::string pcm (std::size_t (bytes), '\0');
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = char (file + int (i) * 7);
        return pcm;
    };
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    {
        LegacyClient client (port);
        EXPECT_EQ (client.command ("VERS 102"), "200 OK");
        EXPECT_EQ (client.command ("BANK 32769 1"), "200 OK");
        EXPECT_EQ (client.command ("NAME Wide Bank"), "200 OK");
        // Sizes for three of each image: 258 is 3 x 86, 66 is 3 x 22 and 84 is 3 x 28. They must
        // agree with the byte counts of the WSMP, WREL and WMLT commands below.
        EXPECT_EQ (client.command ("ALOC 0 258 66 84 0"), "200 OK");
        std::string multiSamples, keyZones, samples;
        const char* names[] = { "Low", "Mid", "Top" };
        for (std::uint16_t i = 0; i < 3; ++i)
        {
            multiSamples += legacyMultiSample (i, names[i]);
            keyZones += CorvaneTest::legacyKeyZone (i);
            // Fields are set by byte offset within the 86-byte image. Offset 20 takes the frame
            // count and offset 64 the PCM file number as 16 bits, so sample 1 gets 200 there.
            samples += CorvaneTest::LegacyImage<86>()
                           .u32 (0, 48000)
                           .u8 (6, 1)
                           .u8 (7, 2)
                           .u32 (20, frames)
                           .u16 (64, std::uint16_t (fileOfSample[i]))
                           .u16 (84, 0xFFFF)
                           .str();
        }
        // Each step is a command, its 200 OK, the raw images and then a closing reply. These are
        // assertions because after a failed step the replies would no longer match the commands.
        for (const auto& [command, images, done] : { std::tuple { "WMLT 84 0", multiSamples, "204 CMultisample image update complete" },
                                                     std::tuple { "WREL 66 0", keyZones, "203 CSample keyZone image update complete" },
                                                     std::tuple { "WSMP 258 0", samples, "202 CSample image update complete" } })
        {
            ASSERT_EQ (client.command (command), "200 OK");
            client.send (images);
            ASSERT_EQ (client.reply(), done) << command;
        }
        for (int file = 0; file < files; ++file)
        {
            const auto size = std::to_string (bytes);
            // One command per PCM file, with the size given twice and the file number in the
            // middle: file 255 is sent as "WPCM 200 0 255 2 200".
            ASSERT_EQ (client.command ("WPCM " + size + " 0 " + std::to_string (file) + " 2 " + size), "200 OK") << file;
            client.send (pcmOf (file));
            ASSERT_EQ (client.reply(), "201 PCM image update complete") << file;
        }
        EXPECT_EQ (client.command ("SAVE"), "221 All images saved");
        EXPECT_EQ (client.command ("QUIT"), "225 Quit complete");
        EXPECT_EQ (client.command ("DONE"), "220 Session complete");
    }

    stop();
    start();
    ASSERT_NE (instrument, nullptr);
    {
        // The restarted program kept the bank's rows: it found the bank whole on its storage.
        auto reader = connect ("after restart");
        // Index 2 is the last multisample, "Top", whose sample plays file 255.
        const auto top = ReservedUuid (0, ReservedUuid::multiSample, 0x8001, 2).toUuid();
        ZubiProtocolMessage::ReadRecordRequest request;
        request.set_uuid (std::string (top.getBytes().begin(), top.getBytes().end()));
        ZubiProtocolMessage::ReadRecordResponse response;
        reader->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK) << instrument->getOutput();
        EXPECT_EQ (response.record().info().name(), "Top");
    }

    // The bank as a start loads it from the same folder; each sample reads its own file's
    // frames where the engine streams them from, as the transfer stored them.
    SampleBankTest::TestOwner owner ((dataFolder() / "Internal" / "Collections").string());
    SampleBankManager banks (owner);
    banks.Initialize();
    auto* bank = banks.findSampleBank (ReservedUuid::forSampleBank (0, 0x8001).toUuid());
    ASSERT_NE (bank, nullptr) << "the bank did not load from " << owner.getCollectionsPath();
    ASSERT_EQ (bank->getNumSamples(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto* source = bank->getSample (i)->getDataSource();
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->getFileIndex(), fileOfSample[i]);
        EXPECT_EQ (source->getNumFrames(), std::uint32_t (frames));
        auto expected = pcmOf (fileOfSample[i]);
        // The transfer sends plain bytes but the file holds them XORed with a 16-bit word: the low
        // byte for even positions, the high byte for odd ones. In file 0, byte 1 is 7 and is
        // stored as 7 XOR the high byte. The expected data is scrambled the same way before
        // comparing.
        for (std::size_t b = 0; b < expected.size(); ++b)
            expected[b] = char (std::uint8_t (expected[b]) ^ std::uint8_t (b % 2 == 0 ? pcmScrambleWord & 0xFF : pcmScrambleWord >> 8));
        std::string read (expected.size(), '\0');
        // The position of frame 0 is the sum of the file's base offset, the header size and the
        // sample's own byte position. Widening the first term to 64 bits makes the whole sum
        // 64-bit.
        const auto offset = std::int64_t (source->getFileBaseOffset (source->getFileIndex())) + source->getHeaderSize() + source->getBytePosition (0);
        // pread reads at the given offset and leaves the descriptor's own position alone. A short
        // read, fewer than 200 bytes, fails here and not as a puzzling mismatch below.
        ASSERT_EQ (::pread (source->getPcmFileDescriptor(), read.data(), read.size(), offset), ssize_t (read.size())) << "sample " << i;
        EXPECT_TRUE (read == expected) << "sample " << i << " in file " << fileOfSample[i];
    }
}
