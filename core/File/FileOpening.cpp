#include "File/FileOpening.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane
{
int openFile (const std::string& path, int flags)
{
    return openFile (path, flags, 0);
}

int openFile (const std::string& path, int flags, int permission)
{
    if (path.empty())
        return -1;

    int descriptor;

    do
        descriptor = ::open (path.c_str(), flags | O_CLOEXEC, static_cast<mode_t> (permission));
    while (descriptor < 0 && errno == EINTR);

    return descriptor;
}

int openFileForWriting (const std::string& path, bool truncate)
{
    return openFile (path, O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0), 0666);
}

int openFileForReading (const std::string& path)
{
    const int descriptor = openFile (path, O_RDONLY);

    if (descriptor < 0)
        return -1;

    // A folder opens read-only on POSIX; callers expect a file, as on other platforms.
    struct stat status {};

    if (::fstat (descriptor, &status) != 0 || S_ISDIR (status.st_mode))
    {
        ::close (descriptor);
        errno = EISDIR;
        return -1;
    }

    return descriptor;
}

std::u16string utf8ToWide (const std::string& text)
{
    std::u16string result;
    result.reserve (text.size());

    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
    const std::size_t size = text.size();

    for (std::size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        std::uint32_t codePoint;
        std::size_t length;

        if (lead < 0x80)            { codePoint = lead;        length = 1; }
        else if ((lead >> 5) == 6)  { codePoint = lead & 0x1f; length = 2; }
        else if ((lead >> 4) == 14) { codePoint = lead & 0x0f; length = 3; }
        else if ((lead >> 3) == 30) { codePoint = lead & 0x07; length = 4; }
        else return {};

        if (i + length > size)
            return {};

        for (std::size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return {};

            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3f);
        }

        static constexpr std::uint32_t smallestForLength[] = { 0, 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallestForLength[length] || codePoint > 0x10ffff
            || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return {};

        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            result.push_back (static_cast<char16_t> (0xd800 + (codePoint >> 10)));
            result.push_back (static_cast<char16_t> (0xdc00 + (codePoint & 0x3ff)));
        }
        else
        {
            result.push_back (static_cast<char16_t> (codePoint));
        }

        i += length;
    }

    return result;
}
} // namespace Corvane
