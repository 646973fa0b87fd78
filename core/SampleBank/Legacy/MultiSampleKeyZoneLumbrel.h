#pragma once

#include "SampleBank/MultiSampleKeyZoneBase.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** A key zone of a legacy bank, answered from its 22-byte "CSample keyZone" image (or from a drum
    image, which makes a fixed-pitch zone over the whole keyboard). */
class MultiSampleKeyZoneLumbrel : public MultiSampleKeyZoneBase
{
public:
    /** Bytes of one image. */
    static constexpr int imageSize = 22;

    /** The image fields that are read, in host order. */
    struct Image
    {
        std::uint16_t sampleIndex = 0;
        std::uint8_t channelSelect = 0;
        std::uint8_t topKey = 0;
        std::uint8_t rootKey = 0;
        std::uint8_t flags = 0;      ///< bit 0 fixed pitch
        std::int16_t tune = 0;       ///< cents
        std::int8_t tuneTenths = 0;
        std::array<std::int8_t, 2> levels {};             ///< 0 to 99
        std::uint8_t bipolarParameter = 64;                ///< level parameter 0, around 64
        std::array<std::int8_t, 6> levelParameters {};    ///< parameters 1 to 6, 0 to 99
    };

    MultiSampleKeyZoneLumbrel() = default;

    /** Converts 22 big-endian bytes. */
    static Image decodeImage (const std::uint8_t* bytes) noexcept;

    int getTune() const override { return 10 * image.tune + image.tuneTenths; }
    int getRootKey() const override { return image.rootKey; }
    int getBottomKey() const override { return bottomKey; }
    int getTopKey() const override { return image.topKey; }
    bool isFixedPitch() const override { return (image.flags & 1) != 0; }
    void getLevelOffsets (float& first, float& second) const override;
    int getLevelParameter (int parameter) const override;
    int getChannelSelect() const override;
    bool hasLevelParameters() const override { return true; }

    /** Replaces the image and the sample it plays; the levels follow the image. */
    void setImage (const Image& newImage, SampleBase* playedSample);
    /** Sets the image of a drum zone: keys 0 (bottom unchanged) to 127, root 60, fixed pitch,
        levels 0 and parameter 0 at -100. */
    void setDrumImage (std::uint16_t sampleIndex, SampleBase* playedSample);
    /** The image. */
    const Image& getImage() const noexcept { return image; }
    /** Sets the derived bottom key. */
    void setBottomKey (int key) noexcept { bottomKey = key; }
    /** The two level percentages. */
    const std::array<float, 2>& getLevelPercentages() const noexcept { return levels; }
    /** The seven level parameters in percent (the first bipolar). */
    const std::array<float, 7>& getLevelParameterValues() const noexcept { return parameters; }

    /** A 0-99 value as a percentage, to a tenth. */
    static float percentageOf (int value) noexcept;
    /** A value around 64 as -100 to +100. */
    static float bipolarOf (int value) noexcept;

private:
    Image image;
    int bottomKey = 0;
    std::array<float, 2> levels {};
    std::array<float, 7> parameters {};
};
} // namespace Corvane
