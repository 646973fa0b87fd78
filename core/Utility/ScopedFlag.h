#pragma once

#include <utility>

namespace Corvane
{
/** Sets a flag for the lifetime of the object and restores the previous value, so that nested
    scopes leave it as they found it. */
class ScopedFlag
{
public:
    /** Sets `f`, remembering what it held. */
    explicit ScopedFlag (bool& f) : flag (f), previous (std::exchange (f, true)) {}

    /** Restores the value `f` held before. */
    ~ScopedFlag() { flag = previous; }

    ScopedFlag (const ScopedFlag&) = delete;
    ScopedFlag& operator= (const ScopedFlag&) = delete;

private:
    bool& flag;
    bool previous;
};
} // namespace Corvane
