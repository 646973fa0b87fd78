#pragma once

#include <cstdint>

namespace Corvane
{
/** A readable stream of bytes with a known size and random access. Failures are answered, never
    thrown. */
class DataStreamReadBase
{
public:
    /** Destroys the stream. */
    virtual ~DataStreamReadBase() = default;

    /** Releases what the stream holds; does nothing by default. */
    virtual void close() {}

    /** The number of bytes in the stream. */
    virtual std::int64_t getSize() = 0;

    /** Moves the position: origin 0 from the start, 1 from the current position, any other value
        from the end. True on success. */
    virtual bool seek (std::int64_t offset, int origin) = 0;

    /** The current position, or -1 on error. */
    virtual std::int64_t getPosition() = 0;

    /** Reads count bytes into the buffer; true only when exactly count bytes were read. */
    virtual bool read (void* buffer, std::uint64_t count) = 0;
};
} // namespace Corvane
