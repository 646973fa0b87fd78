// A flood of MIDI-CI devices and subscriptions through the instrument program's event service,
// over 127.0.0.1: the program keeps only as many as a MIDI network could hold.

#include "RunningInstrument.h"

#include "MIDI/MIDI_CI_DeviceManager.h"
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"

#include <iostream>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace Corvane::Midi::MidiCi;
using Bytes = std::vector<std::uint8_t>;

// Builds MIDI-CI messages that differ by source MUID, sends them from four connections in parallel
// and measures how much the program's resident memory grows. A smaller warm-up of both message
// kinds comes before the baseline reading, so that first-time allocations don't count as growth.
// Devices and subscriptions are then flooded and measured one after the other.
constexpr std::uint32_t broadcast = MIDI_CI_DeviceManager::broadcastMuid;

// A complete SysEx message, from 0xF0 to 0xF7, addressed to the broadcast MUID. The identity bytes
// are the same for every source, so only the MUID tells one device from another.
std::string discovery (std::uint32_t source)
{
    Bytes bytes { 0xF0, 0x7E, 0x7F, 0x0D, 0x70, 0x01 };
    appendMuid (bytes, source);
    appendMuid (bytes, broadcast);
    const Bytes identity { 0x11, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0x0E, 0, 4, 0, 0 };
    bytes.insert (bytes.end(), identity.begin(), identity.end());
    bytes.push_back (0xF7);
    return std::string (bytes.begin(), bytes.end());
}

std::string subscriptionStart (std::uint32_t source)
{
    MidiCiPropertyExchangeMessagePayloadBase inquiry;
    inquiry.subId2 = 0x38;
    inquiry.sourceMuid = source;
    inquiry.destinationMuid = broadcast;
    // MIDI data bytes have seven bits, so only the low ones are kept: source 0x400085 gives 0x05.
    // Ids repeat every 128 sources, while the MUIDs stay distinct.
    inquiry.requestId = static_cast<std::uint8_t> (source & 0x7F);
    inquiry.setHeader ("{\"resource\":\"ResourceList\",\"command\":\"start\"}");
    inquiry.setChunkNumbers (1, 1);
    const auto message = inquiry.toMidiMessage();
    // The length is passed explicitly because the message is binary, and a zero byte would
    // otherwise end the string early.
    return std::string (reinterpret_cast<const char*> (message.getRawData()), static_cast<std::size_t> (message.getRawDataSize()));
}

class InstrumentMidiCiFloodTest : public RunningInstrument
{
protected:
    /** Sends count messages made from MUIDs first, first + 1, ... over four clients at once. */
    void send (std::uint32_t first, std::uint32_t count, std::string (*make) (std::uint32_t))
    {
        constexpr std::uint32_t clients = 4;
        // The threads join when this vector is destroyed, so the function returns only after every
        // sender has finished, and memory read afterwards covers the whole batch.
        std::vector<std::jthread> senders;
        for (std::uint32_t c = 0; c < clients; ++c)
            senders.emplace_back ([=, this, client = std::shared_ptr (connect ("MIDI-CI " + std::to_string (c)))]
            {
                // An exception leaving a thread's function would terminate the whole test program,
                // so it is turned into a test failure here.
                try
                {
                    // Each client steps by four from its own offset: client 1 sends first + 1,
                    // first + 5 and so on, so no MUID is sent twice in a batch.
                    for (auto muid = first + c; muid < first + count; muid += clients)
                        client->rawMidi (make (muid));
                }
                catch (const std::exception& error)
                {
                    ADD_FAILURE() << "a message was not answered: " << error.what();
                }
            });
    }
};
} // namespace

TEST_F (InstrumentMidiCiFloodTest, ManyDevicesAndSubscriptionsGrowTheProgramByLittle)
{
    // The allocator and the connections settle first.
    send (0x100000, 20000, discovery);
    send (0x100000, 2000, subscriptionStart);
    const auto before = instrument->residentBytes();
    ASSERT_GT (before, 0);

    // The three MUID ranges don't overlap: 200,000 from 0x200000 ends below 0x231000. Every
    // message here therefore names a device not seen in the warm-up.
    send (0x200000, 200000, discovery);
    const auto afterDevices = instrument->residentBytes();
    send (0x400000, 200000, subscriptionStart);
    const auto afterSubscriptions = instrument->residentBytes();

    std::cout << "MIDI-CI flood: +" << (afterDevices - before) / 1024 << " KiB for 200,000 devices, +"
              << (afterSubscriptions - afterDevices) / 1024 << " KiB for 200,000 subscriptions" << std::endl;
    // A sanitizer build also keeps freed blocks aside before reusing them.
    const std::int64_t limit = CorvaneTest::InstrumentProcess::residentBound (std::int64_t (8) << 20);
    // 8 MiB over 200,000 messages is about 42 bytes each, so keeping even a small record per
    // device would exceed that base figure.
    EXPECT_LT (afterDevices - before, limit) << "200,000 devices";
    EXPECT_LT (afterSubscriptions - afterDevices, limit) << "200,000 subscriptions";
    EXPECT_TRUE (connect ("Still There")->identifies());
}
} // namespace CorvaneServerTest
