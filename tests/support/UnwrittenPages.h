#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace CorvaneTest
{
/** How many pages of a file's cached data the disk has not taken yet: dirty ones and those on
    their way to it. Empty where the kernel cannot tell (before 6.5), or where the file system keeps
    its files in memory only and nothing is written back (tmpfs). */
std::optional<std::uint64_t> unwrittenPagesOf (const std::filesystem::path& file);
} // namespace CorvaneTest
