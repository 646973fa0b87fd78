/*
 * Resolves stored voice model patches and effects to a type UUID and that type's data. When
 * type_uuid is filled, it and `data` are used directly. Otherwise findLegacyField searches the
 * message's unknown fields for a number from the matching table; its type number selects a
 * reserved UUID and its bytes are the data. The UUID and data functions test the same condition
 * and run the same search, so for one message both results describe the same type. The two must
 * stay in step.
 */
#include "Voice/LegacyTypeResolution.h"

#include "SubRate/Fx/Effect.pb.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"
#include "Utility/ReservedUuid.h"

#include <google/protobuf/unknown_field_set.h>

#include <array>
#include <cstdint>
#include <utility>

namespace Corvane
{
namespace
{
using LegacyEntry = std::pair<std::int32_t, std::int32_t>; // field number, type number

// No entry gives type 0, so here 0 can only come from a message without a legacy field.
constexpr std::array<LegacyEntry, 8> voiceModelTable { {
        { 10, 1 }, { 11, 2 }, { 12, 3 }, { 13, 4 }, { 14, 5 }, { 15, 8 }, { 16, 9 }, { 19, 11 } } };

// Ordered by type number, with no entry for type 79. Field 10 gives type 0, which is also the
// result when nothing matches.
constexpr std::array<LegacyEntry, 87> effectTable { {
        { 10, 0 }, { 24, 1 }, { 25, 2 }, { 20, 3 }, { 73, 4 }, { 53, 5 }, { 64, 6 }, { 67, 7 }, { 39, 8 }, { 17, 9 },
        { 79, 10 }, { 76, 11 }, { 97, 12 }, { 22, 13 }, { 93, 14 }, { 70, 15 }, { 19, 16 }, { 56, 17 }, { 49, 18 }, { 88, 19 },
        { 82, 20 }, { 11, 21 }, { 63, 22 }, { 69, 23 }, { 44, 24 }, { 27, 25 }, { 26, 26 }, { 13, 27 }, { 89, 28 }, { 46, 29 },
        { 90, 30 }, { 34, 31 }, { 51, 32 }, { 35, 33 }, { 38, 34 }, { 42, 35 }, { 14, 36 }, { 96, 37 }, { 59, 38 }, { 33, 39 },
        { 66, 40 }, { 31, 41 }, { 41, 42 }, { 62, 43 }, { 92, 44 }, { 28, 45 }, { 91, 46 }, { 18, 47 }, { 43, 48 }, { 61, 49 },
        { 83, 50 }, { 75, 51 }, { 84, 52 }, { 21, 53 }, { 12, 54 }, { 29, 55 }, { 54, 56 }, { 37, 57 }, { 23, 58 }, { 57, 59 },
        { 45, 60 }, { 80, 61 }, { 48, 62 }, { 32, 63 }, { 94, 64 }, { 55, 65 }, { 58, 66 }, { 50, 67 }, { 68, 68 }, { 74, 69 },
        { 95, 70 }, { 71, 71 }, { 60, 72 }, { 72, 73 }, { 36, 74 }, { 30, 75 }, { 65, 76 }, { 52, 77 }, { 40, 78 }, { 47, 80 },
        { 77, 81 }, { 16, 82 }, { 78, 83 }, { 87, 84 }, { 81, 85 }, { 15, 86 }, { 86, 87 } } };

/** The first unknown field of the message whose number the table knows: its type number and content. */
template <std::size_t N>
std::pair<std::int32_t, std::string> findLegacyField (const google::protobuf::Message& message, const std::array<LegacyEntry, N>& table)
{
    // The legacy numbers are looked for among the fields the parser kept as unknown, so a field
    // number the message class declares would no longer be found here.
    const auto& unknown = message.GetReflection()->GetUnknownFields (message);
    for (int i = 0; i < unknown.field_count(); ++i)
    {
        const auto& field = unknown.field (i);
        // The order in the message decides, not the order in the table. A match that is not
        // length-delimited still settles the type but has empty content.
        for (const auto& [fieldNumber, typeNumber] : table)
            if (field.number() == fieldNumber)
                return { typeNumber, field.type() == google::protobuf::UnknownField::TYPE_LENGTH_DELIMITED ? field.length_delimited() : std::string() };
    }
    return { 0, {} };
}

Uuid uuidOfBytes (const std::string& bytes) { return Uuid::fromBytes (bytes.data(), bytes.size()); }
} // namespace

Uuid voiceModelTypeUuidFromMessage (const ZubiProtocolMessage::VoiceModelPatch& message)
{
    if (! message.type_uuid().empty())
        return uuidOfBytes (message.type_uuid());
    // With field 15 as the first known one, the table gives type 8.
    return ReservedUuid::forVoiceModel (findLegacyField (message, voiceModelTable).first).toUuid();
}

std::string voiceModelPatchData (const ZubiProtocolMessage::VoiceModelPatch& message)
{
    if (! message.type_uuid().empty())
        return message.data();
    return findLegacyField (message, voiceModelTable).second;
}

Uuid effectTypeUuidFromMessage (const ZubiProtocolMessage::Effect& message)
{
    if (! message.type_uuid().empty())
        return uuidOfBytes (message.type_uuid());
    return ReservedUuid::forEffectAlgorithm (findLegacyField (message, effectTable).first).toUuid();
}

std::string effectData (const ZubiProtocolMessage::Effect& message)
{
    if (! message.type_uuid().empty())
        return message.data();
    return findLegacyField (message, effectTable).second;
}
} // namespace Corvane
