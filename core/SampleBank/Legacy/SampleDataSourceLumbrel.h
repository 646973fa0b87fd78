#pragma once

#include "SampleBank/SampleDataSourceBase.h"

namespace Corvane
{
class SampleLumbrel;

/** The data source of a legacy sample: it reads the fields of its sample's image. */
class SampleDataSourceLumbrel : public SampleDataSourceBase
{
public:
    /** A data source of this sample in this bank. */
    SampleDataSourceLumbrel (SampleLumbrel& sample, SampleBankBase* bank);
    /** Deletes the start caches while this source can still answer a load they have running. */
    ~SampleDataSourceLumbrel() override;

    /** 0: legacy PCM files are never combined. */
    std::uint64_t getFileBaseOffset (int) const override { return 0; }
    /** 64. */
    int getHeaderSize() const override { return 64; }
    int getFileIndex() const override;
    std::uint32_t getDataStart() const override;
    /** The sample's derived frame count. */
    std::uint32_t getNumFrames() const override;
    int getNumChannels() const override;
    int getBytesPerSample() const override;
    /** The sample's derived pitch offset. */
    std::int32_t getPitchOffset() const override;
    std::uint32_t getSampleRate() const override;
    bool isEncoded() const override;
    void getCodecCoefficients (int channel, std::int32_t& first, std::int32_t& second) const override;
    float getChannelGain (int channel) const override;

private:
    SampleLumbrel& sample;
};
} // namespace Corvane
