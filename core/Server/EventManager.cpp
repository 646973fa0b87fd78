#include "Server/EventManager.h"

#include <algorithm>

namespace Corvane
{
void EventManager::setReceiver (Receiver newReceiver)
{
    const std::lock_guard lock (receiverMutex);
    receiver = std::move (newReceiver);
}

void EventManager::noteOn (std::int32_t channel, std::int32_t note, std::int32_t velocity)
{
    deliverNote (0x90, channel, note, velocity);
}

void EventManager::noteOff (std::int32_t channel, std::int32_t note, std::int32_t velocity)
{
    deliverNote (0x80, channel, note, velocity);
}

void EventManager::deliverNote (std::uint8_t status, std::int32_t channel, std::int32_t note, std::int32_t velocity)
{
    // Clamped before the step down: a channel from the wire may be the lowest int.
    const auto channelBits = static_cast<std::uint8_t> (std::clamp (channel, 1, 16) - 1);
    const auto lowByte = static_cast<std::uint8_t> (velocity & 0xFF);
    const std::uint8_t bytes[3] = { static_cast<std::uint8_t> (status | channelBits),
                                    static_cast<std::uint8_t> (note & 0x7F),
                                    static_cast<std::uint8_t> ((lowByte & 0x80) != 0 ? 127 : lowByte) };
    receiveRawMidi (bytes, sizeof (bytes));
}

void EventManager::receiveRawMidi (const std::uint8_t* bytes, std::size_t length)
{
    const std::lock_guard lock (receiverMutex);
    if (receiver)
        receiver (bytes, length, 0);
}

bool EventManager::isWellFormedMessage (const std::uint8_t* bytes, std::size_t length)
{
    constexpr std::size_t maxSystemExclusiveLength = 65536;

    if (bytes == nullptr || length == 0 || bytes[0] < 0x80)
        return false;

    const auto status = bytes[0];

    if (status == 0xF0)
    {
        if (length < 2 || length > maxSystemExclusiveLength || bytes[length - 1] != 0xF7)
            return false;
        return std::all_of (bytes + 1, bytes + length - 1, [] (std::uint8_t b) { return b < 0x80; });
    }

    std::size_t expected = 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        expected = 3;
    else if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        expected = 2;
    else if (status == 0xF6 || status >= 0xF8)
        expected = 1;
    else
        return false; // 0xF4, 0xF5 and a lone 0xF7 are no messages

    return length == expected && std::all_of (bytes + 1, bytes + length, [] (std::uint8_t b) { return b < 0x80; });
}
} // namespace Corvane
