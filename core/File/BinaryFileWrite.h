#pragma once

#include "File/DataStreamWriteBase.h"
#include "File/WriteBehind.h"

#include <cstdint>
#include <string>

namespace Corvane
{
/** Writes a file through an operating-system file descriptor that it owns. Positions are 64-bit. */
class BinaryFileWrite : public DataStreamWriteBase
{
public:
    /** Makes a closed writer. */
    BinaryFileWrite() = default;

    /** Closes the file. */
    ~BinaryFileWrite() override;

    BinaryFileWrite (const BinaryFileWrite&) = delete;
    BinaryFileWrite& operator= (const BinaryFileWrite&) = delete;

    /** Closes any open file and opens the path for writing (created when missing), cut to
        length 0 when truncate is set. */
    bool open (const std::string& path, bool truncate);
    /** Closes any open file and writes through the descriptor, which it then owns; false for -1. */
    bool adopt (int descriptor);

    /** Closes the descriptor. */
    void close() override;

    /** Closes the descriptor; false when the system reported an error while closing (data that
        may not have reached the file). */
    bool closeAndCheck();

    /** Moves the position; origin 0 from the start, 1 from the current position, else from the end. */
    bool seek (std::int64_t offset, int origin) override;

    /** The current position, or -1 on error. */
    std::int64_t getPosition() override;

    /** Makes room for count bytes at the offset before they are written, so that a full disk
        fails the write before it changes a byte; false then, with the file as it was. True where
        the file system cannot reserve space. */
    bool reserve (std::int64_t offset, std::uint64_t count);
    /** Writes count bytes; true only when all of them were written. A long file's data goes to
        the disk as it is written (`WriteBehind`). */
    bool write (const void* data, std::uint64_t count) override;

    /** True while a file is open. */
    bool isOpen() const noexcept { return descriptor >= 0; }
    /** The open descriptor; -1 when closed. */
    int getDescriptor() const noexcept { return descriptor; }

private:
    int descriptor = -1;
    WriteBehind writeBehind;
};
} // namespace Corvane
