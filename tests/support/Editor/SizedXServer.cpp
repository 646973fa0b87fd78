/*
 * Runs Xvfb as a child process and learns its display number from that process's output, so the
 * constructor returns only after a number has come or the wait has ended.
 */
#include "SizedXServer.h"

#include "WaitFor.h"

#include <csignal>
#include <sstream>

namespace CorvaneEditorTest
{
SizedXServer::SizedXServer (int width, int height)
{
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    // The server writes the display number it took to the descriptor named, here its output.
    server = std::make_unique<CorvaneTest::InstrumentProcess> (
        "/usr/bin/Xvfb", std::vector<std::string> { "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp" });

    CorvaneTest::waitFor ([this]
                          {
                              std::istringstream lines (server->getOutput());

                              // Only a line closed by a newline counts: reading "1" while "12" is
                              // still being written reaches the end of the text and is passed
                              // over.
                              for (std::string line; std::getline (lines, line);)
                                  if (! line.empty() && line.find_first_not_of ("0123456789") == std::string::npos && ! lines.eof())
                                  {
                                      display = ":" + line;
                                      return true;
                                  }

                              // An exited server ends the wait early and leaves display empty.
                              return server->waitForExit (std::chrono::milliseconds (0)).has_value();
                          });
}

SizedXServer::~SizedXServer()
{
    if (server != nullptr)
    {
        server->signal (SIGTERM);
        server->waitForExit (std::chrono::seconds (10));
    }
}
} // namespace CorvaneEditorTest
