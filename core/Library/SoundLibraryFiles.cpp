// The sound library's operations on stored files: placing, copying, moving and writing them,
// their digests and the finalize step that ends every change.

#include "File/BinaryFileWrite.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredSoundRenaming.h"

#include <Poco/MD5Engine.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
// A progress item of the root for a file of `size` bytes, when it is large enough to show one.
std::unique_ptr<LibraryRoot::Progress> progressFor (SoundLibrary& library, ProductContext* systemRoot, const char* name, std::int64_t size)
{
    if (size < SoundLibrary::progressThreshold)
        return nullptr;
    return library.makeProgress (systemRoot, name, size);
}

// Whether two paths name the same file once links are followed.
bool isSameFile (const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::exists (a, error) && fs::exists (b, error) && fs::equivalent (a, b, error) && ! error;
}

// What `read` made of a block: its bytes, or a hole of the source that the target keeps too.
enum class Block
{
    failed,
    bytes,
    hole
};

// Writes the blocks of `read` into the temporary file of `target` and commits it when every
// byte arrived; the caller's progress items advance per block. A stopping program ends it before
// the next block: the target stays as it was.
template <typename ReadBlock, typename Advance>
bool writeInBlocks (const SoundLibrary& library, std::uint64_t generation, ReplacingFile& target, std::int64_t size, ReadBlock&& read,
                    Advance&& advance)
{
    if (! target.isReady())
        return false;

    BinaryFileWrite output;
    if (! output.open (target.getTemporaryPath(), true))
        return false;

    std::vector<char> block (static_cast<std::size_t> (std::min (size, SoundLibrary::blockSize)));
    bool endsInHole = false;
    for (std::int64_t done = 0; done < size;)
    {
        const auto length = std::min (size - done, SoundLibrary::blockSize);
        const auto kind = library.wasAbandonedSince (generation) ? Block::failed : read (block.data(), length);
        if (kind == Block::failed
            || ! (kind == Block::hole ? output.seek (length, 1) : output.write (block.data(), static_cast<std::uint64_t> (length))))
            return false;
        endsInHole = kind == Block::hole;
        done += length;
        advance (length);
    }
    if (! output.closeAndCheck())
        return false;
    // A hole at the end is no write: the file is given its length.
    std::error_code error;
    if (endsInHole)
        fs::resize_file (target.getTemporaryPath(), static_cast<std::uintmax_t> (size), error);
    return ! error;
}

// Reads a file's blocks for `writeInBlocks`, telling the blocks that lie in a hole (which read
// as zeros) without reading them: a sparse file is copied as sparse as it is, and takes no more
// room in the library than it takes where it is.
class SparseSource
{
public:
    explicit SparseSource (const std::string& path) : descriptor (::open (path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~SparseSource()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    SparseSource (const SparseSource&) = delete;
    SparseSource& operator= (const SparseSource&) = delete;

    bool isOpen() const noexcept { return descriptor >= 0; }

    std::int64_t size() const noexcept
    {
        struct stat status {};
        return ::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode) ? static_cast<std::int64_t> (status.st_size) : -1;
    }

    Block read (char* data, std::int64_t length)
    {
        if (nextData < position)
        {
            // ENXIO: no data from here to the end. A file system that knows no holes answers the position itself.
            const auto found = ::lseek (descriptor, static_cast<off_t> (position), SEEK_DATA);
            nextData = found >= 0 ? static_cast<std::int64_t> (found) : errno == ENXIO ? std::numeric_limits<std::int64_t>::max() : position;
        }
        const auto start = position;
        position += length;
        if (nextData >= position)
            return Block::hole;
        for (std::int64_t got = 0; got < length;)
        {
            const auto n = ::pread (descriptor, data + got, static_cast<std::size_t> (length - got), static_cast<off_t> (start + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Block::failed;
            got += n;
        }
        return Block::bytes;
    }

private:
    int descriptor = -1;
    std::int64_t position = 0;
    std::int64_t nextData = -1;
};
} // namespace

bool SoundLibrary::placeLibraryFile (const ImportOptions& options, Placement placement, const std::string& destination,
                                     const std::string& source)
{
    switch (placement)
    {
        case Placement::copy: return copyLibraryFile (options.systemRoot, destination, source, options.progress);
        case Placement::move: return moveLibraryFile (destination, source);
        case Placement::leave:
        default: return true;
    }
}

bool SoundLibrary::copyLibraryFile (ProductContext* systemRoot, const std::string& destination, const std::string& source,
                                    GlobalProgressItem* outerProgress)
{
    ReplacingFile target (destination);
    return copyIntoFile (systemRoot, target, source, outerProgress) && target.commit();
}

bool SoundLibrary::copyIntoFile (ProductContext* systemRoot, ReplacingFile& target, const std::string& source,
                                 GlobalProgressItem* outerProgress, std::optional<std::uint64_t> generation)
{
    const auto since = generation.value_or (getWorkGeneration());
    try
    {
        // Copying a file onto itself would empty it before it is read.
        if (isSameFile (source, target.getTargetPath()))
            return false;

        SparseSource input (source);
        const auto size = input.isOpen() ? input.size() : -1;
        if (size < 0)
            return false;

        auto progress = progressFor (*this, systemRoot, "Copying file", size);
        auto* root = LibraryRoot::of (systemRoot);

        const bool copied = writeInBlocks (
            *this, since, target, size, [&input] (char* data, std::int64_t length) { return input.read (data, length); },
            [&] (std::int64_t length) {
                if (progress != nullptr)
                    progress->advance (length);
                if (outerProgress != nullptr && root != nullptr)
                    root->advanceLibraryProgress (*outerProgress, (length + 1023) / 1024);
            });

        if (! copied)
            return false;

        // A read-only source gives a read-only library copy.
        fs::permissions (target.getTemporaryPath(), fs::status (source).permissions(), fs::perm_options::replace);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundLibrary::moveLibraryFile (const std::string& destination, const std::string& source)
{
    try
    {
        const auto parent = fs::path (destination).parent_path();
        if (! parent.empty())
            fs::create_directories (parent);

        std::error_code error;
        fs::rename (source, destination, error);
        if (! error)
            return true;

        // Another file system: the file is copied (replacing the destination whole) and then removed.
        if (error.value() != EXDEV || ! copyLibraryFile (nullptr, destination, source, nullptr))
            return false;
        fs::remove (source, error);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundLibrary::writeLibraryFile (ProductContext* systemRoot, const std::string& destination, const std::string& bytes)
{
    ReplacingFile target (destination);
    return writeIntoFile (systemRoot, target, bytes) && target.commit();
}

bool SoundLibrary::writeIntoFile (ProductContext* systemRoot, ReplacingFile& target, const std::string& bytes,
                                  std::optional<std::uint64_t> generation)
{
    const auto since = generation.value_or (getWorkGeneration());
    try
    {
        const auto size = static_cast<std::int64_t> (bytes.size());
        auto progress = progressFor (*this, systemRoot, "Copying file", size);
        std::int64_t position = 0;

        return writeInBlocks (
            *this, since, target, size,
            [&] (char* data, std::int64_t length) {
                std::copy_n (bytes.data() + position, length, data);
                position += length;
                return Block::bytes;
            },
            [&progress] (std::int64_t length) {
                if (progress != nullptr)
                    progress->advance (length);
            });
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundLibrary::finalizeLibrary (ProductContext* systemRoot)
{
    if (LibraryRoot::of (systemRoot) == nullptr)
        return waitForDurableCommits();

    const auto progress = makeProgress (systemRoot, "Finalizing", 1);
    const bool durable = waitForDurableCommits();
    if (progress != nullptr)
        progress->setDone (1);
    return durable;
}

bool SoundLibrary::computeFileDigest (ProductContext* systemRoot, const std::string& path, std::array<std::uint8_t, 16>& digest,
                                      std::optional<std::uint64_t> generation)
{
    const auto since = generation.value_or (getWorkGeneration());
    Poco::MD5Engine engine;
    const auto finish = [&engine, &digest] {
        const auto& bytes = engine.digest();
        std::copy_n (bytes.begin(), std::min<std::size_t> (bytes.size(), digest.size()), digest.begin());
    };

    try
    {
        std::ifstream input (path, std::ios::binary);
        std::error_code error;
        const auto size = static_cast<std::int64_t> (fs::file_size (path, error));
        if (! input || error)
            return false;

        auto progress = progressFor (*this, systemRoot, "Checking files", size);
        std::vector<char> block (static_cast<std::size_t> (std::min (size, blockSize)));
        for (std::int64_t done = 0; done < size;)
        {
            const auto length = std::min (size - done, blockSize);
            if (wasAbandonedSince (since) || ! input.read (block.data(), static_cast<std::streamsize> (length)) || input.gcount() != length)
                return false;
            engine.update (block.data(), static_cast<unsigned> (length));
            done += length;
            if (progress != nullptr)
                progress->advance (length);
        }
        finish();
        return true;
    }
    catch (const std::exception&)
    {
        finish();
        return false;
    }
}

void SoundLibrary::computeTextDigest (const std::string& text, std::array<std::uint8_t, 16>& digest)
{
    Poco::MD5Engine engine;
    engine.update (text);
    const auto& bytes = engine.digest();
    std::copy_n (bytes.begin(), std::min<std::size_t> (bytes.size(), digest.size()), digest.begin());
}

void SoundLibrary::renameStoredObjectByType (std::int32_t dataType, const std::string& path, const std::string& name)
{
    renameStoredSoundFile (dataType, path, name);
}
} // namespace Corvane
