/*
 * Translates between the numbers, names and bytes that describe stored sounds and the forms used
 * in files and records. Two constant tables carry the data types: a type name is searched for its
 * number, and that number indexes the extensions, so "WaveSequencer" gives 9 and 9 gives
 * ".waveseq". The functions share no mutable state and can be called in any order.
 */
#include "Library/SoundTypes.h"

#include <array>
#include <utility>

namespace Corvane
{
namespace
{
// The position is the data type, so the order must agree with the numbers in typeNames; entry 0
// doubles as the fallback.
constexpr std::array<std::string_view, 20> extensions {
    ".corvane",      ".sample",          ".multisample",  ".multisampleset",   ".program",
    ".performance",  ".arpeggiopattern", ".rvxpianotype", ".scale",            ".waveseq",
    ".stepseq",      ".classicveg",      ".effect",       ".rsgmastercontrol", ".rsgtiminglane",
    ".rsgvaluelane", ".soundlist",       ".multilanestepseq", ".orreryphysics", ".wavetable",
};

// In the order the names are tried; the first match wins.
constexpr std::pair<std::string_view, int> typeNames[] = {
    { "Sample", 1 },
    { "MultiSample", 2 },
    { "MultiSampleSet", 3 },
    { "Program", 4 },
    { "Performance", 5 },
    { "ArpeggiatorPatternParams", 6 },
    { "RvxPianoType", 7 },
    { "Scale", 8 },
    { "RhythmicStepGenerator", 9 },
    { "WaveSequencer", 9 },
    { "StepSequencer", 10 },
    { "MultiLaneStepSequencer", 17 },
    { "ClassicVectorEG", 11 },
    { "Effect", 12 },
    { "SoundList", 16 },
    { "RhythmicStepGeneratorMasterControl", 13 },
    { "TimingLane", 14 },
    { "RhythmicStepGeneratorLane", 15 },
    { "OrreryPhysics", 18 },
    { "WaveTable", 19 },
};

constexpr std::array<std::string_view, 3> ownerNames { "Zubi", "Pellin", "User" };
} // namespace

std::string_view getFileExtensionForDataType (int dataType) noexcept
{
    return dataType > 0 && dataType < static_cast<int> (extensions.size()) ? extensions[static_cast<std::size_t> (dataType)] : extensions[0];
}

int getDataTypeForTypeName (std::string_view typeName) noexcept
{
    for (const auto& [name, type] : typeNames)
        if (name == typeName)
            return type;
    return 0;
}

std::string bankOwnerTypeName (std::uint8_t owner)
{
    // Owner 255 reads "Unknown", and that name turns back into 255; an owner of 3 to 254 does not
    // survive the round trip.
    return std::string (owner < ownerNames.size() ? ownerNames[owner] : "Unknown");
}

std::uint8_t bankOwnerTypeFromName (std::string_view name) noexcept
{
    for (std::size_t i = 0; i < ownerNames.size(); ++i)
        if (ownerNames[i] == name)
            return std::uint8_t (i);
    return 255;
}

std::string uuidToBinaryString (const Uuid& uuid)
{
    // The length is passed because a zero byte inside the UUID would otherwise end the string
    // early.
    return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
}

bool uuidFromBinaryString (std::string_view bytes, Uuid& uuid) noexcept
{
    // The output is overwritten even when the length is wrong.
    uuid = Uuid::fromBytes (bytes.data(), bytes.size());
    return bytes.size() == Uuid::size;
}

bool uuidToBinaryStringIfSet (const Uuid& uuid, std::string& bytes)
{
    if (uuid.isNull())
    {
        bytes.clear();
        return false;
    }
    bytes = uuidToBinaryString (uuid);
    return true;
}

Uuid uuidFromText (std::string_view path) noexcept
{
    // Whichever separator comes last counts: "a/b\c.program" leaves "c.program".
    if (const auto slash = path.find_last_of ("/\\"); slash != std::string_view::npos)
        path.remove_prefix (slash + 1);
    return Uuid::parseOrNull (path);
}
} // namespace Corvane
