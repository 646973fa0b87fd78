#pragma once

namespace Corvane::Common
{
/** Marks the steps of the editor's start and of its connection to an instrument, so that a
    measured run can give each step its share. With the environment variable ZUBI_STARTUP_PROBE
    set, each mark writes one line to the standard error stream:
    "startup-probe <step> <wall clock in µs since the epoch> <CPU time of the calling thread in µs>".
    Without it a mark costs one test of a flag. */
class StartupProbe
{
public:
    /** Whether marks are written. */
    static bool isEnabled() noexcept;

    /** Writes the mark of a step that has just ended. */
    static void mark (const char* step) noexcept;
};
} // namespace Corvane::Common
