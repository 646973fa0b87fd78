/*
 * Turns free text into file names and measures folders. Names are filtered first and then cut by
 * bytes, both steps keeping UTF-8 characters whole. The two folder walks add up in 64 bits and end
 * quietly on an exception, so a folder that cannot be read gives the sum reached so far, which is
 * then clamped to 32 bits.
 */
#include "File/FileUtilities.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
constexpr std::size_t maximumFileNameCharacters = 128;

// Continuation bytes look like 10xxxxxx, so "é" (0xC3 0xA9) counts as one character, at its first
// byte.
bool isUtf8Continuation (char c)
{
    return (static_cast<unsigned char> (c) & 0xc0) == 0x80;
}

std::int32_t clampToInt32 (std::int64_t value)
{
    return static_cast<std::int32_t> (std::min<std::int64_t> (value, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

std::string makeLegalFileName (const std::string& text, bool removeBlanks, std::size_t maxBytes)
{
    std::string removed = "\"#@,;:<>*^|?\\/.\r\n";

    if (removeBlanks)
        removed += " \t";

    std::string result;
    result.reserve (text.size());
    std::size_t characters = 0;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];

        if (removed.find (c) != std::string::npos)
            continue;

        // Counted in characters, so that a multi-byte character is never cut in half.
        if (! isUtf8Continuation (c) && ++characters > maximumFileNameCharacters)
            break;

        result.push_back (c);
    }

    result = cutToBytes (result, maxBytes);

    constexpr std::string_view whiteSpace = " \t\n\v\f\r";

    // Trimmed after the cut, which can expose a blank: "ab cd" cut to 3 bytes is "ab " and ends as
    // "ab". The result may be empty.
    while (! result.empty() && whiteSpace.find (result.back()) != std::string_view::npos)
        result.pop_back();

    return result;
}

std::string cutToBytes (const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;

    auto end = maxBytes;

    // Steps back to the first byte of the character the limit falls in: "aé" is 3 bytes, so a
    // limit of 2 lands on 0xA9 and leaves "a".
    while (end > 0 && isUtf8Continuation (text[end]))
        --end;

    return text.substr (0, end);
}

std::int32_t countFilesInFolder (const std::string& folderPath, bool countFolders)
{
    std::int64_t count = 0;

    try
    {
        for (const auto& entry : fs::directory_iterator (folderPath))
        {
            if (entry.is_directory())
            {
                if (countFolders)
                    ++count;

                for (fs::recursive_directory_iterator below (entry.path()), end; below != end; ++below)
                {
                    // Entries at depth() 0 are already two levels below folderPath, so a folder at
                    // depth() 62 is on level 64 and is not entered.
                    if (below->is_regular_file())
                        ++count;
                    else if (below.depth() + 2 >= maxFolderDepth)
                        below.disable_recursion_pending();
                }
            }
            else if (entry.is_regular_file())
            {
                ++count;
            }
        }
    }
    catch (const std::exception&)
    {
    }

    return clampToInt32 (count);
}

std::int32_t getFolderSizeInBlocks (const std::string& folderPath, std::int64_t blockSize)
{
    if (blockSize <= 0)
        return 0;

    std::int64_t blocks = 0;

    try
    {
        for (fs::recursive_directory_iterator entry (folderPath), end; entry != end; ++entry)
        {
            if (entry->is_regular_file())
            {
                const auto size = static_cast<std::int64_t> (entry->file_size());
                // Rounds up: 1000 bytes in blocks of 512 give 1511 / 512 = 2, while an empty file
                // adds 0.
                blocks += (size + blockSize - 1) / blockSize;
            }
            else if (entry.depth() + 1 >= maxFolderDepth)
            {
                entry.disable_recursion_pending();
            }
        }
    }
    catch (const std::exception&)
    {
    }

    return clampToInt32 (blocks);
}

bool isDirectoryNoThrow (const std::string& path)
{
    std::error_code error;
    return fs::is_directory (path, error);
}
} // namespace Corvane
