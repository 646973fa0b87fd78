#pragma once

#include <string>

namespace Corvane
{
/** Whether the write-ahead log of a database file lost committed transactions that SQLite's
    recovery would silently leave out: a header that does not check (the whole log is passed
    over), a log cut inside a frame, or frames of the log's current run after the first frame
    that does not check (a damaged frame ends the recovery there). Frames of an earlier run
    behind the current one, and a log without frames, are a log's usual state. Read before the
    database is opened: the first connection's recovery may rewrite or remove the log. */
bool isWriteAheadLogDamaged (const std::string& logPath);
} // namespace Corvane
