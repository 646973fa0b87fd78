#pragma once

#include "StoredSoundFolder.h"

#include <filesystem>
#include <map>
#include <string>

namespace CorvaneServerTest
{
/** What the test instrument's first start leaves in a data folder, read once the program has
    stopped: the library's rows with their stored files and the factory bank's files. The tests of
    kills and power cuts during a first start compare it with what a first start left that nothing
    cut short. */
class FactoryContentCheck
{
public:
    /** A data folder's library and factory bank. */
    struct Content
    {
        /** Stored content by the UUID text of each row (empty for a row without a stored file). */
        StoredSoundFolder::Sounds rows;
        /** The factory bank's files by name, with their content. */
        std::map<std::string, std::string> bankFiles;
        /** The database's integrity check. */
        std::string integrity;
    };

    /** Reads the library and the factory bank of a data folder whose program has stopped. */
    static Content read (const std::filesystem::path& dataFolder);

    /** What a first start of the test instrument on an empty data folder leaves when nothing cuts
        it short: made once per test program, on a folder of its own. */
    static const Content& reference();

    /** What is missing or wrong in `found` where the reference has the whole factory content, one
        line each; empty when `found` holds it whole. Rows of other sounds are not counted. */
    static std::string problems (const Content& found);

    /** The factory bank's collection UUID, as the sound-library service names collections. */
    static std::string bankUuidBytes();

    /** The factory bank's name. */
    static constexpr const char* bankName = "Factory Waves";
};
} // namespace CorvaneServerTest
