#pragma once

#include "File/DataStreamReadBase.h"

#include "File/FolderDescriptor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Corvane
{
/** Reads a file through an operating-system file descriptor that it owns. Sizes and positions
    are 64-bit. A process-wide handler decides whether a failed open is tried again. */
class BinaryFileRead : public DataStreamReadBase
{
public:
    /** Decides whether a file that could not be opened for reading is tried again. */
    class ErrorHandler
    {
    public:
        /** Destroys the handler. */
        virtual ~ErrorHandler() = default;

        /** Asked after every failed open; true makes the reader try again. */
        virtual bool retry (BinaryFileRead& reader, const std::string& path) = 0;
    };

    /** Makes a closed reader. */
    BinaryFileRead() = default;

    /** Closes the file. */
    ~BinaryFileRead() override;

    BinaryFileRead (const BinaryFileRead&) = delete;
    BinaryFileRead& operator= (const BinaryFileRead&) = delete;

    /** Closes any open file, opens the path for reading (asking the error handler after each
        failure), records its size and positions at 0. */
    bool open (const std::string& path);

    /** `open` of a relative path below the folder, no name on the way followed through a link. */
    bool openBeneath (const FolderDescriptor& folder, const std::string& relativePath);

    /** Closes the descriptor; the size becomes 0. */
    void close() override;

    /** The size recorded at open; 0 when closed. */
    std::int64_t getSize() override;

    /** Moves the position; origin 0 from the start, 1 from the current position, else from the end. */
    bool seek (std::int64_t offset, int origin) override;

    /** The current position, or -1 on error. */
    std::int64_t getPosition() override;

    /** Reads count bytes; true only when exactly count bytes were read. */
    bool read (void* buffer, std::uint64_t count) override;

    /** Reads the whole file (its recorded size) from position 0 into bytes; true only when all
        of it was read. The string is left unchanged when the seek to 0 fails. */
    bool readWholeFile (std::string& bytes);

    /** True while a file is open. */
    bool isOpen() const noexcept { return descriptor >= 0; }

    /** Installs the process-wide error handler; null reinstalls the built-in one, which never
        retries. */
    static void setErrorHandler (ErrorHandler* handler);

private:
    bool openWith (const std::string& path, const std::function<int()>& openOnce);

    int descriptor = -1;
    std::int64_t size = 0;
};
} // namespace Corvane
