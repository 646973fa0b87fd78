/*
 * Turns a big-endian key zone image into host-order fields and percentages. setImage and
 * setDrumImage both store an image and refresh the cached percentages, which the level getters
 * then read without converting again. The bottom key is not part of the image, and neither setter
 * touches it.
 */
#include "SampleBank/Legacy/MultiSampleKeyZoneLumbrel.h"

#include "SampleBank/Legacy/LegacyImageBytes.h"

#include <cmath>

namespace Corvane
{
MultiSampleKeyZoneLumbrel::Image MultiSampleKeyZoneLumbrel::decodeImage (const std::uint8_t* b) noexcept
{
    Image image;
    image.sampleIndex = LegacyImageBytes::readUint16 (b);
    image.channelSelect = b[2];
    image.topKey = b[3];
    image.rootKey = b[4];
    image.flags = b[5];
    // Read unsigned, then made signed: bytes FF 9C become -100 cents.
    image.tune = std::int16_t (LegacyImageBytes::readUint16 (b + 6));
    image.levels[0] = std::int8_t (b[8]);
    image.bipolarParameter = b[9];
    // Bytes 10 and 17 to 19 are not read, so the offsets jump here and after the loop.
    for (int p = 0; p < 6; ++p)
        image.levelParameters[std::size_t (p)] = std::int8_t (b[11 + p]);
    image.tuneTenths = std::int8_t (b[20]);
    image.levels[1] = std::int8_t (b[21]);
    return image;
}

float MultiSampleKeyZoneLumbrel::percentageOf (int value) noexcept
{
    // Rounds in tenths of a percent: 50 gives 505.05, then 505, then 50.5.
    return float (std::round (float (value) * 1000.0f / 99.0f)) * 0.1f;
}

// The range has 64 steps below the centre and 63 above, so each side needs its own divisor to
// reach -100 at 0 and +100 at 127.
float MultiSampleKeyZoneLumbrel::bipolarOf (int value) noexcept
{
    if (value == 64)
        return 0.0f;
    if (value > 64)
        return float (value - 64) * 100.0f / 63.0f;
    return float (64 - value) * -100.0f / 64.0f;
}

void MultiSampleKeyZoneLumbrel::setImage (const Image& newImage, SampleBase* playedSample)
{
    image = newImage;
    sample = playedSample;
    levels = { percentageOf (image.levels[0]), percentageOf (image.levels[1]) };
    parameters[0] = bipolarOf (image.bipolarParameter);
    for (std::size_t p = 0; p < 6; ++p)
        parameters[p + 1] = percentageOf (image.levelParameters[p]);
}

void MultiSampleKeyZoneLumbrel::setDrumImage (std::uint16_t sampleIndex, SampleBase* playedSample)
{
    // The reset below would clear the tuning, so it is saved first and put back.
    const auto tune = image.tune;
    const auto tenths = image.tuneTenths;
    image = {};
    image.sampleIndex = sampleIndex;
    image.topKey = 127;
    image.rootKey = 60;
    image.flags = 1;
    image.tune = tune;
    image.tuneTenths = tenths;
    sample = playedSample;
    levels = { 0.0f, 0.0f };
    parameters = {};
    // Set directly, because the reset image holds 64 here, which bipolarOf would turn into 0.
    parameters[0] = -100.0f;
}

void MultiSampleKeyZoneLumbrel::getLevelOffsets (float& first, float& second) const
{
    first = levels[0] * 0.01f;
    second = levels[1] * 0.01f;
}

int MultiSampleKeyZoneLumbrel::getLevelParameter (int parameter) const
{
    if (parameter < 0 || parameter > 6)
        return 0;
    return int (std::round (parameters[std::size_t (parameter)]));
}

int MultiSampleKeyZoneLumbrel::getChannelSelect() const
{
    return image.channelSelect <= 2 ? image.channelSelect : 0;
}
} // namespace Corvane
