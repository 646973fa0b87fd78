#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>

namespace Corvane
{
/** The reserved UUID of the maker's content: bytes 0 to 3 the tag letters "Zubi", byte 4 the
    owner, bytes 5 to 8 zero, byte 9 the kind, bytes 10 and 11 a 16-bit index and bytes 12 to 15
    a 32-bit value (both little-endian). A sample bank's UUID has all four value bytes 0xFF. */
class ReservedUuid
{
public:
    /** Owner bytes. */
    enum Owner : std::uint8_t
    {
        maker = 0,
        amplifierBrand = 1,
        user = 2
    };

    /** Kind bytes. */
    enum Kind : std::uint8_t
    {
        sampleBank = 1,
        multiSample = 2,
        multiSampleSet = 3,
        pcmFile = 4,
        performance = 5,
        program = 6,
        voiceModel = 7,
        effect = 8
    };

    /** The value bytes of a sample bank's UUID. */
    static constexpr std::uint32_t bankValue = 0xFFFFFFFFu;

    /** The value of a bank's precache PCM file. */
    static constexpr std::int32_t precacheFileIndex = -2;

    /** The reserved UUID of these fields. */
    ReservedUuid (std::uint8_t owner, std::uint8_t kind, std::uint16_t index, std::uint32_t value) noexcept;

    /** The kind-1 UUID of a sample bank. */
    static ReservedUuid forSampleBank (std::uint8_t owner, std::uint16_t index) noexcept;

    /** The reserved UUID of a voice model type. */
    static ReservedUuid forVoiceModel (std::int32_t typeNumber) noexcept;

    /** The reserved UUID of an effect algorithm type. */
    static ReservedUuid forEffectAlgorithm (std::int32_t typeNumber) noexcept;

    /** The bank key of a UUID: its owner byte shifted left by 16 bits, or-ed with its index. */
    static std::int32_t bankKey (const Uuid& uuid) noexcept;

    /** The 16 bytes as a UUID (the bytes keep their order). */
    Uuid toUuid() const noexcept { return uuid; }

    /** The UUID's text form. */
    std::string toString() const { return uuid.toString(); }

    /** Byte 4. */
    static std::uint8_t getOwner (const Uuid& uuid) noexcept { return uuid.getBytes()[4]; }
    /** Byte 9. */
    static std::uint8_t getKind (const Uuid& uuid) noexcept { return uuid.getBytes()[9]; }
    /** Bytes 10 and 11, little-endian. */
    static std::uint16_t getIndex (const Uuid& uuid) noexcept;
    /** Bytes 12 to 15, little-endian. */
    static std::uint32_t getValue (const Uuid& uuid) noexcept;

    /** Whether the UUID names this voice model type: kind 7, index 0 and the number as value (the
        tag is not looked at). */
    static bool isVoiceModel (const Uuid& uuid, std::int32_t typeNumber) noexcept;
    /** Whether the UUID names this effect algorithm type: kind 8, index 0 and the number as value. */
    static bool isEffectAlgorithm (const Uuid& uuid, std::int32_t typeNumber) noexcept;

    /** "Sample", "MultiSample", "MultiSampleSet", "Monolithic PCM", "Performance", "Program",
        "VoiceModel", "Effect" for kinds 1 to 8, else "Unknown". */
    static std::string kindName (std::int32_t kind);
    /** The folder of a kind below the collections folder: "Sample" for kinds 1 to 4,
        "Performance", "Program", "VoiceModel", "Effect" for 5 to 8, else "Unknown". */
    static std::string kindFolderName (std::int32_t kind);
    /** What users read for the UUID's kind: "Sample Library" for a sample bank (kind 1, value
        0xFFFFFFFF), "Sample" for another kind-1 UUID, "Multisample", "Multisample Set",
        "Monolithic PCM", "Performance", "Program", "Synth Engine", "Effect", else "Unknown". */
    static std::string displayName (const Uuid& uuid);

    /** Reads a collection folder's name "OO-IIII" (the last component of the path) into the owner
        byte and the index (at most four digits are read; the separator is not looked at), and
        makes the UUID a sample bank's (kind 1, value 0xFFFFFFFF); the other bytes stay as given.
        False, with the bytes as they were, for fewer than 3 characters or digits that are not
        hexadecimal. */
    static bool parseCollectionFolderName (const std::string& folderPath, Uuid& uuid) noexcept;

private:
    Uuid uuid;
};

/** True when bytes 0 to 3 are the tag letters "Zubi" and bytes 6 and 7 are zero (bytes 4, 5, 8
    and 9 to 15 are not looked at). */
bool isReservedUuid (const Uuid& uuid) noexcept;

/** True for a reserved UUID of a sample bank: tag letters, bytes 6 and 7 zero, bytes 12 to 15 all 0xFF. */
bool isSampleBankUuid (const Uuid& uuid) noexcept;

/** baseFolder / the kind folder of byte 9 / "OO-IIII" (owner byte and index in upper-case hex). */
std::string getReservedUuidFolder (const std::string& baseFolder, const Uuid& uuid);
} // namespace Corvane
