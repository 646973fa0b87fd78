/*
 * Checks the registry that maps voice models to indices, names and type UUIDs, and the resolution
 * of stored messages that carry their type as a field number. The registry starts with Off at
 * index 0, which is also the answer to a failed lookup. Registering a model assigns its index,
 * asks for its text and then its memory needs, and keeps the largest of each size. The patch voice
 * type descriptor reaches a registry through VoiceModelTypeList, a shared instance that a test
 * sets and must withdraw. The legacy tests build wire bytes by hand and parse them into current
 * messages.
 */
#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Value.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "SubRate/Fx/Effect.pb.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"
#include "Utility/ReservedUuid.h"
#include "Voice/LegacyTypeResolution.h"
#include "Voice/VoiceModelManager.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvane
{
namespace
{
/** A model with chosen sizes that records what the registry hands it. */
struct SizedModel : VoiceModelBase
{
    // The parameters hide the members of the same names, so the base class gets its UUID from the
    // argument, before the member type is initialised.
    SizedModel (std::int32_t type, std::string name, VoiceMemoryRequirement voice, std::size_t slot)
        : VoiceModelBase (ReservedUuid::forVoiceModel (type).toUuid()), type (type), name (std::move (name)), voice (voice), slot (slot)
    {
    }

    std::int32_t getTypeNumber() const override { return type; }
    std::string getName() const override { return name; }
    // Carries the index, so a test can tell that the index was assigned before the text was
    // requested.
    std::string getRegistrationText (std::int32_t index) const override { return name + "#" + std::to_string (index); }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string& text) const override
    {
        // Recorded from a const method, hence the mutable members.
        textSeen = text;
        return voice;
    }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t largest) const override
    {
        largestSeen = largest;
        // The second size is derived as half the first, so one constructor argument drives both
        // patch-slot maxima.
        return { slot, slot / 2 };
    }
    void initialiseForEngine (Context&) override {}
    // These tests do not create patches, so null is enough here.
    std::unique_ptr<ProgramPatchBase> createPatch (Program*) override { return nullptr; }

    std::int32_t type;
    std::string name;
    VoiceMemoryRequirement voice;
    std::size_t slot;
    mutable std::string textSeen;
    mutable std::size_t largestSeen = 0;
};

Value uuidValue (std::int32_t type) { return Value::makeUuid (ReservedUuid::forVoiceModel (type).toUuid()); }

TEST (VoiceModelManager, AFreshRegistryHoldsOnlyOffAndFindsItForEveryUnknownName)
{
    VoiceModelManager registry;
    ASSERT_EQ (registry.getNumVoiceModels(), 1);
    const auto& off = registry.getVoiceModel (0);
    EXPECT_EQ (off.getName(), "Off");
    EXPECT_EQ (off.getTypeNumber(), 0);
    EXPECT_EQ (off.getRegistrationIndex(), 0);
    EXPECT_EQ (off.getTypeUuid(), ReservedUuid::forVoiceModel (0).toUuid());
    EXPECT_EQ (registry.getRegistrationText (0), "");
    // The sizes are unsigned, so a sum of 0 stands for five zeros without a negative value
    // cancelling another.
    EXPECT_EQ (registry.getMaxVoiceDataSize() + registry.getMaxVoiceVectorDataSize() + registry.getMaxThirdVoiceSize()
                   + registry.getMaxPatchSlotDataSize() + registry.getMaxSecondPatchSlotSize(),
               0u);

    // Neither an unregistered UUID nor a value that is not a UUID is an error: both resolve to the
    // Off entry itself, as the address comparison shows.
    EXPECT_EQ (&registry.findVoiceModel (uuidValue (5)), &off);
    EXPECT_EQ (&registry.findVoiceModel (Value::makeInt (7)), &off);
    EXPECT_EQ (registry.indexOfVoiceModelNamed ("Off"), 0);
    EXPECT_EQ (registry.indexOfVoiceModelType (0), 0);
}

TEST (VoiceModelManager, RegistrationKeepsTheLargestSizesAndLookupsSkipOff)
{
    VoiceModelManager registry;
    // Each model is larger in some sizes and smaller in others, so the expected maxima of 100, 90
    // and 7 come from different models and are kept per size, not per model.
    auto first = std::make_unique<SizedModel> (2, "Wave", VoiceModelBase::VoiceMemoryRequirement { 100, 40, 7 }, 300);
    auto second = std::make_unique<SizedModel> (8, "Wave Seq", VoiceModelBase::VoiceMemoryRequirement { 60, 90, 3 }, 200);
    // The registry takes ownership below, so the raw pointer is taken before the move and is valid
    // as long as the registry lives.
    auto* secondModel = second.get();
    registry.registerVoiceModel (std::move (first));
    registry.registerVoiceModel (std::move (second));

    EXPECT_EQ (secondModel->getRegistrationIndex(), 2);
    EXPECT_EQ (secondModel->textSeen, "Wave Seq#2");
    EXPECT_EQ (registry.getRegistrationText (2), "Wave Seq#2");
    // The second model needs just 60 itself. It is told 100, the maximum over what has been
    // registered so far.
    EXPECT_EQ (secondModel->largestSeen, 100u) << "the patch-slot question sees the updated largest voice size";
    EXPECT_EQ (registry.getMaxVoiceDataSize(), 100u);
    EXPECT_EQ (registry.getMaxVoiceVectorDataSize(), 90u);
    EXPECT_EQ (registry.getMaxThirdVoiceSize(), 7u);
    EXPECT_EQ (registry.getMaxPatchSlotDataSize(), 300u);
    // Half of the first model's 300, against 100 for the second.
    EXPECT_EQ (registry.getMaxSecondPatchSlotSize(), 150u);

    EXPECT_EQ (&registry.findVoiceModel (uuidValue (8)), secondModel);
    EXPECT_EQ (registry.indexOfVoiceModelNamed ("Wave Seq"), 2);
    EXPECT_EQ (registry.indexOfVoiceModelNamed ("Wave"), 1);
    // Names must match in full. A prefix of a registered name falls back to 0, the same result as
    // for Off, so callers can't tell a miss from Off by the index.
    EXPECT_EQ (registry.indexOfVoiceModelNamed ("Wave S"), 0);
    EXPECT_EQ (registry.indexOfVoiceModelType (8), 2);
    EXPECT_EQ (registry.indexOfVoiceModelType (0), 0);
    // Off and two models occupy indices 0 to 2. Unlike the find and indexOf lookups, access by
    // index throws when out of range.
    EXPECT_THROW (registry.getVoiceModel (3), std::out_of_range);
}

TEST (VoiceModelManager, PatchVoiceTypeShowsNamesAndStoresTypeUuids)
{
    auto& descriptor = PerformanceDescriptors::patchVoiceType();
    EXPECT_STREQ (descriptor.getName(), "Patch Voice Type");
    EXPECT_EQ (descriptor.getType(), ParameterDescriptor::STRING_LIST);

    VoiceModelManager registry;
    registry.registerVoiceModel (std::make_unique<SizedModel> (2, "Wave", VoiceModelBase::VoiceMemoryRequirement {}, 0));
    // The list refers to this local registry, so it has to be withdrawn before the registry goes
    // out of scope.
    VoiceModelTypeList::setInstance (&registry);

    EXPECT_EQ (descriptor.getMaxInt(), 1);
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (1)), "Wave");
    // An index past the end is held to the last entry, here 1.
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (9)), "Wave");
    EXPECT_EQ (descriptor.convertTextToValue ("Wave").getInt(), 1);
    EXPECT_EQ (descriptor.convertTextToValue ("Off").getInt(), 0);
    // In memory the value is an index, which depends on registration order. Storage uses the type
    // UUID, which does not, so type 2 comes back as index 1 here.
    EXPECT_EQ (descriptor.convertValueToStorage (Value::makeInt (1)).getUuid(), ReservedUuid::forVoiceModel (2).toUuid());
    EXPECT_EQ (descriptor.convertValueFromStorage (uuidValue (2)).getInt(), 1);
    EXPECT_EQ (descriptor.convertValueFromStorage (uuidValue (11)).getInt(), 0) << "an unknown model reads as Off";

    VoiceModelTypeList::withdraw (&registry);
    // Without a registry the descriptor still offers Off as its one choice.
    EXPECT_EQ (descriptor.getMaxInt(), 0);
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (0)), "Off");
}

/** A length-delimited field as it appears on the wire (field numbers below 2048). */
std::string lengthDelimited (int fieldNumber, const std::string& content)
{
    std::string bytes;
    // Wire type 2 goes in the low three bits. Field 30 gives 30 << 3 | 2 = 242, which needs two
    // bytes, F2 01, while field 10 gives 82 and fits in one.
    auto tag = static_cast<unsigned> (fieldNumber << 3 | 2);
    while (tag >= 0x80)
    {
        bytes += static_cast<char> ((tag & 0x7F) | 0x80);
        tag >>= 7;
    }
    bytes += static_cast<char> (tag);
    // The length is written as a single byte, so content must stay below 128 bytes.
    bytes += static_cast<char> (content.size());
    return bytes + content;
}

template <typename Message>
Message parsed (const std::string& bytes)
{
    Message message;
    // A failed parse is reported but does not stop the test, and the message is returned as it
    // stands.
    EXPECT_TRUE (message.ParseFromString (bytes));
    return message;
}

TEST (LegacyTypeResolution, StoredPatchesOfTheOlderLayoutTakeTypeAndDataFromTheirFirstLegacyField)
{
    // Field 15 comes before field 10 on the wire and wins despite its higher number. Fields 1 and
    // 30 come earlier still but are passed over, as they do not supply a type.
    const auto legacy = parsed<ZubiProtocolMessage::VoiceModelPatch> (lengthDelimited (1, "Pad") + lengthDelimited (30, "x")
                                                                       + lengthDelimited (15, "seq") + lengthDelimited (10, "pcm"));
    EXPECT_EQ (voiceModelTypeUuidFromMessage (legacy), ReservedUuid::forVoiceModel (8).toUuid());
    EXPECT_EQ (voiceModelPatchData (legacy), "seq");

    // With no field that names a type, the result is the UUID of type 0 and empty data.
    const auto none = parsed<ZubiProtocolMessage::VoiceModelPatch> (lengthDelimited (1, "Pad"));
    EXPECT_EQ (voiceModelTypeUuidFromMessage (none), ReservedUuid::forVoiceModel (0).toUuid());
    EXPECT_EQ (voiceModelPatchData (none), "");

    // The copy keeps its legacy fields, so this shows that an explicit type UUID and data take
    // precedence over them.
    ZubiProtocolMessage::VoiceModelPatch current = legacy;
    const auto typeUuid = ReservedUuid::forVoiceModel (3).toUuid();
    current.set_type_uuid (typeUuid.getBytes().data(), 16);
    current.set_data ("own");
    EXPECT_EQ (voiceModelTypeUuidFromMessage (current), typeUuid);
    EXPECT_EQ (voiceModelPatchData (current), "own");
}

TEST (LegacyTypeResolution, StoredEffectsUseTheEffectTable)
{
    struct Case
    {
        int fieldNumber;
        std::int32_t typeNumber;
    };
    // Field and type numbers follow no formula, hence the table. Field 10 maps to type 0 and still
    // yields its data.
    for (const auto& [fieldNumber, typeNumber] : { Case { 10, 0 }, Case { 47, 80 }, Case { 97, 12 }, Case { 86, 87 } })
    {
        const auto effect = parsed<ZubiProtocolMessage::Effect> (lengthDelimited (fieldNumber, "fx"));
        EXPECT_EQ (effectTypeUuidFromMessage (effect), ReservedUuid::forEffectAlgorithm (typeNumber).toUuid()) << fieldNumber;
        EXPECT_EQ (effectData (effect), "fx") << fieldNumber;
    }
    // Field 98 has no entry, so it also gives type 0, but with empty data. The type alone does not
    // separate this case from field 10.
    const auto unknownOnly = parsed<ZubiProtocolMessage::Effect> (lengthDelimited (98, "fx"));
    EXPECT_EQ (effectTypeUuidFromMessage (unknownOnly), ReservedUuid::forEffectAlgorithm (0).toUuid());
    EXPECT_EQ (effectData (unknownOnly), "");
}
} // namespace
} // namespace Corvane
