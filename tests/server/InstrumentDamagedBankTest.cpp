/*
 * Saves a small sample bank through the legacy transfer port of a running instrument, damages its
 * files on disk while the program is stopped, and checks what the following starts print. A table
 * row holds the numbers to send, the damage and the expected text. The save helper speaks the line
 * protocol, and the fixture works out where the bank's files lie. Each row begins on an emptied
 * data folder, and the order stop, damage, start matters because the damage must not meet a
 * running program.
 */
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"

#include "API/Message/SoundLibraryMessages.pb.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "Utility/ReservedUuid.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace Corvane;
using CorvaneServerTest::InstrumentConnection;

namespace
{
using LegacyClient = CorvaneTest::LegacyTransferClient;
namespace fs = std::filesystem;

/** Transfers and saves bank 32769 with one multisample per sample; sample i plays file
    `sampleFiles[i]`, and only the files in `pcmFiles` get PCM data. */
void saveBank (LegacyClient& client, const std::string& name, const std::vector<int>& sampleFiles, const std::vector<int>& pcmFiles)
{
    constexpr int frames = 100, bytes = frames * 2;
    // The count scales every declared size: two samples give "ALOC 0 172 44 56 0", that is 86, 22
    // and 28 bytes for each sample, key zone and multisample.
    const auto count = std::uint16_t (sampleFiles.size());
    // The ASSERT macros return from the function they stand in, so this helper must be void, and a
    // failure here leaves only the helper.
    ASSERT_EQ (client.command ("VERS 102"), "200 OK");
    ASSERT_EQ (client.command ("BANK 32769 1"), "200 OK");
    ASSERT_EQ (client.command ("NAME " + name), "200 OK");
    ASSERT_EQ (client.command ("ALOC 0 " + std::to_string (86 * count) + " " + std::to_string (22 * count) + " " + std::to_string (28 * count) + " 0"),
               "200 OK");
    std::string multiSamples, keyZones, samples;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        multiSamples += CorvaneTest::legacyMultiSample (i, "Part " + std::to_string (i));
        keyZones += CorvaneTest::legacyKeyZone (i);
        // The image must be exactly 86 bytes, the size that ALOC and WSMP declare. Offset 20
        // carries the frame count and offset 64 the number of the PCM file, which need not equal
        // the sample's index.
        samples += CorvaneTest::LegacyImage<86>()
                       .u32 (0, 48000)
                       .u8 (6, 1)
                       .u8 (7, 2)
                       .u32 (20, frames)
                       .u16 (64, std::uint16_t (sampleFiles[i]))
                       .u16 (84, 0xFFFF)
                       .str();
    }
    // Each command announces its byte count and is acknowledged before the raw images follow; a
    // second reply confirms the whole block. With two samples the counts are 56, 44 and 172.
    for (const auto& [command, images, done] :
         { std::tuple { "WMLT " + std::to_string (28 * count) + " 0", multiSamples, "204 CMultisample image update complete" },
           std::tuple { "WREL " + std::to_string (22 * count) + " 0", keyZones, "203 CSample keyZone image update complete" },
           std::tuple { "WSMP " + std::to_string (86 * count) + " 0", samples, "202 CSample image update complete" } })
    {
        ASSERT_EQ (client.command (command), "200 OK");
        client.send (images);
        ASSERT_EQ (client.reply(), done) << command;
    }
    for (const int file : pcmFiles)
    {
        const auto size = std::to_string (bytes);
        ASSERT_EQ (client.command ("WPCM " + size + " 0 " + std::to_string (file) + " 2 " + size), "200 OK") << file;
        // Every byte is the low byte of the file number, so the contents differ between files:
        // file 200 is filled with 0xC8 and file 255 with 0xFF.
        client.send (std::string (std::size_t (bytes), char (file)));
        ASSERT_EQ (client.reply(), "201 PCM image update complete") << file;
    }
    ASSERT_EQ (client.command ("SAVE"), "221 All images saved");
    ASSERT_EQ (client.command ("QUIT"), "225 Quit complete");
    ASSERT_EQ (client.command ("DONE"), "220 Session complete");
}

// Locates the files of the one bank that the test saves. 0x8001 is 32769, the number sent in the
// BANK command, so the two must change together.
class InstrumentDamagedBank : public CorvaneServerTest::RunningInstrument
{
public:
    std::string bankFolder() const
    {
        return getReservedUuidFolder ((dataFolder() / "Internal" / "Collections").string(), ReservedUuid::forSampleBank (0, 0x8001).toUuid());
    }
    std::string pcmFile (int index) const { return MonolithicPcmFile::getPath (bankFolder(), 0, 0x8001, index); }
    std::string metadataFile() const { return bankFolder() + "/" + ReservedUuid::forSampleBank (0, 0x8001).toUuid().toString(); }
};
} // namespace

TEST_F (InstrumentDamagedBank, TheProgramStartsSaysWhichBankItDroppedAndWhyAndServes)
{
    struct Case
    {
        const char* name;
        std::vector<int> sampleFiles, pcmFiles;
        std::function<void (InstrumentDamagedBank&)> damage;
        std::string report; ///< what the start says about the bank; empty: the bank loads
    };
    const auto noDamage = [] (InstrumentDamagedBank&) {};
    // Builds the start of the expected line. The reasons passed in end at an open parenthesis, so
    // whatever the program prints inside it is not compared.
    const auto dropped = [] (const std::string& name, const std::string& why)
    { return "the bank \"" + name + "\" (" + ReservedUuid::forSampleBank (0, 0x8001).toUuid().toString() + ") is not loaded: " + why; };
    // The first two rows need no damage: files { 1 } and { 200, 255 } leave index 0 without PCM
    // data, and the report names that index. "Lost File" sends 0 and 1 and removes 1, so its
    // report names 1.
    const std::vector<Case> cases = {
        { "Only One", { 1 }, { 1 }, noDamage, dropped ("Only One", "its PCM file 0 (") },
        { "High Two", { 200, 255 }, { 200, 255 }, noDamage, dropped ("High Two", "its PCM file 0 (") },
        { "Lost File", { 0, 1 }, { 0, 1 }, [] (InstrumentDamagedBank& test) { fs::remove (test.pcmFile (1)); },
          dropped ("Lost File", "its PCM file 1 (") },
        { "Cut Metadata", { 0 }, { 0 }, [] (InstrumentDamagedBank& test) { fs::resize_file (test.metadataFile(), 6); },
          "is not loaded: its metadata cannot be read" },
        // The precache file is not part of the check: the bank loads without it.
        { "Lost Precache", { 0 }, { 0 }, [] (InstrumentDamagedBank& test) { fs::remove (test.pcmFile (-2)); }, "" },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.name);
        stop();
        fs::remove_all (dataFolder());
        start();
        ASSERT_NE (instrument, nullptr);
        {
            const int legacyPort = LegacyClient::portFromOutput (instrument->getOutput());
            ASSERT_GT (legacyPort, 0) << instrument->getOutput();
            // The client lives in this inner block, so its connection is closed before the program
            // is stopped.
            LegacyClient client (legacyPort);
            saveBank (client, item.name, item.sampleFiles, item.pcmFiles);
        }
        stop();
        ASSERT_TRUE (fs::exists (metadataFile())) << "the save wrote the bank";
        item.damage (*this);

        // Every start, not only the first after the damage.
        for (int run = 0; run < 2; ++run)
        {
            stop();
            start();
            ASSERT_NE (instrument, nullptr) << "the program did not get ready";
            const auto output = instrument->getOutput();
            const auto ready = output.find (fs::path (program()).filename().string() + " ready");
            if (item.report.empty())
                EXPECT_EQ (output.find ("Sample banks:"), std::string::npos) << output;
            else
            {
                // The report is searched from this heading onwards, so the same words printed
                // earlier would not count.
                const auto said = output.find ("Sample banks: ");
                ASSERT_NE (said, std::string::npos) << output;
                EXPECT_NE (output.find (item.report, said), std::string::npos) << output;
                EXPECT_LT (said, ready) << "said before the program is ready";
            }

            auto browser = connect ("after the damage");
            ZubiProtocolMessage::GetAllSampleCollectionInfoResponse all;
            // Dropping a bank must not stop the service: the library still has to answer a
            // request.
            browser->sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
            EXPECT_EQ (all.result(), ZubiProtocolMessage::RESULT_OK);
        }
    }
}
