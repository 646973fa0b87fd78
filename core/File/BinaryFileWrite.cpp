/*
 * Both ways of getting a descriptor first close the old one and start with a fresh `writeBehind`,
 * so no state passes from one file to the next. Every close goes through closeAndCheck, and plain
 * close drops its result.
 */
#include "File/BinaryFileWrite.h"

#include "File/FileOpening.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane
{
BinaryFileWrite::~BinaryFileWrite()
{
    close();
}

bool BinaryFileWrite::open (const std::string& path, bool truncate)
{
    close();
    writeBehind = {};
    descriptor = openFileForWriting (path, truncate);
    return descriptor >= 0;
}

bool BinaryFileWrite::adopt (int newDescriptor)
{
    // The old descriptor is closed before the new one is stored, so the caller must not pass the
    // one this writer already holds.
    close();
    writeBehind = {};
    descriptor = newDescriptor;
    return descriptor >= 0;
}

void BinaryFileWrite::close()
{
    closeAndCheck();
}

bool BinaryFileWrite::closeAndCheck()
{
    if (descriptor < 0)
        return true;

    const int result = ::close (descriptor);
    // Linux gives the number up even when close reports an error, so it is forgotten at once; a
    // second close could hit a file opened since.
    descriptor = -1;
    return result == 0;
}

bool BinaryFileWrite::seek (std::int64_t offset, int origin)
{
    const int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
    return descriptor >= 0 && ::lseek (descriptor, static_cast<off_t> (offset), whence) >= 0;
}

std::int64_t BinaryFileWrite::getPosition()
{
    return descriptor >= 0 ? ::lseek (descriptor, 0, SEEK_CUR) : -1;
}

bool BinaryFileWrite::reserve (std::int64_t offset, std::uint64_t count)
{
    // The old size is kept because allocating past the end also lengthens the file: reserving 500
    // bytes at offset 800 of a 1000-byte file makes it 1300 bytes long.
    struct stat status {};
    if (descriptor < 0 || offset < 0 || ::fstat (descriptor, &status) != 0)
        return false;
    if (count == 0 || ::fallocate (descriptor, 0, static_cast<off_t> (offset), static_cast<off_t> (count)) == 0)
        return true;
    if (errno == EOPNOTSUPP || errno == ENOSYS)
        return true;
    // A reservation cut short may have grown the file; its old bytes were not touched.
    struct stat now {};
    if (::fstat (descriptor, &now) == 0 && now.st_size != status.st_size && ::ftruncate (descriptor, status.st_size) != 0)
    {
        // It keeps its room at the end then; there is nothing more to undo.
    }
    return false;
}

bool BinaryFileWrite::write (const void* data, std::uint64_t count)
{
    return writeBehind.write (descriptor, data, count);
}
} // namespace Corvane
