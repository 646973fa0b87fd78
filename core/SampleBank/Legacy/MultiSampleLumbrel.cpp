/*
 * Unpacks a multisample image and finds its key zones in the owning bank, which holds them for all
 * its multisamples.
 */
#include "SampleBank/Legacy/MultiSampleLumbrel.h"

#include "SampleBank/Legacy/LegacyImageBytes.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"

#include <cstring>

namespace Corvane
{
MultiSampleLumbrel::MultiSampleLumbrel (SampleBankLumbrel& owner, int position) : legacyBank (owner)
{
    bank = &owner;
    index = position;
}

MultiSampleLumbrel::Image MultiSampleLumbrel::decodeImage (const std::uint8_t* b)
{
    Image image;
    image.firstKeyZone = LegacyImageBytes::readUint16 (b);
    image.numKeyZones = b[2];
    image.typeCode = b[3];
    const auto* text = reinterpret_cast<const char*> (b + 4);
    // A name that fills all 24 bytes has no NUL, so the length is capped.
    image.rawName.assign (text, strnlen (text, 24));
    return image;
}

MultiSampleKeyZoneBase* MultiSampleLumbrel::getKeyZone (int zone)
{
    if (zone < 0)
        return nullptr;
    // Zones are numbered from this multisample's first: with firstKeyZone 10, zone 2 is the bank's
    // zone 12.
    return legacyBank.getKeyZone (int (image.firstKeyZone) + zone);
}

void MultiSampleLumbrel::setImage (const Image& newImage)
{
    image = newImage;
    name = SampleBankLumbrel::normaliseName (image.rawName);
}
} // namespace Corvane
