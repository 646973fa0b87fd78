#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>

namespace Corvane
{
class Context;
}

namespace Corvane::TestInstrument
{
/** The product's factory content, made by the test instrument itself: a sample bank of generated
    waveforms ("Factory Waves", one multisample each), one stored effect of each test effect type
    under the identifier the editor's type boxes load, a program per multisample, performances
    whose layers play those programs, and a set list of the performances. Every sound is write
    protected, by the maker "Zubi", and keeps its reserved UUID when imported. */
class FactoryContent
{
public:
    /** The folder of the factory folder that the factory reset imports. */
    static constexpr const char* contentName = "Content";
    /** The factory bank's owner byte (the maker's) and index. */
    static constexpr std::uint8_t bankOwner = 0;
    static constexpr std::uint16_t bankIndex = 0x0100;
    /** The waveforms of the bank, one multisample each. */
    static constexpr int numWaveforms = 4;
    /** The performances of the content. */
    static constexpr int numPerformances = 3;

    /** The factory bank's metadata file below the collections folder. */
    static std::string getBankMetadataPath (const std::string& collectionsFolder);
    /** The UUID of multisample `index` of the factory bank. */
    static Uuid getMultiSampleUuid (int index);
    /** The UUID of factory performance `index`. */
    static Uuid getPerformanceUuid (int index);
    /** The UUID of the factory set list. */
    static Uuid getSetListUuid();

    /** Writes the bank's files into its folder below collectionsFolder (the PCM stays there, as a
        bank's does) and every sound as a stored file into contentFolder, each file with its
        folder on the disk before it answers; a bank already whole there is left as it is. Throws
        when a file cannot be written or synced. */
    static void write (Context& context, const std::string& collectionsFolder, const std::string& contentFolder);
};
} // namespace Corvane::TestInstrument
