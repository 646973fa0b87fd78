/*
 * Quotes words for shell command lines and runs such lines, gathering their output.
 */
#include "ShellCommand.h"

#include <array>
#include <cstdio>

#include <sys/wait.h>

namespace CorvaneTest
{
int runCommand (const std::string& command, std::string& output)
{
    output.clear();
    std::FILE* pipe = ::popen ((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> chunk {};
    while (const auto count = std::fread (chunk.data(), 1, chunk.size(), pipe))
        output.append (chunk.data(), count);
    const int status = ::pclose (pipe);
    // A program the shell cannot find comes back as 127, not -1.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

std::string shellQuoted (const std::string& text)
{
    // For example, it's becomes 'it'\''s': close, escaped quote, reopen.
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return result + "'";
}
} // namespace CorvaneTest
