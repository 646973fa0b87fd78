#pragma once

#include <string>

namespace CorvaneTest
{
/** Runs a command line through the shell and collects what it printed (both outputs); answers
    its exit status, or -1 when it could not run or was ended by a signal. */
int runCommand (const std::string& command, std::string& output);

/** The text as one word of a shell command line. */
std::string shellQuoted (const std::string& text);
} // namespace CorvaneTest
