// A detached program below the instrument's root, edited by the editor's client over loopback:
// patches created within the limits, a patch's type set by its text, and the deep digest of the
// patch list.
#include "ClientTestFixture.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Performance/Program.h"
#include "Performance/VoiceModelOff.h"

#include <algorithm>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Value;

class ProgramWireTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        testModel = CorvaneTest::TestVoiceModel::registerOnce();
        Corvane::SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 4;
        Corvane::SynthLimits::setConfiguration (limits);

        ClientTestFixture::SetUp();
        changeTree ([this]
                    {
                        program = std::make_unique<Corvane::Program> ("Program", context.get(), nullptr);
                        server().addChild (program.get());
                        program->getPatches().createChildren (0, 2, Corvane::ChangeType::direct);
                        program->getPatches().getSlot (0)->getTypeParameter().setValue (Value::makeInt (testModel),
                                                                                        Corvane::ChangeType::direct);
                    });
    }

    void TearDown() override
    {
        if (context != nullptr)
            changeTree ([this] { program.reset(); });
        ClientTestFixture::TearDown();
        Corvane::SynthLimits::setConfiguration (Corvane::SynthLimits::Configuration {});
    }

    std::int32_t numPatches()
    {
        std::int32_t n = 0;
        changeTree ([&] { n = program->getPatches().getNumChildren(); });
        return n;
    }

    std::int32_t testModel = 0;
    std::unique_ptr<Corvane::Program> program;
};
} // namespace

TEST_F (ProgramWireTest, PatchesAreCreatedWithinTheLimitAndTypedByText)
{
    ASSERT_TRUE (eventually ([this] { return client->getObject ("|Program|Patches") != nullptr; }));
    auto patches = client->getObject ("|Program|Patches");

    // Five asked for, two more allowed.
    EXPECT_EQ (patches->createChildren (2, 5, Corvane::ChangeType::userAction), 2);
    EXPECT_EQ (numPatches(), 4);
    EXPECT_EQ (patches->createChildren (4, 1, Corvane::ChangeType::userAction), 0);
    EXPECT_EQ (numPatches(), 4);

    auto type = client->getObject ("|Program|Patches|0|Type");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getTextForValue (type->getValue()), "Test Voices");
    type->setValueFromText ("Off", Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return type->getValue() == Value::makeInt (0); }));
    changeTree ([this]
                {
                    auto& slot = *program->getPatches().getSlot (0);
                    EXPECT_EQ (slot.getTypeParameter().getStoredInt(), 0);
                    EXPECT_NE (dynamic_cast<Corvane::ProgramPatchOff*> (slot.getPatch()), nullptr);
                });

    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    ASSERT_TRUE (client->fetchObjectsBelowPath ("|Program", objects));
    std::vector<std::string> paths;
    for (const auto& object : objects)
        paths.push_back (object->getFullPath());
    for (const auto* expected : { "|Program|Patches|0|Object|Key Zone", "|Program|Patches|3|Object|Key Zone", "|Program|Patches|0|Type",
                                  "|Program|Voice Assign", "|Program|Mixer MIDI Control" })
        EXPECT_NE (std::find (paths.begin(), paths.end(), expected), paths.end()) << expected;
}
} // namespace CorvaneClientTest
