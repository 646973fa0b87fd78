#include "Utility/ReservedUuid.h"

#include <cstdio>

namespace Corvane
{
ReservedUuid::ReservedUuid (std::uint8_t owner, std::uint8_t kind, std::uint16_t index, std::uint32_t value) noexcept
{
    Uuid::Bytes bytes { 'Z', 'u', 'b', 'i', owner, 0, 0, 0, 0, kind,
                        std::uint8_t (index), std::uint8_t (index >> 8),
                        std::uint8_t (value), std::uint8_t (value >> 8), std::uint8_t (value >> 16), std::uint8_t (value >> 24) };
    uuid = Uuid (bytes);
}

ReservedUuid ReservedUuid::forSampleBank (std::uint8_t owner, std::uint16_t index) noexcept
{
    return { owner, sampleBank, index, bankValue };
}

ReservedUuid ReservedUuid::forVoiceModel (std::int32_t typeNumber) noexcept
{
    return { maker, voiceModel, 0, std::uint32_t (typeNumber) };
}

ReservedUuid ReservedUuid::forEffectAlgorithm (std::int32_t typeNumber) noexcept
{
    return { maker, effect, 0, std::uint32_t (typeNumber) };
}

std::int32_t ReservedUuid::bankKey (const Uuid& uuid) noexcept
{
    return (std::int32_t (getOwner (uuid)) << 16) | getIndex (uuid);
}

std::uint16_t ReservedUuid::getIndex (const Uuid& uuid) noexcept
{
    const auto& b = uuid.getBytes();
    return std::uint16_t (b[10] | (b[11] << 8));
}

std::uint32_t ReservedUuid::getValue (const Uuid& uuid) noexcept
{
    const auto& b = uuid.getBytes();
    return std::uint32_t (b[12]) | (std::uint32_t (b[13]) << 8) | (std::uint32_t (b[14]) << 16) | (std::uint32_t (b[15]) << 24);
}

bool isReservedUuid (const Uuid& uuid) noexcept
{
    const auto& b = uuid.getBytes();
    return b[0] == 'Z' && b[1] == 'u' && b[2] == 'b' && b[3] == 'i' && b[6] == 0 && b[7] == 0;
}

bool isSampleBankUuid (const Uuid& uuid) noexcept
{
    return isReservedUuid (uuid) && ReservedUuid::getValue (uuid) == ReservedUuid::bankValue;
}

std::string getKindFolderName (std::int32_t kind)
{
    switch (kind)
    {
        case ReservedUuid::sampleBank:
        case ReservedUuid::multiSample:
        case ReservedUuid::multiSampleSet:
        case ReservedUuid::pcmFile: return "Sample";
        case ReservedUuid::performance: return "Performance";
        case ReservedUuid::program: return "Program";
        case ReservedUuid::voiceModel: return "VoiceModel";
        case ReservedUuid::effect: return "Effect";
        default: return "Unknown";
    }
}

std::string getReservedUuidFolder (const std::string& baseFolder, const Uuid& uuid)
{
    char name[16];
    std::snprintf (name, sizeof (name), "%02X-%04X", unsigned (ReservedUuid::getOwner (uuid)), unsigned (ReservedUuid::getIndex (uuid)));
    std::string folder = baseFolder;
    if (! folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + getKindFolderName (ReservedUuid::getKind (uuid)) + '/' + name;
}
} // namespace Corvane
