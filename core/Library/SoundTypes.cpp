#include "Library/SoundTypes.h"

#include <array>

namespace Corvane
{
namespace
{
constexpr std::array<std::string_view, 20> extensions {
    ".corvane",      ".sample",          ".multisample",  ".multisampleset",   ".program",
    ".performance",  ".arpeggiopattern", ".rvxpianotype", ".scale",            ".waveseq",
    ".stepseq",      ".classicveg",      ".effect",       ".rsgmastercontrol", ".rsgtiminglane",
    ".rsgvaluelane", ".soundlist",       ".multilanestepseq", ".orreryphysics", ".wavetable",
};
} // namespace

std::string_view getFileExtensionForDataType (int dataType) noexcept
{
    return dataType > 0 && dataType < static_cast<int> (extensions.size()) ? extensions[static_cast<std::size_t> (dataType)] : extensions[0];
}
} // namespace Corvane
