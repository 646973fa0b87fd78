/*
 * Checks a program's patch slot, which ties together a name, a voice type and the patch object for
 * that type. Setting the type replaces the patch object, and setting the index changes the default
 * name until a name is given. Writing and reading a message carries type and name over to another
 * slot. A model that is not known plays as Off while its stored data is kept for the next write.
 * The fixture registers a test voice model, so there is a real type besides Off.
 */
#include "TestVoiceModel.h"

#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Program.h"
#include "Performance/VoiceModelOff.h"

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
namespace zpm = ZubiProtocolMessage;

std::string nameOf (DynamicProgramPatch& slot) { return std::string (slot.getNameParameter().getValue().getTextView()); }

// The length is given because a UUID is 16 raw bytes and may contain zeros, which would end a
// plain C string early.
std::string bytesOf (const Uuid& uuid) { return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), 16); }

struct SlotFixture : ::testing::Test
{
    SlotFixture() { testModel = TestVoiceModel::registerOnce(); }

    std::int32_t testModel = 0;
    // Slots keep a link to this program. They are locals of the test bodies, so they are gone
    // before the fixture destroys it.
    Program program { "Program", nullptr, nullptr };
};
} // namespace

TEST_F (SlotFixture, DefaultNamesFollowTheIndexUntilTheUserRenames)
{
    DynamicProgramPatch slot ("0", &program, 0);
    EXPECT_EQ (nameOf (slot), "Patch 1");
    EXPECT_EQ (slot.getPatch()->getPatchIndex(), 0);
    EXPECT_NE (dynamic_cast<ProgramPatchOff*> (slot.getPatch()), nullptr);
    EXPECT_STREQ (slot.getPatch()->getName(), "Object");
    EXPECT_EQ (slot.getPatch()->getFullPath(), slot.getFullPath() + "|Object");

    slot.setPatchIndex (2);
    EXPECT_EQ (nameOf (slot), "Patch 3");
    EXPECT_EQ (slot.getPatch()->getPatchIndex(), 2);

    slot.getNameParameter().setValue (Value::makeText ("Strings"), ChangeType::direct);
    slot.setPatchIndex (0);
    // The type change builds a new patch object, which must be given the slot's current index,
    // while the name chosen above stays.
    slot.getTypeParameter().setValue (Value::makeInt (testModel), ChangeType::direct);
    EXPECT_EQ (nameOf (slot), "Strings");
    EXPECT_EQ (slot.getPatch()->getPatchIndex(), 0);
}

TEST_F (SlotFixture, TextsThatNameNoModelSelectOff)
{
    auto& descriptor = PerformanceDescriptors::patchVoiceType();
    EXPECT_EQ (descriptor.convertTextToValue ("Off").getInt(), 0);
    EXPECT_EQ (descriptor.convertTextToValue ("No Such Model").getInt(), 0);
    EXPECT_EQ (descriptor.convertTextToValue ("Test Voices").getInt(), testModel);

    DynamicProgramPatch slot ("0", &program, 0);
    slot.getTypeParameter().setValue (Value::makeInt (testModel), ChangeType::direct);
    EXPECT_NE (dynamic_cast<OneVoiceTestPatch*> (slot.getPatch()), nullptr);
    slot.getTypeParameter().setValue (descriptor.convertTextToValue ("Off"), ChangeType::direct);
    EXPECT_NE (dynamic_cast<ProgramPatchOff*> (slot.getPatch()), nullptr);
}

TEST_F (SlotFixture, StoresTheModelUuidAndReadsBackTypeAndName)
{
    DynamicProgramPatch slot ("0", &program, 0);
    slot.getTypeParameter().setValue (Value::makeInt (testModel), ChangeType::direct);
    slot.getNameParameter().setValue (Value::makeText ("Lead"), ChangeType::direct);

    zpm::VoiceModelPatch message;
    slot.writeToMessage (message);
    EXPECT_EQ (message.name(), "Lead");
    EXPECT_EQ (message.type_uuid(), bytesOf (TestVoiceModel::get().getTypeUuid()));

    // Built with another name and index than the slot written, so the values checked below can
    // come from the message alone.
    DynamicProgramPatch copy ("1", &program, 1);
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getTypeParameter().getStoredInt(), testModel);
    EXPECT_EQ (nameOf (copy), "Lead");
    // A name that was read counts as the user's, so a later change of index leaves it alone.
    EXPECT_TRUE (copy.isUserNamed());
}

TEST_F (SlotFixture, AnUnknownModelPlaysOffButKeepsItsStoredForm)
{
    // The older layout: no type_uuid, the model's data in field 11 (model number 2).
    zpm::VoiceModelPatch legacy;
    legacy.set_name ("Old");
    legacy.GetReflection()->MutableUnknownFields (&legacy)->AddLengthDelimited (11, "model data");

    DynamicProgramPatch slot ("0", &program, 0);
    // Starts from a real model, so falling back to 0 is a change made by the read and not the
    // initial state.
    slot.getTypeParameter().setValue (Value::makeInt (testModel), ChangeType::direct);
    slot.readFromMessage (legacy);
    EXPECT_EQ (slot.getTypeParameter().getStoredInt(), 0);
    EXPECT_NE (dynamic_cast<ProgramPatchOff*> (slot.getPatch()), nullptr);

    zpm::VoiceModelPatch written;
    slot.writeToMessage (written);
    EXPECT_EQ (written.type_uuid(), bytesOf (ReservedUuid::forVoiceModel (2).toUuid()));
    EXPECT_EQ (written.data(), "model data");

    // Choosing a type forgets the unknown one.
    slot.getTypeParameter().setValue (Value::makeInt (testModel), ChangeType::direct);
    // The slot already reads 0, so going by way of the test model makes choosing Off a real change
    // of type.
    slot.getTypeParameter().setValue (Value::makeInt (0), ChangeType::direct);
    // The message still holds the data of the first write, so this write must clear the field and
    // not just skip it.
    slot.writeToMessage (written);
    EXPECT_EQ (written.type_uuid(), bytesOf (ReservedUuid::forVoiceModel (0).toUuid()));
    EXPECT_TRUE (written.data().empty());
}
} // namespace CorvaneTest
