/*
 * Joins fixed folder names onto what getRootPath answers at each call; an empty root stays empty,
 * since joining would give the relative path "Internal".
 */
#include "File/FileSystemBase.h"

#include <filesystem>

namespace Corvane
{
std::string FileSystemBase::getInternalPath()
{
    const auto root = getRootPath();
    return root.empty() ? std::string() : (std::filesystem::path (root) / "Internal").string();
}

std::string FileSystemBase::getCollectionsPath()
{
    const auto root = getRootPath();
    return root.empty() ? std::string() : (std::filesystem::path (root) / "Internal" / "Collections").string();
}
} // namespace Corvane
