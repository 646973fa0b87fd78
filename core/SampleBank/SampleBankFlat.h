#pragma once

#include "SampleBank/MultiSampleFlat.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankMetadata.h"
#include "SampleBank/SampleFlat.h"

#include <string>
#include <vector>

namespace ZubiBankMetadata
{
struct SampleBank;
}

namespace Corvane
{
/** A sample bank read in place from its metadata buffer, which it owns. */
class SampleBankFlat : public SampleBankBase
{
public:
    /** Builds the bank's objects over the metadata; the folder is the one that holds its files
        (a combined bank: the combined file). */
    SampleBankFlat (SampleBankOwner& owner, SampleBankMetadata metadata, const std::string& folder, bool combinedFile);
    /** Gives the precache memory back. */
    ~SampleBankFlat() override;

    const char* getName() const override;
    int getNumMultiSamples() const override { return int (multiSamples.size()); }
    int getNumSamples() const override { return int (samples.size()); }
    bool isPlayable() const override { return true; }
    MultiSampleBase* getMultiSample (int index) override;
    SampleBase* getSample (int index) override;
    bool isPreloaded() const override { return preloaded; }
    /** Reads the precache data into sample memory and builds the preloaded start caches. */
    bool preload (Progress* progress, const std::atomic<bool>* cancel) override;
    std::string getOwnerName() const override { return label; }
    bool hasOnlyReservedMultiSamples() const override { return onlyReserved; }
    bool isCombinedFile() const override { return combined; }
    std::uint64_t getPcmItemOffset (int index) const override;

    /** At least one multisample and one sample, and every PCM file present (a combined bank:
        its precache and PCM items located). */
    bool isValid() const;
    /** Why the bank fails that check, as a clause about the bank ("its PCM file 0 ... is
        missing"); empty when it passes. */
    std::string findFault() const;

    /** Gives the bank another owner byte and index: a combined file's bank is named by its opener. */
    void setBankIdentity (std::uint8_t ownerByte, std::uint16_t index) { setIdentity (ownerByte, index); }
    /** Sets where a combined file's precache and PCM items lie. */
    void setCombinedLayout (std::uint64_t precacheOffset, std::uint64_t precacheLength, std::vector<std::uint64_t> pcmItemOffsets);

    /** The PCM length recorded at byte 60 of a PCM file; 0 when it cannot be read. */
    static std::int32_t readPcmSize (const std::string& path);

    /** A combined file's precache payload length (0 otherwise). */
    std::uint64_t getPrecacheLength() const noexcept { return precacheLength; }

    /** The metadata. */
    const SampleBankMetadata& getMetadata() const noexcept { return metadata; }

private:
    SampleBankMetadata metadata;
    const ZubiBankMetadata::SampleBank* root = nullptr;
    std::vector<MultiSampleFlat> multiSamples;
    std::vector<SampleFlat> samples;
    std::string label;
    std::uint8_t* precacheMemory = nullptr;
    bool preloaded = false;
    bool onlyReserved = true;
    bool combined = false;
    std::uint64_t precacheOffset = 0;
    std::uint64_t precacheLength = 0;
    std::vector<std::uint64_t> pcmItemOffsets;
};
} // namespace Corvane
