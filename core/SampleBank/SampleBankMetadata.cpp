/*
 * Loads, checks and owns the flatbuffer of one bank. A path is opened and measured by `load`,
 * which hands the file to `read`; `read` and `fromBytes` each fill a fresh malloc block and pass
 * it to `accept`, which takes it over. Each failure comes back as an empty object, so a caller
 * tests `isValid` or a null root.
 */
#include "SampleBank/SampleBankMetadata.h"

#include "SampleBank/SampleBankMetadata_generated.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Corvane
{
namespace
{
constexpr std::size_t verifierDepth = 64;
constexpr std::size_t verifierTables = 1000000;
} // namespace

SampleBankMetadata::~SampleBankMetadata() { std::free (data); }

// The source is left with null and size 0, so its destructor frees nothing and the block keeps one
// owner.
SampleBankMetadata::SampleBankMetadata (SampleBankMetadata&& other) noexcept
    : data (std::exchange (other.data, nullptr)), size (std::exchange (other.size, 0))
{
}

SampleBankMetadata& SampleBankMetadata::operator= (SampleBankMetadata&& other) noexcept
{
    // Without this test a self-move would free the block and then store its dangling pointer
    // again, to be freed a second time.
    if (this != &other)
    {
        std::free (data);
        data = std::exchange (other.data, nullptr);
        size = std::exchange (other.size, 0);
    }
    return *this;
}

const ZubiBankMetadata::SampleBank* SampleBankMetadata::getRoot() const noexcept
{
    return data != nullptr ? ZubiBankMetadata::GetSampleBank (data) : nullptr;
}

bool SampleBankMetadata::verify (const void* bytes, std::size_t byteCount)
{
    // Eight bytes cover the 4-byte root offset read below and the identifier after it.
    if (bytes == nullptr || byteCount < 8 || byteCount > std::size_t (FLATBUFFERS_MAX_BUFFER_SIZE))
        return false;
    const auto* buffer = static_cast<const std::uint8_t*> (bytes);
    const auto rootOffset = flatbuffers::ReadScalar<flatbuffers::uoffset_t> (buffer);
    if (rootOffset == 0 || rootOffset >= 0x80000000u || rootOffset >= byteCount)
        return false;
    flatbuffers::Verifier verifier (buffer, byteCount, verifierDepth, verifierTables, true);
    return ZubiBankMetadata::VerifySampleBankBuffer (verifier);
}

SampleBankMetadata SampleBankMetadata::accept (std::uint8_t* bytes, std::size_t byteCount, bool verifyTree)
{
    // Ownership is taken before the checks, so a rejected block is freed by this object's
    // destructor; callers must not free `bytes` afterwards.
    SampleBankMetadata metadata (bytes, byteCount);
    if (byteCount < 8 || std::memcmp (bytes + 4, identifier, 4) != 0 || (verifyTree && ! verify (bytes, byteCount)))
        return {};
    return metadata;
}

SampleBankMetadata SampleBankMetadata::read (std::FILE* file, std::int64_t byteCount, bool verifyTree)
{
    // A negative count is caught by the `< 8` test, before the cast to unsigned could turn it into
    // a huge size.
    if (file == nullptr || byteCount < 8 || std::uint64_t (byteCount) > FLATBUFFERS_MAX_BUFFER_SIZE)
        return {};
    auto* bytes = static_cast<std::uint8_t*> (std::malloc (std::size_t (byteCount)));
    if (bytes == nullptr)
        return {};
    // On a short read no object owns the block yet, so it is freed by hand.
    if (std::fread (bytes, 1, std::size_t (byteCount), file) != std::size_t (byteCount))
    {
        std::free (bytes);
        return {};
    }
    return accept (bytes, std::size_t (byteCount), verifyTree);
}

SampleBankMetadata SampleBankMetadata::fromBytes (const void* source, std::size_t byteCount, bool verifyTree)
{
    if (source == nullptr || byteCount < 8)
        return {};
    auto* bytes = static_cast<std::uint8_t*> (std::malloc (byteCount));
    if (bytes == nullptr)
        return {};
    std::memcpy (bytes, source, byteCount);
    return accept (bytes, byteCount, verifyTree);
}

SampleBankMetadata SampleBankMetadata::load (const std::string& path, bool verifyTree)
{
    std::FILE* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
        return {};
    SampleBankMetadata metadata;
    if (std::fseek (file, 0, SEEK_END) == 0)
    {
        const long byteCount = std::ftell (file);
        // `ftell` answers -1 on failure; the seek back is needed because the measuring left the
        // position at the end.
        if (byteCount >= 0 && std::fseek (file, 0, SEEK_SET) == 0)
            metadata = read (file, byteCount, verifyTree);
    }
    std::fclose (file);
    return metadata;
}
} // namespace Corvane
