/*
 * Computes pitch offsets for three kinds of scale and copies their arrays to and from the protobuf
 * message. Two shared templates do the copying between fixed arrays and repeated fields. The
 * octave kinds look a key up by its distance from the base key, while the third kind looks it up
 * by the key itself.
 */
#include "Performance/ScaleImplementationBase.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Five stored values fill the first five entries and leave the rest as they were, which is 0 only
// in a new object. Values beyond N are ignored.
template <std::size_t N, typename Field>
void readInto (std::array<float, N>& target, const Field& field, int count)
{
    for (int i = 0; i < std::min (static_cast<int> (N), count); ++i)
        target[static_cast<std::size_t> (i)] = field.Get (i);
}

// Appends all N values, zeros included, so the field must be empty beforehand.
template <std::size_t N, typename Field>
void writeFrom (const std::array<float, N>& source, Field& field)
{
    for (const auto value : source)
        field.Add (value);
}
} // namespace

float OctaveScale::getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept
{
    // A C++ remainder keeps the sign, so 12 is added again before the conversion to an unsigned
    // index. Key 0 with base 14 gives -2, then 10, and reads pitch[10].
    return pitch[static_cast<std::size_t> ((key - baseKey + 12) % 12 + 12) % 12];
}

void OctaveScale::writeToMessage (ZubiProtocolMessage::Scale& message) const { writeFrom (pitch, *message.mutable_octave()->mutable_pitch_offset()); }

void OctaveScale::readFromMessage (const ZubiProtocolMessage::Scale& message)
{
    readInto (pitch, message.octave().pitch_offset(), message.octave().pitch_offset_size());
}

float OctaveScaleWithKeyOffsets::getPitchOffset (std::uint8_t key, std::uint8_t baseKey) const noexcept
{
    // The correction depends on the base key alone, so it shifts the whole scale equally: base 14
    // subtracts keyOffset[2] from each key's offset.
    return OctaveScale::getPitchOffset (key, baseKey) - keyOffset[baseKey % 12];
}

void OctaveScaleWithKeyOffsets::writeToMessage (ZubiProtocolMessage::Scale& message) const
{
    auto& octave = *message.mutable_octave_with_key_offsets();
    writeFrom (pitch, *octave.mutable_pitch_offset());
    writeFrom (keyOffset, *octave.mutable_key_offset());
}

void OctaveScaleWithKeyOffsets::readFromMessage (const ZubiProtocolMessage::Scale& message)
{
    const auto& octave = message.octave_with_key_offsets();
    // Both arrays are read to the shorter length: 12 pitches with 7 key offsets fill seven entries
    // of each.
    const auto count = std::min (octave.pitch_offset_size(), octave.key_offset_size());
    readInto (pitch, octave.pitch_offset(), count);
    readInto (keyOffset, octave.key_offset(), count);
}

// Keys from 128 up would index past the array, so they get 0.
float ArbitraryScale::getPitchOffset (std::uint8_t key, std::uint8_t) const noexcept { return key < 128 ? pitch[key] : 0.0f; }

void ArbitraryScale::writeToMessage (ZubiProtocolMessage::Scale& message) const { writeFrom (pitch, *message.mutable_arbitrary()->mutable_pitch_offset()); }

void ArbitraryScale::readFromMessage (const ZubiProtocolMessage::Scale& message)
{
    readInto (pitch, message.arbitrary().pitch_offset(), message.arbitrary().pitch_offset_size());
}
} // namespace Corvane
