#include "MIDI/MidiMessage.h"

#include <cstring>

namespace Corvane
{

MidiMessage::MidiMessage() noexcept
    : data (inlineBytes)
{
}

MidiMessage::MidiMessage (const std::uint8_t* bytes, std::int32_t count)
    : data (inlineBytes)
{
    copyFrom (bytes, count);
}

MidiMessage::MidiMessage (const MidiMessage& other)
    : data (inlineBytes)
{
    copyFrom (other.data, other.size);
}

MidiMessage& MidiMessage::operator= (const MidiMessage& other)
{
    if (this != &other)
    {
        freeData();
        copyFrom (other.data, other.size);
    }
    return *this;
}

MidiMessage::~MidiMessage()
{
    freeData();
}

void MidiMessage::copyFrom (const std::uint8_t* bytes, std::int32_t count)
{
    size = count > 0 && bytes != nullptr ? count : 0;
    std::memset (inlineBytes, 0, sizeof (inlineBytes));

    if (size > static_cast<std::int32_t> (sizeof (inlineBytes)))
        data = new std::uint8_t[static_cast<std::size_t> (size)];
    else
        data = inlineBytes;

    if (size > 0)
        std::memcpy (data, bytes, static_cast<std::size_t> (size));
}

void MidiMessage::freeData() noexcept
{
    if (data != inlineBytes)
        delete[] data;
    data = inlineBytes;
    size = 0;
}

} // namespace Corvane
