#pragma once

#include <cstdint>

namespace Corvane
{
/** A writable stream of bytes with random access. Failures are answered, never thrown. */
class DataStreamWriteBase
{
public:
    /** Destroys the stream. */
    virtual ~DataStreamWriteBase() = default;

    /** Releases what the stream holds; does nothing by default. */
    virtual void close() {}

    /** Moves the position: origin 0 from the start, 1 from the current position, any other value
        from the end. True on success. */
    virtual bool seek (std::int64_t offset, int origin) = 0;

    /** The current position, or -1 on error. */
    virtual std::int64_t getPosition() = 0;

    /** Writes count bytes; true only when all of them were written. */
    virtual bool write (const void* data, std::uint64_t count) = 0;
};
} // namespace Corvane
