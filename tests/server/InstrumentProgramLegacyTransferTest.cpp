#include "RunningInstrument.h"

#include "API/Message/ServerMessages.pb.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankMetadata.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <array>
#include <csignal>
#include <cstring>
#include <future>
#include <regex>

using namespace Corvane;
using CorvaneServerTest::InstrumentConnection;

namespace
{
/** A client of the legacy sample-transfer service on 127.0.0.1. */
class LegacyClient
{
public:
    explicit LegacyClient (int port) : socket (Poco::Net::SocketAddress ("127.0.0.1", std::uint16_t (port)))
    {
        socket.setReceiveTimeout (Poco::Timespan (60, 0));
        socket.setSendTimeout (Poco::Timespan (60, 0));
    }

    /** Sends the bytes as they are. */
    void send (const std::string& bytes) { socket.sendBytes (bytes.data(), int (bytes.size())); }

    /** The next reply line without its line end; empty when the connection closed. */
    std::string reply()
    {
        std::string line;
        char c = 0;
        while (socket.receiveBytes (&c, 1) == 1)
        {
            line += c;
            if (line.ends_with ("\r\n"))
                return line.substr (0, line.size() - 2);
        }
        return line;
    }

    /** Sends a command line and answers its reply. */
    std::string command (const std::string& line)
    {
        send (line + "\r\n");
        return reply();
    }

    Poco::Net::StreamSocket socket;
};

template <std::size_t N>
struct Image
{
    std::array<char, N> bytes {};
    Image& u8 (std::size_t at, std::uint8_t v) { return bytes[at] = char (v), *this; }
    Image& u16 (std::size_t at, std::uint16_t v) { return u8 (at, std::uint8_t (v >> 8)).u8 (at + 1, std::uint8_t (v)); }
    Image& u32 (std::size_t at, std::uint32_t v) { return u16 (at, std::uint16_t (v >> 16)).u16 (at + 2, std::uint16_t (v)); }
    Image& text (std::size_t at, const std::string& s) { return std::memcpy (bytes.data() + at, s.data(), s.size()), *this; }
    std::string str() const { return { bytes.data(), N }; }
};

std::string multiSample (std::uint16_t zone, const std::string& name) { return Image<28>().u16 (0, zone).u8 (2, 1).text (4, name).str(); }
std::string keyZone (std::uint16_t sample) { return Image<22>().u16 (0, sample).u8 (3, 127).u8 (4, 60).u8 (9, 64).str(); }
std::string sample (std::uint32_t dataStart) { return Image<86>().u32 (0, 48000).u8 (6, 1).u8 (7, 2).u32 (20, 1000).u32 (60, dataStart).u16 (84, 0xFFFF).str(); }

class InstrumentProgramLegacyTransfer : public CorvaneServerTest::RunningInstrument
{
protected:
    int legacyPort()
    {
        std::smatch match;
        const auto& output = instrument->getOutput();
        const std::regex line ("legacy sample transfer on port ([0-9]+)");
        return std::regex_search (output, match, line) ? std::stoi (match[1]) : 0;
    }
};
} // namespace

TEST_F (InstrumentProgramLegacyTransfer, AScriptedClientSendsABankThatIsSavedAndLoaded)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    LegacyClient client (port);
    EXPECT_EQ (client.command ("VERS 102"), "200 OK");
    EXPECT_EQ (client.command ("BANK 32769 1"), "200 OK");
    EXPECT_EQ (client.command ("NAME Wire Bank"), "200 OK");
    EXPECT_EQ (client.command ("ALOC 0 172 44 56 28"), "200 OK");

    const std::pair<std::string, std::string> images[] = {
        { "WMLT 56 0", multiSample (0, "Bass") + multiSample (1, "Piano") },
        { "WREL 44 0", keyZone (0) + keyZone (1) },
        { "WSMP 172 0", sample (0) + sample (2000) },
        { "WDRM 28 0", Image<28>().u16 (0, 1).text (4, "Kick").str() },
    };
    const char* done[] = { "204 CMultisample image update complete", "203 CSample keyZone image update complete",
                           "202 CSample image update complete", "205 CDrum sample image update complete" };
    for (std::size_t i = 0; i < std::size (images); ++i)
    {
        EXPECT_EQ (client.command (images[i].first), "200 OK") << images[i].first;
        client.send (images[i].second);
        EXPECT_EQ (client.reply(), done[i]) << images[i].first;
    }

    // 4,000 bytes of 16-bit PCM in three chunks.
    std::string pcm (4000, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = char (i * 7);
    for (const auto& [offset, length] : { std::pair { 0, 1500 }, std::pair { 1500, 1500 }, std::pair { 3000, 1000 } })
    {
        EXPECT_EQ (client.command ("WPCM " + std::to_string (length) + " " + std::to_string (offset) + " 0 2 4000"), "200 OK");
        client.send (pcm.substr (std::size_t (offset), std::size_t (length)));
        EXPECT_EQ (client.reply(), "201 PCM image update complete");
    }
    EXPECT_EQ (client.command ("SLMS 1"), "200 OK");
    EXPECT_EQ (client.command ("SAVE"), "221 All images saved");
    EXPECT_EQ (client.command ("QUIT"), "225 Quit complete");

    // A second client waits until the first session ends.
    LegacyClient second (port);
    auto secondReply = std::async (std::launch::async, [&second] { return second.command ("VERS 102"); });
    EXPECT_EQ (secondReply.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout);
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");
    EXPECT_EQ (secondReply.get(), "200 OK");
    EXPECT_EQ (second.command ("DONE"), "220 Session complete");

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
    reader.reset();
    stop();
    start();
    EXPECT_TRUE (listsTheBank (*connect ("after restart")));
}

TEST_F (InstrumentProgramLegacyTransfer, HostilePeersGetTheirErrorAndTheNextConnectionIsServed)
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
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
        LegacyClient client (port);
        std::string reply;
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
        EXPECT_EQ (client.command ("ALOC 0 172 44 56 28"), "200 OK");
        EXPECT_EQ (client.command ("WMLT 56 0"), "200 OK");
        client.send (multiSample (0, "Bass") + multiSample (1, "Piano"));
        EXPECT_EQ (client.reply(), "204 CMultisample image update complete");
        ASSERT_EQ (multiSampleRows(), 2) << "the records are written as the images arrive";

        instrument->signal (SIGKILL);
        instrument->waitForExit (std::chrono::seconds (60));
        instrument.reset();
    }

    start();
    EXPECT_EQ (multiSampleRows(), 0) << "rows of a bank that was never saved name files that are missing";
}
