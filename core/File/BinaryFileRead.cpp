/*
 * Presents POSIX descriptor calls as a stream that answers failure by its return value. Both ways
 * of opening meet in openWith and differ only in the function that makes the descriptor. Seeking,
 * reading and asking for the position test the descriptor first, so on a closed reader they fail
 * without a system call.
 */
#include "File/BinaryFileRead.h"

#include "File/FileOpening.h"

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <unistd.h>

namespace Corvane
{
namespace
{
class DummyErrorHandler : public BinaryFileRead::ErrorHandler
{
public:
    bool retry (BinaryFileRead&, const std::string&) override { return false; }
};

DummyErrorHandler dummyErrorHandler;
std::atomic<BinaryFileRead::ErrorHandler*> errorHandler { &dummyErrorHandler };

int toWhence (int origin)
{
    return origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
}
} // namespace

BinaryFileRead::~BinaryFileRead()
{
    close();
}

bool BinaryFileRead::open (const std::string& path)
{
    return openWith (path, [&path] { return openFileForReading (path); });
}

bool BinaryFileRead::openBeneath (const FolderDescriptor& folder, const std::string& relativePath)
{
    return openWith (folder.nameOf (relativePath), [&] { return openFileForReadingIn (folder, relativePath); });
}

bool BinaryFileRead::openWith (const std::string& path, const std::function<int()>& openOnce)
{
    close();

    int newDescriptor;

    // The handler is fetched anew after each failure, so one installed in the meantime takes
    // effect. This reader is closed while the handler is asked.
    while ((newDescriptor = openOnce()) < 0)
        if (! errorHandler.load()->retry (*this, path))
            return false;

    // The size is found by seeking to the end and back. The members are set only after both seeks
    // succeed, so a failure leaves the reader closed.
    const off_t end = ::lseek (newDescriptor, 0, SEEK_END);

    if (end < 0 || ::lseek (newDescriptor, 0, SEEK_SET) != 0)
    {
        ::close (newDescriptor);
        return false;
    }

    descriptor = newDescriptor;
    size = end;
    return true;
}

void BinaryFileRead::close()
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
    size = 0;
}

std::int64_t BinaryFileRead::getSize()
{
    return size;
}

bool BinaryFileRead::seek (std::int64_t offset, int origin)
{
    return descriptor >= 0 && ::lseek (descriptor, static_cast<off_t> (offset), toWhence (origin)) >= 0;
}

std::int64_t BinaryFileRead::getPosition()
{
    return descriptor >= 0 ? ::lseek (descriptor, 0, SEEK_CUR) : -1;
}

bool BinaryFileRead::read (void* buffer, std::uint64_t count)
{
    if (descriptor < 0)
        return false;

    auto* target = static_cast<char*> (buffer);

    // One system call may deliver fewer bytes than asked for. If the file ends early the answer is
    // false, with the bytes read so far left in the buffer; a count of 0 succeeds.
    while (count > 0)
    {
        const ssize_t done = ::read (descriptor, target, count);

        if (done < 0 && errno == EINTR)
            continue;

        if (done <= 0)
            return false;

        target += done;
        count -= static_cast<std::uint64_t> (done);
    }

    return true;
}

bool BinaryFileRead::readWholeFile (std::string& bytes)
{
    if (! seek (0, 0))
        return false;

    try
    {
        // The size dates from the open: bytes appended since are not read, and a file shortened
        // since makes the read below fail.
        bytes.assign (static_cast<std::size_t> (size), '\0');
    }
    catch (const std::exception&)
    {
        return false;
    }

    return read (bytes.data(), bytes.size());
}

void BinaryFileRead::setErrorHandler (ErrorHandler* handler)
{
    // The handler is not owned and must stay alive while it is installed.
    errorHandler.store (handler != nullptr ? handler : &dummyErrorHandler);
}
} // namespace Corvane
