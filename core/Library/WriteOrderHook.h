#pragma once

#include <functional>

namespace Corvane
{
/** Tells whoever called a write of the sound library, on the calling thread, the moment the
    write holds its place among the library's writes (its turn of the write lock is taken), so
    that a server which serves each client's requests in order may start that client's next
    request beside the rest of this one: its files are then written while this one writes and
    commits. */
class WriteOrderHook
{
public:
    /** While it lives, the first `placeTaken` on this thread calls onPlaceTaken. */
    explicit WriteOrderHook (std::function<void()> onPlaceTaken);
    ~WriteOrderHook();

    WriteOrderHook (const WriteOrderHook&) = delete;
    WriteOrderHook& operator= (const WriteOrderHook&) = delete;

    /** Called by a write once its turn is taken; nothing without a hook on this thread. */
    static void placeTaken();

private:
    std::function<void()> onPlaceTaken;
    WriteOrderHook* const outer;
};
} // namespace Corvane
