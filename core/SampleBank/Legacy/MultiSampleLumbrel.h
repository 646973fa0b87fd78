#pragma once

#include "SampleBank/MultiSampleBase.h"

#include <cstdint>
#include <string>

namespace Corvane
{
class SampleBankLumbrel;

/** A multisample of a legacy bank, answered from its 28-byte "CMultisample" image (or from a
    drum image: one key zone). */
class MultiSampleLumbrel : public MultiSampleBase
{
public:
    /** Bytes of one image. */
    static constexpr int imageSize = 28;

    /** The image fields, in host order. */
    struct Image
    {
        std::uint16_t firstKeyZone = 0;
        std::uint8_t numKeyZones = 0;
        std::uint8_t typeCode = 0;
        std::string rawName; ///< bytes 4-27 up to the first NUL
    };

    /** A zeroed multisample at this index of the bank. */
    MultiSampleLumbrel (SampleBankLumbrel& bank, int index);

    /** Converts 28 big-endian bytes. */
    static Image decodeImage (const std::uint8_t* bytes);

    /** The normalised name. */
    std::string getName() const override { return name; }
    /** "Zubi". */
    std::string getAuthor() const override { return "Zubi"; }
    int getNumKeyZones() const override { return image.numKeyZones; }
    /** The bank's key zone at first + index; null beyond the bank's key zones. */
    MultiSampleKeyZoneBase* getKeyZone (int index) override;
    bool isPlayable() const override { return true; }
    int getTypeCode() const override { return image.typeCode; }

    /** Replaces the image; the name is normalised. */
    void setImage (const Image& newImage);
    /** The image. */
    const Image& getImage() const noexcept { return image; }

private:
    SampleBankLumbrel& legacyBank;
    Image image;
    std::string name;
};
} // namespace Corvane
