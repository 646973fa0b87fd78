#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZubiBankMetadata
{
struct SampleBank;
}

namespace Corvane
{
/** The metadata flatbuffer of one sample bank, held in a block of the C allocator that the
    holder frees. A buffer is accepted when it holds at least 8 bytes with the identifier "ZBnk"
    at bytes 4 to 7; verification checks the whole table tree. */
class SampleBankMetadata
{
public:
    /** The file identifier at bytes 4 to 7. */
    static constexpr const char* identifier = "ZBnk";

    /** No buffer. */
    SampleBankMetadata() noexcept = default;
    /** Frees the buffer. */
    ~SampleBankMetadata();

    SampleBankMetadata (SampleBankMetadata&& other) noexcept;
    SampleBankMetadata& operator= (SampleBankMetadata&& other) noexcept;
    SampleBankMetadata (const SampleBankMetadata&) = delete;
    SampleBankMetadata& operator= (const SampleBankMetadata&) = delete;

    /** Reads the whole file; with `verify` the buffer must also pass `verify`. Empty on failure. */
    static SampleBankMetadata load (const std::string& path, bool verify);

    /** Reads `size` bytes from the open file into a new buffer and checks it as `load` does;
        nothing is allocated beyond what the file holds. */
    static SampleBankMetadata read (std::FILE* file, std::int64_t size, bool verify);

    /** Copies bytes into a new buffer and checks them as `load` does. */
    static SampleBankMetadata fromBytes (const void* bytes, std::size_t size, bool verify);

    /** True when the bytes carry the identifier, a root offset that is non-zero, below 2^31 and
        inside them, and a table tree that the flatbuffers verifier accepts (nesting depth 64,
        1,000,000 tables, alignment checked). */
    static bool verify (const void* bytes, std::size_t size);

    /** True when a buffer is held. */
    bool isValid() const noexcept { return data != nullptr; }
    /** The bytes, or null. */
    const std::uint8_t* getData() const noexcept { return data; }
    /** The number of bytes. */
    std::size_t getSize() const noexcept { return size; }
    /** The root table, or null without a buffer. */
    const ZubiBankMetadata::SampleBank* getRoot() const noexcept;

private:
    SampleBankMetadata (std::uint8_t* bytes, std::size_t byteCount) noexcept : data (bytes), size (byteCount) {}
    static SampleBankMetadata accept (std::uint8_t* bytes, std::size_t byteCount, bool verify);

    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
} // namespace Corvane
