#pragma once

namespace Corvane
{
/** Marks the writes of objects into the sound library that the calling thread makes while it
    lives as a client's: each one's row and UUID are checked with the library's
    `mayClientWriteSound` in the write's own turn, after every write before it, and a write that
    the check refuses writes nothing. One per thread at a time, made on the stack. */
class ClientSoundWrite
{
public:
    /** Marks the calling thread's writes until it goes. */
    ClientSoundWrite() noexcept;
    /** Ends the mark. */
    ~ClientSoundWrite();

    ClientSoundWrite (const ClientSoundWrite&) = delete;
    ClientSoundWrite& operator= (const ClientSoundWrite&) = delete;

    /** The mark of the calling thread; null when its writes are not a client's. */
    static ClientSoundWrite* current() noexcept;

    /** Records that the check refused a write. */
    void refuse() noexcept { refused = true; }
    /** Whether the check refused a write, rather than the write failing. */
    bool wasRefused() const noexcept { return refused; }

private:
    ClientSoundWrite* previous;
    bool refused = false;
};
} // namespace Corvane
