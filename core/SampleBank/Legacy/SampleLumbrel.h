#pragma once

#include "SampleBank/Legacy/SampleDataSourceLumbrel.h"
#include "SampleBank/SampleBase.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane
{
/** A sample of a legacy bank, answered from its 86-byte big-endian "CSample" image. */
class SampleLumbrel : public SampleBase
{
public:
    /** Bytes of one image. */
    static constexpr int imageSize = 86;

    /** The image with its multi-byte fields in host order. */
    struct Image
    {
        std::uint32_t sampleRate = 0;
        std::int8_t loopTune = 0;
        std::uint8_t flags = 0;
        std::uint8_t channels = 0;
        std::uint8_t bytesPerSample = 0;
        std::array<std::uint32_t, numStartSelectors> startFrames {}; ///< selectors 0 to 8
        std::uint32_t loopStart = 0;
        std::uint32_t end = 0;               ///< last frame + 1
        std::uint32_t alternateStartCandidate = 0;
        std::uint32_t alternateEnd = 0;
        std::uint32_t dataStart = 0;
        std::uint16_t fileIndex = 0;
        std::int8_t loopTuneTenths = 0;
        std::array<std::array<std::uint16_t, 2>, 2> codec {}; ///< per channel, parameters a and b
        std::array<std::int32_t, 2> gain {};                  ///< per channel, 29 fractional bits
        std::uint16_t linkedIndex = 0xFFFF;
    };

    /** Flag bits of the image. */
    enum Flags : std::uint8_t
    {
        loopOffBit = 1 << 1,
        reverseBit = 1 << 2,
        gainBoostBit = 1 << 3,
        encodedBit = 1 << 5,
        optionBit = 1 << 7
    };

    /** A zeroed sample of this bank. */
    explicit SampleLumbrel (SampleBankBase* bank);

    /** Converts 86 big-endian bytes. */
    static Image decodeImage (const std::uint8_t* bytes) noexcept;

    bool isLinked() const override { return linked != nullptr; }
    /** Its own data source, or the linked sample's. */
    SampleDataSourceBase* getDataSource() override;
    bool isPlayable() const override { return true; }
    int getLoopTune() const override { return 10 * image.loopTune + image.loopTuneTenths; }
    bool isLoopOff() const override { return (image.flags & loopOffBit) != 0; }
    bool isReverse() const override { return (image.flags & reverseBit) != 0; }
    bool hasGainBoost() const override { return (image.flags & gainBoostBit) != 0; }
    bool getOptionFlag() const override { return (image.flags & optionBit) != 0; }
    std::uint32_t getStartFrame (int selector) const override;
    int getEndFrame() const override { return int (image.end) - 1; }
    std::uint32_t getLoopStart() const override { return image.loopStart; }
    int getAlternateEnd() const override { return int (image.alternateEnd); }
    std::uint32_t getAlternateStart() const override;
    /** The stored decoder state of a channel at a selector, upper 16 bits of each value. */
    void getStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const override;

    /** The full decoder state values of a channel at a selector. */
    void getFullStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const;

    /** The image in host order. */
    const Image& getImage() const noexcept { return image; }
    /** Replaces the image and derives frame count and pitch offset; links and states are the bank's. */
    void setImage (const Image& newImage);
    /** The larger of end and alternate end, raised by samples that link to this one. */
    std::uint32_t getFrameCount() const noexcept { return frameCount; }
    /** Raises the frame count to at least this. */
    void raiseFrameCount (std::uint32_t frames) noexcept;
    /** 12 x (log2 (rate) - log2 (48000)) semitones in 16.16, clamped to the int32 range. */
    std::int32_t getPitchOffsetValue() const noexcept { return pitchOffset; }
    /** Sets or clears the sample whose data this one plays. */
    void setLinkedSample (SampleLumbrel* sample) noexcept { linked = sample; }
    /** The linked sample or null. */
    SampleLumbrel* getLinkedSample() const noexcept { return linked; }
    /** Its own data source. */
    SampleDataSourceLumbrel& getOwnDataSource() noexcept { return dataSource; }

    /** Decodes the encoded data from frame 0 in the PCM file at `path` and keeps the decoder state
        at every non-zero start frame; reads no byte past the file's end. False when the file
        cannot be read (the states stay as they were). */
    bool computeStartStates (const std::string& path);

    /** The pitch offset of a sample rate. */
    static std::int32_t pitchOffsetOfRate (std::uint32_t rate) noexcept;

private:
    Image image;
    SampleDataSourceLumbrel dataSource;
    std::uint32_t frameCount = 0;
    std::int32_t pitchOffset = 0;
    SampleLumbrel* linked = nullptr;
    std::array<std::array<std::array<std::int32_t, 2>, numStartSelectors>, 2> startStates {};
};
} // namespace Corvane
