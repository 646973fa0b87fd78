/*
 * Sends note and raw MIDI requests through the event service's RPC stub and compares the bytes
 * that reach the event manager's receiver with tables of expected messages. The fixture installs a
 * receiver that copies each delivered message and its time stamp into vectors under a mutex. After
 * each call a test takes the gathered messages out, so a table row is compared with its own
 * message and not with those of earlier rows. This relies on a message being delivered before the
 * response to its request returns, as nothing here waits for it.
 */
#include "ServerTestFixture.h"

#include "API/Message/EventMessages.rpcz.h"
#include "Server/EventManager.h"

#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using Bytes = std::vector<std::uint8_t>;
} // namespace

class EventServiceTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        context->getEventManager().setReceiver ([this] (const std::uint8_t* bytes, std::size_t length, std::int64_t timeStamp)
                                                {
                                                    // The same mutex guards takeReceived, so the
                                                    // receiver may be called on a thread other than the
                                                    // test's.
                                                    const std::lock_guard lock (receivedMutex);
                                                    // Copied, because the vector keeps the message after
                                                    // the call that lent the pointer has returned.
                                                    received.emplace_back (bytes, bytes + length);
                                                    timeStamps.push_back (timeStamp);
                                                });
    }

    std::vector<Bytes> takeReceived()
    {
        const std::lock_guard lock (receivedMutex);
        // Hands the messages over and leaves an empty vector behind. Without that, the check for
        // exactly one message would fail from the second row on. The time stamps stay, so they
        // gather over a whole test.
        return std::exchange (received, {});
    }

    std::mutex receivedMutex;
    std::vector<Bytes> received;
    std::vector<std::int64_t> timeStamps;
};

TEST_F (EventServiceTest, NotesBecomeThreeByteMessagesWithClampedChannelAndMaskedValues)
{
    struct Case
    {
        bool on;
        std::int32_t channel, note, velocity;
        Bytes expected;
    };
    // Channels count from 1 and go into the low four bits of the status byte, less one: channel 16
    // off gives 0x8F. Channels outside 1 to 16 are clamped, so 0 gives 0x80 and 20 on gives 0x9F.
    // The note loses its top bit: 200 is 0xC8 and becomes 0x48. The velocity is cut to its low
    // byte and then limited to 127: 200 becomes 0x7F, while 300 becomes 44, or 0x2C.
    const Case cases[] = {
        { true, 1, 60, 100, { 0x90, 0x3C, 0x64 } },
        { false, 16, 60, 0, { 0x8F, 0x3C, 0x00 } },
        { false, 0, 60, 0, { 0x80, 0x3C, 0x00 } },
        { false, 20, 60, 0, { 0x8F, 0x3C, 0x00 } },
        { true, 20, 60, 1, { 0x9F, 0x3C, 0x01 } },
        { true, 1, 60, 200, { 0x90, 0x3C, 0x7F } },
        { true, 1, 60, 300, { 0x90, 0x3C, 0x2C } }, // the low byte of 300 is 44
        { true, 1, 200, 64, { 0x90, 0x48, 0x40 } },
        // The ends of the wire's range, which no step down or up may overflow.
        { true, std::numeric_limits<std::int32_t>::min(), 60, 1, { 0x90, 0x3C, 0x01 } },
        { false, std::numeric_limits<std::int32_t>::min(), 60, 0, { 0x80, 0x3C, 0x00 } },
        { true, std::numeric_limits<std::int32_t>::max(), 60, 1, { 0x9F, 0x3C, 0x01 } },
        { false, std::numeric_limits<std::int32_t>::max(), 60, 0, { 0x8F, 0x3C, 0x00 } },
    };

    ZubiProtocolMessage::EventService_Stub events (channel(), false);
    for (const auto& c : cases)
    {
        if (c.on)
        {
            ZubiProtocolMessage::NoteOnRequest request;
            request.set_channel (c.channel);
            request.set_note (c.note);
            request.set_velocity (c.velocity);
            request.set_is_internal (true);
            ZubiProtocolMessage::NoteOnResponse response;
            events.NoteOn (request, &response, callDeadlineMs);
            EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
        }
        else
        {
            ZubiProtocolMessage::NoteOffRequest request;
            request.set_channel (c.channel);
            request.set_note (c.note);
            request.set_velocity (c.velocity);
            ZubiProtocolMessage::NoteOffResponse response;
            events.NoteOff (request, &response, callDeadlineMs);
            EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
        }

        const auto got = takeReceived();
        // An assertion that ends the test, since the next line reads the first element.
        ASSERT_EQ (got.size(), 1u) << "channel " << c.channel;
        EXPECT_EQ (got[0], c.expected) << "channel " << c.channel << " note " << c.note;
    }
    // One zero for each of the twelve rows. The round brackets matter: they ask for a count and a
    // value, where braces would make a list of two numbers.
    EXPECT_EQ (timeStamps, std::vector<std::int64_t> (std::size (cases), 0));
}

TEST_F (EventServiceTest, RawMessagesPassWholeAndMalformedOnesAreRefused)
{
    struct Case
    {
        Bytes bytes;
        bool accepted;
    };
    // The status byte sets the length: 0xB0 takes two data bytes, 0xC3 one and 0xF8 none, while
    // 0xF0 runs on to its closing 0xF7.
    const Case cases[] = {
        { { 0xB0, 0x07, 0x40 }, true },
        { { 0xC3, 0x05 }, true },
        { { 0xF8 }, true },
        { { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }, true },
        { {}, false },                         // empty
        { { 0x07, 0x40 }, false },             // running status: no status byte
        { { 0xA0, 0x80, 0x10 }, false },       // a data byte above 127 would index past a 128-entry table
        { { 0x90, 0x3C }, false },             // cut short
        { { 0x90, 0x3C, 0x40, 0x40 }, false }, // one byte too many
        { { 0xF0, 0x01, 0x02 }, false },       // system exclusive without its end
        { { 0xF5 }, false },                   // undefined status
    };

    ZubiProtocolMessage::EventService_Stub events (channel(), false);
    for (const auto& c : cases)
    {
        ZubiProtocolMessage::RawMidiMessageRequest request;
        request.set_midi_message (std::string (c.bytes.begin(), c.bytes.end()));
        ZubiProtocolMessage::RawMidiMessageResponse response;
        events.RawMidiMessage (request, &response, callDeadlineMs);

        const auto got = takeReceived();
        if (c.accepted)
        {
            EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
            ASSERT_EQ (got.size(), 1u);
            EXPECT_EQ (got[0], c.bytes);
        }
        else
        {
            // A refusal has two halves: the answer names the wrong parameter, and nothing has
            // reached the receiver.
            EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_WRONG_PARAMETER) << c.bytes.size() << " bytes";
            EXPECT_TRUE (got.empty());
        }
    }
}
} // namespace CorvaneServerTest
