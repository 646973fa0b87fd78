// Notes and raw MIDI from the editor arrive on the instrument as exactly the messages played.
#include "ClientTestFixture.h"

#include "API/Client/RemoteEventManager.h"
#include "Server/EventManager.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

class RemoteEventTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ClientTestFixture::SetUp();
        context->getEventManager().setReceiver ([this] (const std::uint8_t* bytes, std::size_t length, std::int64_t)
        {
            const std::lock_guard<std::mutex> lock (receivedMutex);
            received.emplace_back (bytes, bytes + length);
        });
    }

    void TearDown() override
    {
        context->getEventManager().setReceiver ({});
        ClientTestFixture::TearDown();
    }

    /** What the instrument received since the last call. */
    std::vector<Bytes> takeReceived()
    {
        const std::lock_guard<std::mutex> lock (receivedMutex);
        return std::exchange (received, {});
    }

    std::mutex receivedMutex;
    std::vector<Bytes> received;
};
} // namespace

TEST_F (RemoteEventTest, NotesAndRawMessagesArriveAsSent)
{
    auto& events = *client->getEventManager();

    struct Case
    {
        const char* what;
        std::function<void()> send;
        Bytes expected;
    };

    const Bytes controller { 0xB0, 0x07, 0x64 };
    const Bytes pitchBend { 0xE3, 0x00, 0x40 };
    const Bytes programChangeAndMore { 0xC0, 0x05, 0x7F };
    const Case cases[] = {
        { "note-on", [&] { events.noteOn (1, 60, 100); }, { 0x90, 60, 100 } },
        { "note-off keeps its release velocity", [&] { events.noteOff (1, 60, 33); }, { 0x80, 60, 33 } },
        { "note-off with velocity 0 stays a note-off", [&] { events.noteOff (16, 61, 0); }, { 0x8F, 61, 0 } },
        { "three raw bytes", [&] { events.sendRawMidiMessage (controller.data(), controller.size()); }, controller },
        { "three other raw bytes", [&] { events.sendRawMidiMessage (pitchBend.data(), pitchBend.size()); }, pitchBend },
        { "only the given length", [&] { events.sendRawMidiMessage (programChangeAndMore.data(), 2); }, { 0xC0, 0x05 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.send(); // blocking: the instrument has handled it when this returns
        EXPECT_EQ (takeReceived(), std::vector<Bytes> { c.expected });
    }
}
} // namespace CorvaneClientTest
