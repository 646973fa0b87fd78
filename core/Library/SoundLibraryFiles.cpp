// The sound library's operations on stored files: placing, copying, moving and writing them,
// their digests and the finalize step that ends every change.

#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredSoundRenaming.h"

#include <Poco/MD5Engine.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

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

// Writes the blocks of `read` into the temporary file of `target` and commits it when every
// byte arrived; the caller's progress items advance per block. A stopping program ends it before
// the next block: the target stays as it was.
template <typename ReadBlock, typename Advance>
bool writeInBlocks (const SoundLibrary& library, std::uint64_t generation, ReplacingFile& target, std::int64_t size, ReadBlock&& read,
                    Advance&& advance)
{
    if (! target.isReady())
        return false;

    std::ofstream output (target.getTemporaryPath(), std::ios::binary | std::ios::trunc);
    if (! output)
        return false;

    std::vector<char> block (static_cast<std::size_t> (std::min (size, SoundLibrary::blockSize)));
    for (std::int64_t done = 0; done < size;)
    {
        const auto length = std::min (size - done, SoundLibrary::blockSize);
        if (library.wasAbandonedSince (generation) || ! read (block.data(), length)
            || ! output.write (block.data(), static_cast<std::streamsize> (length)))
            return false;
        done += length;
        advance (length);
    }
    output.close();
    return static_cast<bool> (output);
}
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

        std::ifstream input (source, std::ios::binary);
        std::error_code error;
        const auto size = static_cast<std::int64_t> (fs::file_size (source, error));
        if (! input || error)
            return false;

        auto progress = progressFor (*this, systemRoot, "Copying file", size);
        auto* root = LibraryRoot::of (systemRoot);

        const bool copied = writeInBlocks (
            *this, since, target, size,
            [&input] (char* data, std::int64_t length) {
                return static_cast<bool> (input.read (data, static_cast<std::streamsize> (length))) && input.gcount() == length;
            },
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
                return true;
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
