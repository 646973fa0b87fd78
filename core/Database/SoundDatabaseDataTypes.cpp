/*
 * Maps stored data type numbers to enum values and file extensions, with the length of one
 * extension list setting the valid range for both.
 */
#include "Database/SoundDatabaseDataTypes.h"

#include <array>

namespace Corvane
{
namespace
{
constexpr std::array<std::string_view, 20> extensions {
    ".corvane",       ".sample",       ".multisample",      ".multisampleset",   ".program",
    ".performance",   ".arpeggiopattern", ".rvxpianotype",  ".scale",            ".waveseq",
    ".stepseq",       ".classicveg",   ".effect",           ".rsgmastercontrol", ".rsgtiminglane",
    ".rsgvaluelane",  ".soundlist",    ".multilanestepseq", ".orreryphysics",    ".wavetable",
};
} // namespace

ZubiProtocolMessage::SoundDatabase::DataType SoundDatabaseDataTypes::fromStoredValue (std::int64_t stored) noexcept
{
    // Compared in 64 bits, before any narrowing: 4294967297 is turned away here instead of
    // wrapping to 1.
    if (stored < 0 || stored >= static_cast<std::int64_t> (extensions.size()))
        return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_UNKNOWN;
    return static_cast<ZubiProtocolMessage::SoundDatabase::DataType> (stored);
}

std::string_view SoundDatabaseDataTypes::getFileExtension (int dataType) noexcept
{
    // The index is always in range: 25 first becomes DATA_TYPE_UNKNOWN, which gives ".corvane".
    return extensions[static_cast<size_t> (fromStoredValue (dataType))];
}
} // namespace Corvane
