/*
 * Packs an owner, a kind, an index and a value into a UUID that starts with fixed tag letters, and
 * reads these fields back. The constructor fixes the byte layout; the getters, the tests and
 * parseCollectionFolderName address the same byte positions, so they must change together. Names
 * for a kind come from one table indexed by the kind byte. getReservedUuidFolder writes the folder
 * name that parseCollectionFolderName reads back into owner and index.
 */
#include "Utility/ReservedUuid.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace Corvane
{
ReservedUuid::ReservedUuid (std::uint8_t owner, std::uint8_t kind, std::uint16_t index, std::uint32_t value) noexcept
{
    // Index and value go in low byte first, whatever the byte order of the machine. Owner 2, kind
    // 1, index 0x0123 and value 0xFFFFFFFF print as 5a756269-0200-0000-0001-2301ffffffff.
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
    // Owner 2 with index 0x0123 gives 0x20123. The key is at most 0xFFFFFF, so it is never
    // negative, and kind and value do not enter it: UUIDs that differ only in those share a key.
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
    // Each byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
    // 24 would reach the sign bit of an int.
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

bool ReservedUuid::isVoiceModel (const Uuid& uuid, std::int32_t typeNumber) noexcept
{
    // The number is compared as unsigned, just as forVoiceModel stores it, so a negative type
    // number matches too: -2 is held as 0xFFFFFFFE.
    return getKind (uuid) == voiceModel && getIndex (uuid) == 0 && getValue (uuid) == std::uint32_t (typeNumber);
}

bool ReservedUuid::isEffectAlgorithm (const Uuid& uuid, std::int32_t typeNumber) noexcept
{
    return getKind (uuid) == effect && getIndex (uuid) == 0 && getValue (uuid) == std::uint32_t (typeNumber);
}

namespace
{
struct KindNames
{
    const char* name;
    const char* folder;
    const char* display;
};

// The position of a row is its kind number, so a new kind needs its row at exactly that place. Row
// 0 also serves as the answer for unknown kinds.
constexpr KindNames kindNames[] = {
    { "Unknown", "Unknown", "Unknown" },
    { "Sample", "Sample", "Sample" },
    { "MultiSample", "Sample", "Multisample" },
    { "MultiSampleSet", "Sample", "Multisample Set" },
    { "Monolithic PCM", "Sample", "Monolithic PCM" },
    { "Performance", "Performance", "Performance" },
    { "Program", "Program", "Program" },
    { "VoiceModel", "VoiceModel", "Synth Engine" },
    { "Effect", "Effect", "Effect" },
};

const KindNames& namesOf (std::int32_t kind) noexcept
{
    return kind > 0 && kind < std::int32_t (std::size (kindNames)) ? kindNames[kind] : kindNames[0];
}

// Accepts hex digits only, without sign or prefix, and fails on empty text. After a failure the
// value may hold the digits read so far. There is no overflow check; the callers here pass at most
// four digits.
bool parseHex (const std::string& text, unsigned& value) noexcept
{
    if (text.empty())
        return false;
    value = 0;
    for (const char c : text)
    {
        const int digit = std::isdigit (static_cast<unsigned char> (c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                      ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                      ? c - 'A' + 10
                                                                        : -1;
        if (digit < 0)
            return false;
        value = value * 16 + unsigned (digit);
    }
    return true;
}
} // namespace

std::string ReservedUuid::kindName (std::int32_t kind) { return namesOf (kind).name; }

std::string ReservedUuid::kindFolderName (std::int32_t kind) { return namesOf (kind).folder; }

std::string ReservedUuid::displayName (const Uuid& uuid)
{
    const auto kind = getKind (uuid);
    // The kind is tested separately because isSampleBankUuid looks at the tag and the value but
    // not at byte 9.
    if (kind == sampleBank && isSampleBankUuid (uuid))
        return "Sample Library";
    return namesOf (kind).display;
}

bool ReservedUuid::parseCollectionFolderName (const std::string& folderPath, Uuid& uuid) noexcept
{
    auto name = folderPath;
    while (! name.empty() && name.back() == '/')
        name.pop_back();
    if (const auto slash = name.rfind ('/'); slash != std::string::npos)
        name.erase (0, slash + 1);

    unsigned owner = 0, index = 0;
    // The length test comes first because substr throws when its start lies beyond the end. A name
    // of exactly 3 characters passes it but leaves no index digits, which parseHex refuses.
    if (name.size() < 3 || ! parseHex (name.substr (0, 2), owner) || ! parseHex (name.substr (3, 4), index))
        return false;

    // Nothing is written before both numbers have parsed. For "Sample/02-0123/" byte 4 becomes
    // 0x02, byte 10 0x23 and byte 11 0x01; the tag letters are not set here and must come from the
    // UUID passed in.
    auto bytes = uuid.getBytes();
    bytes[4] = std::uint8_t (owner);
    bytes[9] = sampleBank;
    bytes[10] = std::uint8_t (index);
    bytes[11] = std::uint8_t (index >> 8);
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xFF;
    uuid = Uuid (bytes);
    return true;
}

std::string getReservedUuidFolder (const std::string& baseFolder, const Uuid& uuid)
{
    // Two digits, a hyphen, four digits and the closing NUL take 8 characters, so the name always
    // fits.
    char name[16];
    std::snprintf (name, sizeof (name), "%02X-%04X", unsigned (ReservedUuid::getOwner (uuid)), unsigned (ReservedUuid::getIndex (uuid)));
    std::string folder = baseFolder;
    if (! folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + ReservedUuid::kindFolderName (ReservedUuid::getKind (uuid)) + '/' + name;
}
} // namespace Corvane
