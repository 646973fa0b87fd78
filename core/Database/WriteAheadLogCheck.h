#pragma once

#include <string>

namespace Corvane
{
/** Whether the write-ahead log of a database file lost committed transactions that SQLite's
    recovery would silently leave out: a header that does not check (the whole log is passed
    over), a commit frame of the log's current run, written whole, behind the first frame that
    does not check (a damaged frame ends the recovery there), or fewer whole frames than the log's
    index beside it ("-shm") holds committed. Incomplete last frames (a piece of a frame, frames
    that do not check with no whole commit after them and none the index holds), frames after the
    last commit, frames of an earlier run behind the current one and a log without frames are
    what a cut or a kill leaves, not damage. Read before the database is opened: the first connection's
    recovery may rewrite or remove the log. */
bool isWriteAheadLogDamaged (const std::string& logPath);
} // namespace Corvane
