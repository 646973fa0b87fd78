#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Corvane
{
/** The fixed vocabulary of the sound database: the names of the data types and colours, and
    preset lists of genres, instrument categories and descriptors. Read-only tables, reached by
    index or whole. */
class SoundDatabaseVocabulary
{
public:
    /** The number of named colours. */
    static constexpr std::size_t numColours = 16;

    /** The colour words (alpha, hue, saturation and value bytes from the top) that have names. */
    static const std::array<std::uint32_t, numColours>& getColourWords();
    /** The names of the colour words, in the same order. */
    static const std::array<std::string_view, numColours>& getColourNames();

    /** The name of a data type ("Performance" for 5); empty outside 0 to 19. */
    static std::string_view getDataTypeName (int dataType);

    /** The preset genres. */
    static const std::array<std::string_view, 27>& getGenres();
    /** The preset instrument main categories. */
    static const std::array<std::string_view, 11>& getInstrumentMainCategories();
    /** The preset instrument categories: main and sub category (empty for a main category alone). */
    static const std::array<std::pair<std::string_view, std::string_view>, 26>& getInstrumentCategories();
    /** The preset descriptors. */
    static const std::array<std::string_view, 12>& getDescriptors();
};
} // namespace Corvane
