// The legacy sample-transfer service: PCM throughput over loopback, and a bank save of 1,000 samples.
#include "LegacyImages.h"
#include "LegacyTransferTestHost.h"

#include "SampleBank/Legacy/LegacyTransferSession.h"
#include "SampleBank/Legacy/PcmSampleLegacyServer.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace LegacyTest;

namespace
{
// Takes one byte per call so that nothing past the CR LF is consumed and the next call starts at
// the next reply. When the peer closes the connection, the loop ends and the incomplete line is
// returned, which then fails the callers' comparisons.
std::string reply (Poco::Net::StreamSocket& socket)
{
    std::string line;
    char c = 0;
    while (! line.ends_with ("\r\n") && socket.receiveBytes (&c, 1) == 1)
        line += c;
    return line;
}

std::string command (Poco::Net::StreamSocket& socket, const std::string& line)
{
    const auto text = line + "\r\n";
    socket.sendBytes (text.data(), int (text.size()));
    return reply (socket);
}

void pcmOverLoopback (benchmark::State& state)
{
    TestHost host;
    PcmSampleLegacyServer server (host);
    // Port 0 lets the system pick a free port, which getPort() reports for the client below.
    if (! server.open (0))
    {
        state.SkipWithError ("no port");
        return;
    }
    Poco::Net::StreamSocket socket (Poco::Net::SocketAddress ("127.0.0.1", std::uint16_t (server.getPort())));
    for (const char* line : { "VERS 102", "BANK 32769 1", "ALOC 0 86 0 0 0" })
        if (command (socket, line) != "200 OK\r\n")
        {
            state.SkipWithError (line);
            return;
        }
    constexpr int chunk = 4 << 20;
    const std::string pcm (chunk, '\x11');
    std::int64_t offset = 0;
    // With 4 MiB chunks, 256 writes fill offsets 0 to 1 GiB exactly; the 257th starts at 0 again.
    for (auto _ : state)
    {
        // A fresh file every 1 GiB keeps the offsets inside the protocol's range.
        if (offset + chunk > (1 << 30))
            offset = 0;
        // WPCM is answered twice: command() takes the line that precedes the data, so the reply()
        // after the payload sees the final 201.
        command (socket, "WPCM " + std::to_string (chunk) + " " + std::to_string (offset) + " 0 2 0");
        socket.sendBytes (pcm.data(), chunk);
        if (reply (socket).rfind ("201", 0) != 0)
            state.SkipWithError ("WPCM refused");
        offset += chunk;
    }
    state.SetBytesProcessed (state.iterations() * chunk);
    command (socket, "DONE");
}
// The calling thread mostly waits on the socket while the server works, so wall time is what
// counts.
BENCHMARK (pcmOverLoopback)->Unit (benchmark::kMillisecond)->UseRealTime();

// Drives the session directly with scripts, so no socket is part of the measured time.
void saveOfAThousandSamples (benchmark::State& state)
{
    TestHost host;
    LegacyTransferSession session (host);
    constexpr int samples = 1000;
    std::string images;
    for (int i = 0; i < samples; ++i)
    {
        auto image = sampleImage (48000, 20000);
        // Gives each image its own value in steps of 40000, up to 39,960,000 for the last.
        image.u32 (60, std::uint32_t (i) * 40000);
        images += std::string (reinterpret_cast<const char*> (image.data()), 86);
    }
    std::string multiSamples;
    std::string zones;
    for (int i = 0; i < samples; ++i)
    {
        auto m = multiSampleImage (std::uint16_t (i), 1, "Multisample " + std::to_string (i));
        multiSamples += std::string (reinterpret_cast<const char*> (m.data()), 28);
        auto z = keyZoneImage (std::uint16_t (i), 127);
        zones += std::string (reinterpret_cast<const char*> (z.data()), 22);
    }
    // The byte counts are literals that must match the blocks: 1000 × 86, 1000 × 22 and 1000 × 28.
    // Changing the number of samples means changing them here too.
    Script setUp { "VERS 102\r\n", "BANK 32769 1\r\n", "ALOC 0 86000 22000 28000 0\r\n", "WMLT 28000 0\r\n", multiSamples,
                   "WREL 22000 0\r\n", zones, "WSMP 86000 0\r\n", images };
    session.run (setUp);
    for (auto _ : state)
    {
        // The session keeps the images from the set-up, and a new script per pass makes the last
        // reply this save's own.
        Script save { "VERS 102\r\n", "SAVE\r\n" };
        session.run (save);
        if (save.replies.back() != "221 All images saved")
            state.SkipWithError ("SAVE refused");
    }
}
BENCHMARK (saveOfAThousandSamples)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
