#pragma once

#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <utility>

#include <sys/socket.h>

namespace CorvaneTest
{
/** A client of the legacy sample-transfer service on 127.0.0.1. */
class LegacyTransferClient
{
public:
    explicit LegacyTransferClient (int port) : socket (Poco::Net::SocketAddress ("127.0.0.1", std::uint16_t (port)))
    {
        socket.setReceiveTimeout (Poco::Timespan (60, 0));
        socket.setSendTimeout (Poco::Timespan (60, 0));
    }

    /** The port an instrument program printed for the service, 0 when it printed none. */
    static int portFromOutput (const std::string& output)
    {
        std::smatch match;
        const std::regex line ("legacy sample transfer on port ([0-9]+)");
        return std::regex_search (output, match, line) ? std::stoi (match[1]) : 0;
    }

    /** Sends the bytes as they are (to a connection the service closed: an error, not a signal). */
    void send (const std::string& bytes) { socket.sendBytes (bytes.data(), int (bytes.size()), MSG_NOSIGNAL); }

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

/** A big-endian image record of N bytes, written field by field. */
template <std::size_t N>
struct LegacyImage
{
    std::array<char, N> bytes {};
    LegacyImage& u8 (std::size_t at, std::uint8_t v) { return bytes[at] = char (v), *this; }
    LegacyImage& u16 (std::size_t at, std::uint16_t v) { return u8 (at, std::uint8_t (v >> 8)).u8 (at + 1, std::uint8_t (v)); }
    LegacyImage& u32 (std::size_t at, std::uint32_t v) { return u16 (at, std::uint16_t (v >> 16)).u16 (at + 2, std::uint16_t (v)); }
    LegacyImage& text (std::size_t at, const std::string& s) { return std::memcpy (bytes.data() + at, s.data(), s.size()), *this; }
    std::string str() const { return { bytes.data(), N }; }
};

/** A multisample record whose key zones start at `zone`. */
inline std::string legacyMultiSample (std::uint16_t zone, const std::string& name)
{
    return LegacyImage<28>().u16 (0, zone).u8 (2, 1).text (4, name).str();
}

/** A key zone over every key, rooted at 60, playing `sample`. */
inline std::string legacyKeyZone (std::uint16_t sample) { return LegacyImage<22>().u16 (0, sample).u8 (3, 127).u8 (4, 60).u8 (9, 64).str(); }

/** A 1,000-frame mono 16-bit sample at 48 kHz whose data starts at byte `dataStart` of file 0. */
inline std::string legacySample (std::uint32_t dataStart)
{
    return LegacyImage<86>().u32 (0, 48000).u8 (6, 1).u8 (7, 2).u32 (20, 1000).u32 (60, dataStart).u16 (84, 0xFFFF).str();
}

/** Runs `VERS` to the last `WPCM` of bank 32769 named `bankName`, expecting every success reply:
    multisamples "Bass" and "Piano", drum sample "Kick", two samples and 4,000 bytes of PCM in three
    chunks. The multisamples are 0 "Bass", 1 "Piano" and 2 "Kick". */
inline void sendLegacyTestBank (LegacyTransferClient& client, const std::string& bankName)
{
    EXPECT_EQ (client.command ("VERS 102"), "200 OK");
    EXPECT_EQ (client.command ("BANK 32769 1"), "200 OK");
    EXPECT_EQ (client.command ("NAME " + bankName), "200 OK");
    EXPECT_EQ (client.command ("ALOC 0 172 44 56 28"), "200 OK");

    const std::pair<std::string, std::string> images[] = {
        { "WMLT 56 0", legacyMultiSample (0, "Bass") + legacyMultiSample (1, "Piano") },
        { "WREL 44 0", legacyKeyZone (0) + legacyKeyZone (1) },
        { "WSMP 172 0", legacySample (0) + legacySample (2000) },
        { "WDRM 28 0", LegacyImage<28>().u16 (0, 1).text (4, "Kick").str() },
    };
    const char* done[] = { "204 CMultisample image update complete", "203 CSample keyZone image update complete",
                           "202 CSample image update complete", "205 CDrum sample image update complete" };
    for (std::size_t i = 0; i < std::size (images); ++i)
    {
        EXPECT_EQ (client.command (images[i].first), "200 OK") << images[i].first;
        client.send (images[i].second);
        EXPECT_EQ (client.reply(), done[i]) << images[i].first;
    }

    std::string pcm (4000, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = char (i * 7);
    for (const auto& [offset, length] : { std::pair { 0, 1500 }, std::pair { 1500, 1500 }, std::pair { 3000, 1000 } })
    {
        EXPECT_EQ (client.command ("WPCM " + std::to_string (length) + " " + std::to_string (offset) + " 0 2 4000"), "200 OK");
        client.send (pcm.substr (std::size_t (offset), std::size_t (length)));
        EXPECT_EQ (client.reply(), "201 PCM image update complete");
    }
}

/** Sends, saves and closes bank 32769 named `bankName` whose multisamples 0 "Bass" and 1 "Piano"
    play samples in the first and the last of `files` PCM files of 200 bytes each, expecting every
    success reply. Many files make the start's opening of the bank's files long. */
inline void saveLegacyBankOverFiles (LegacyTransferClient& client, const std::string& bankName, int files)
{
    EXPECT_EQ (client.command ("VERS 102"), "200 OK");
    EXPECT_EQ (client.command ("BANK 32769 1"), "200 OK");
    EXPECT_EQ (client.command ("NAME " + bankName), "200 OK");
    EXPECT_EQ (client.command ("ALOC 0 172 44 56 0"), "200 OK");
    std::string samples;
    for (const int file : { 0, files - 1 })
        samples += LegacyImage<86>().u32 (0, 48000).u8 (6, 1).u8 (7, 2).u32 (20, 100).u16 (64, std::uint16_t (file)).u16 (84, 0xFFFF).str();
    const std::pair<std::string, std::string> images[] = {
        { "WMLT 56 0", legacyMultiSample (0, "Bass") + legacyMultiSample (1, "Piano") },
        { "WREL 44 0", legacyKeyZone (0) + legacyKeyZone (1) },
        { "WSMP 172 0", samples },
    };
    const char* done[] = { "204 CMultisample image update complete", "203 CSample keyZone image update complete",
                           "202 CSample image update complete" };
    for (std::size_t i = 0; i < std::size (images); ++i)
    {
        EXPECT_EQ (client.command (images[i].first), "200 OK") << images[i].first;
        client.send (images[i].second);
        EXPECT_EQ (client.reply(), done[i]) << images[i].first;
    }
    const std::string pcm (200, '\x11');
    for (int file = 0; file < files; ++file)
    {
        EXPECT_EQ (client.command ("WPCM 200 0 " + std::to_string (file) + " 2 200"), "200 OK") << file;
        client.send (pcm);
        EXPECT_EQ (client.reply(), "201 PCM image update complete") << file;
    }
    EXPECT_EQ (client.command ("SAVE"), "221 All images saved");
    EXPECT_EQ (client.command ("QUIT"), "225 Quit complete");
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");
}

/** `sendLegacyTestBank`, then saves the bank and ends the session, expecting every success reply. */
inline void saveLegacyTestBank (LegacyTransferClient& client, const std::string& bankName)
{
    sendLegacyTestBank (client, bankName);
    EXPECT_EQ (client.command ("SAVE"), "221 All images saved");
    EXPECT_EQ (client.command ("QUIT"), "225 Quit complete");
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");
}
} // namespace CorvaneTest
