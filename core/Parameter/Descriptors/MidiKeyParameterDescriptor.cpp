/*
 * Translates between note numbers and note names, with both directions using one table of twelve
 * names whose index is the number of semitones above C. Octave -1 starts at note 0, which is why
 * 12 is subtracted on the way to text and added on the way back. Text that gives neither a note
 * nor a number falls back to 60.
 */
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"

namespace Corvane
{

namespace
{
const char* const noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

std::int32_t floorDivide (std::int32_t a, std::int32_t b) noexcept
{
    const auto q = a / b;
    // Rounds down where C++ division rounds towards zero, which keeps the table index in 0..11 for
    // notes below 12: note 11 shifts to -1, giving octave -1 and index 11, "B-1".
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

MidiKeyParameterDescriptor::MidiKeyParameterDescriptor (const char* descriptorName, std::int32_t min, std::int32_t max,
                                                        bool modulatable, bool engineSynchronised)
    : BasicParameterDescriptor (descriptorName, min, max, nullptr, NUMERIC_INT, nullptr, modulatable, engineSynchronised)
{
}

std::string MidiKeyParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto shifted = static_cast<std::int64_t> (clampedInt (value)) - 12;
    const auto octave = floorDivide (static_cast<std::int32_t> (shifted), 12);
    const auto index = static_cast<std::int32_t> (shifted - static_cast<std::int64_t> (octave) * 12);
    return std::string (noteNames[index]) + std::to_string (octave);
}

Value MidiKeyParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    const bool sharp = upper.size() > 1 && upper[1] == '#';

    for (std::int32_t index = 0; index < 12; ++index)
    {
        const std::string name = noteNames[index];
        // The sharp sign must agree as well as the letter, so "C#4" passes over "C" and takes
        // "C#": 1 + 48 + 12 = 61. "E#4" matches no name and is tried as a plain number after the
        // loop.
        if (upper.empty() || upper[0] != name[0] || sharp != (name.size() == 2))
            continue;

        if (const auto octave = DescriptorText::parseDecimalInt (upper.substr (name.size())))
            return Value::makeInt (static_cast<std::int32_t> (index + 12 * static_cast<std::int64_t> (*octave) + 12));
        return Value::makeInt (60);
    }

    return Value::makeInt (DescriptorText::parseDecimalInt (upper).value_or (60));
}

// Fits "C#-1", the longest name in the range 0..127.
std::int32_t MidiKeyParameterDescriptor::getMaxTextLength() const { return 4; }

} // namespace Corvane
