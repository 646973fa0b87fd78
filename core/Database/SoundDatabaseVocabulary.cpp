/*
 * Keeps the words of the sound database in compile-time tables and hands them out by reference, so
 * callers get static data that stays valid for the whole program and can be read without a lock.
 * Only the data type name is looked up here by number, with a range check; the other tables are
 * returned whole and the caller indexes them.
 */
#include "Database/SoundDatabaseVocabulary.h"

namespace Corvane
{
namespace
{
// Entry i belongs to entry i of colourNames, so the two tables must change together. Below the
// alpha byte come hue, saturation and value: 0xFF0091FF has hue 0 and is Red, 0xFF0000D6 has
// saturation 0 and is Gray. Off is the one word with alpha 0.
constexpr std::array<std::uint32_t, SoundDatabaseVocabulary::numColours> colourWords {
    0x00000000, 0xFF19DDFF, 0xFF0091FF, 0xFF2B8EFF, 0xFF89ADFF, 0xFFC85DFF, 0xFF3D8AFF, 0xFF0000D6,
    0xFF95FF80, 0xFF144CFD, 0xFFF045FF, 0xFFEAD885, 0xFF93FFD9, 0xFFDEEBF0, 0xFF59C5CC, 0xFF6C9999,
};

constexpr std::array<std::string_view, SoundDatabaseVocabulary::numColours> colourNames {
    "Off", "Orange", "Red", "Yellow", "Aqua", "Purple", "Green", "Gray",
    "Navy", "Pale Orange", "Pink", "Maroon", "Blue", "Fuchsia", "Olive", "Teal",
};

// The position is the data type number (Program is 4, Sound List 16), so inserting a name in the
// middle would rename every type after it. An entry short of the stated size still compiles and
// leaves an empty name at the end.
constexpr std::array<std::string_view, 20> dataTypeNames {
    "Unknown", "Sample", "Multisample", "Multisample Set", "Program", "Performance", "Arpeggio Pattern",
    "Piano Type", "Scale", "Wave Sequence", "Step Sequence", "Vector EG", "Effect", "Master Lane",
    "Timing Lane", "Value Lane", "Sound List", "Multi Lane Step Sequence", "Orrery Physics", "Wave Table",
};

constexpr std::array<std::string_view, 27> genres {
    "60's Rock", "70's Rock", "80's Rock", "Modern Rock", "80's Synthpop", "90's Alternative", "50's Country",
    "Electronic", "House", "Hardcore", "Techno", "Ambient", "EDM", "Pop", "Funk", "Hip-hop", "R&B/Soul",
    "Reggae", "Latin", "Middle East", "Metal", "Progressive", "Blues", "Gospel", "Jazz", "Orchestral", "70's Fusion",
};

constexpr std::array<std::string_view, 11> mainCategories {
    "Acoustic Piano", "Electric Piano", "Keys", "Organ", "Bass", "Brass", "Strings", "Drums", "Mallets", "Vocal", "Synth",
};

// Main names are taken from mainCategories by position, so a name inserted there before Organ
// would shift the rows that use index 3 to another category. Section and Solo stand under both
// Brass and Strings: a sub category identifies a row only together with its main category.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> instrumentCategories { {
    { mainCategories[0], "" },
    { mainCategories[1], "" },
    { mainCategories[2], "Clav" },
    { mainCategories[3], "Harpsichord" },
    { mainCategories[3], "Tonewheel Orgran" },
    { mainCategories[3], "Electric Organ" },
    { mainCategories[4], "Electric Bass" },
    { mainCategories[4], "Acoustic Bass" },
    { mainCategories[5], "Section" },
    { mainCategories[5], "Solo" },
    { mainCategories[5], "Trumpet" },
    { mainCategories[5], "Trombone" },
    { mainCategories[6], "Section" },
    { mainCategories[6], "Solo" },
    { mainCategories[6], "Violin" },
    { mainCategories[6], "Cello" },
    { mainCategories[7], "Acoustic" },
    { mainCategories[7], "Electronic" },
    { mainCategories[7], "Percussion" },
    { mainCategories[7], "Orchestral" },
    { mainCategories[8], "Marimba" },
    { mainCategories[8], "Vibes" },
    { mainCategories[8], "Xylophone/Glock" },
    { mainCategories[9], "" },
    { mainCategories[10], "Analog" },
    { mainCategories[10], "Digital" },
} };

constexpr std::array<std::string_view, 12> descriptors {
    "Bright", "Dark", "Fast", "Slow", "Fat", "Soft", "Split", "Layer", "Acoustic", "Electric", "Ethnic", "Synthesized",
};
} // namespace

const std::array<std::uint32_t, SoundDatabaseVocabulary::numColours>& SoundDatabaseVocabulary::getColourWords() { return colourWords; }

const std::array<std::string_view, SoundDatabaseVocabulary::numColours>& SoundDatabaseVocabulary::getColourNames() { return colourNames; }

std::string_view SoundDatabaseVocabulary::getDataTypeName (int dataType)
{
    // The sign is tested before the cast, because -1 as std::size_t would be a huge index. The
    // default view has a null data(), so it must not be used as a C string.
    return dataType >= 0 && dataType < static_cast<int> (dataTypeNames.size()) ? dataTypeNames[static_cast<std::size_t> (dataType)]
                                                                                 : std::string_view();
}

const std::array<std::string_view, 27>& SoundDatabaseVocabulary::getGenres() { return genres; }

const std::array<std::string_view, 11>& SoundDatabaseVocabulary::getInstrumentMainCategories() { return mainCategories; }

const std::array<std::pair<std::string_view, std::string_view>, 26>& SoundDatabaseVocabulary::getInstrumentCategories()
{
    return instrumentCategories;
}

const std::array<std::string_view, 12>& SoundDatabaseVocabulary::getDescriptors() { return descriptors; }
} // namespace Corvane
