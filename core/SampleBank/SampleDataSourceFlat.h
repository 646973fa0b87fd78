#pragma once

#include "SampleBank/SampleDataSourceBase.h"

namespace ZubiBankMetadata
{
struct SampleDataSource;
}

namespace Corvane
{
/** A data source read in place from a bank's metadata. A source without a table (a sample whose
    data is neither its own nor a valid link), or with a negative file index, has no frames. */
class SampleDataSourceFlat : public SampleDataSourceBase
{
public:
    SampleDataSourceFlat() = default;
    /** Deletes the start caches while this source can still answer a load they have running. */
    ~SampleDataSourceFlat() override;

    /** Binds the table and bank; without precache data, makes the on-demand caches at once. */
    void init (const ZubiBankMetadata::SampleDataSource* table, SampleBankBase* bank, bool precacheAvailable);

    /** Appends one cache per start-cache entry: preloaded over the precache memory (entries
        outside its `precacheSize` bytes are skipped), or on demand without memory. */
    void createStartCaches (const std::uint8_t* precache, std::uint64_t precacheSize);

    /** The bank's PCM item offset. */
    std::uint64_t getFileBaseOffset (int fileIndex) const override;
    /** 64. */
    int getHeaderSize() const override { return 64; }
    /** `fileIndex`, an unsigned byte (0–255). */
    int getFileIndex() const override;
    std::uint32_t getDataStart() const override;
    std::uint32_t getNumFrames() const override;
    int getNumChannels() const override;
    int getBytesPerSample() const override;
    std::int32_t getPitchOffset() const override;
    std::uint32_t getSampleRate() const override;
    bool isEncoded() const override;
    void getCodecCoefficients (int channel, std::int32_t& first, std::int32_t& second) const override;
    float getChannelGain (int channel) const override;

    /** The table, or null. */
    const ZubiBankMetadata::SampleDataSource* getTable() const noexcept { return table; }

private:
    const ZubiBankMetadata::SampleDataSource* table = nullptr;
};
} // namespace Corvane
