#include "common/Backup/BackupFile.h"

#include <array>
#include <cstdio>

namespace Corvane::Common::BackupFile
{
std::string getUserSampleBankPath (const std::string& rootPath)
{
    if (rootPath.empty())
        return {};

    char folder[16];
    std::snprintf (folder, sizeof (folder), "%02x-%04x", 2u, 0u);
    auto path = rootPath;

    if (path.back() != '/')
        path += '/';

    return path + "Internal/Collections/Sample/" + folder;
}

Uuid getUserSampleBankUuid()
{
    Uuid::Bytes bytes {};
    bytes[0] = 'Z';
    bytes[1] = 'u';
    bytes[2] = 'b';
    bytes[3] = 'i';
    bytes[4] = 2;
    bytes[9] = 1;

    for (std::size_t i = 12; i < 16; ++i)
        bytes[i] = 0xff;

    return Uuid (bytes);
}

std::string getRestorableSampleName (const std::string& storedPath)
{
    std::size_t start = 0;
    std::string component;

    while (true)
    {
        const auto slash = storedPath.find ('/', start);
        component = storedPath.substr (start, slash == std::string::npos ? std::string::npos : slash - start);

        if (component == "..")
            return {};

        if (slash == std::string::npos)
            break;

        start = slash + 1;
    }

    if (component.empty() || component == "." || component.find ('\\') != std::string::npos)
        return {};

    return component;
}
} // namespace Corvane::Common::BackupFile
