/*
 * Checks the effect algorithm registry and the parameter descriptor that reads it. Stub algorithms
 * are registered after the built-in bypass, then looked up by index and by identifier, and the
 * same entries are read again through the type descriptor. Registry state lives in a singleton, so
 * the fixture deletes it after a test and the next getInstance() starts over.
 */
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/EffectAlgorithmBypass.h"
#include "Catalogue/Mixer/EffectAlgorithmManager.h"
#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;

namespace
{
struct TestAlgorithm : EffectAlgorithmBase
{
    // The initialisers read the parameters, not the members of the same name, so the base gets a
    // set type although it is built before the member.
    TestAlgorithm (std::int32_t type, const char* name) : EffectAlgorithmBase (makeIdentifier (type)), type (type), name (name) {}
    std::int32_t getAlgorithmType() const override { return type; }
    const char* getName() const override { return name; }
    std::int32_t getAudioRateParamsSize() const override { return 64; }
    std::int32_t getFixedMixerCost() const override { return 3; }
    std::int32_t getDelayMemoryWords() const override { return 0; }
    std::int32_t type;
    const char* name;
};

// The registry is a shutdown singleton; each test leaves a fresh one behind.
struct EffectAlgorithmManagerTest : ::testing::Test
{
    void TearDown() override { DeletedAtShutdown::deleteAll(); }
};
} // namespace

TEST (EffectAlgorithmIdentifier, CarriesTagKindAndLittleEndianType)
{
    // The type fills bytes 12 to 15, lowest byte first: 0x01020304 ends in 04 03 02 01.
    const auto bytes = EffectAlgorithmBase::makeIdentifier (0x01020304).getBytes();
    const std::uint8_t expected[16] = { 'Z', 'u', 'b', 'i', 0, 0, 0, 0, 0, 8, 0, 0, 0x04, 0x03, 0x02, 0x01 };
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ (bytes[i], expected[i]) << "byte " << i;
}

TEST_F (EffectAlgorithmManagerTest, StartsWithTheBypassAlone)
{
    auto& registry = EffectAlgorithmManager::getInstance();
    ASSERT_EQ (registry.getNumAlgorithms(), 1);
    EXPECT_STREQ (registry.getAlgorithm (0).getName(), "Off");
    EXPECT_EQ (registry.getAlgorithm (0).getAlgorithmType(), 0);
    EXPECT_EQ (registry.getAlgorithm (0).getAudioRateParamsSize(), 48);
    EXPECT_FALSE (registry.isHidden (0));
    EXPECT_THROW (registry.getAlgorithm (1), std::out_of_range);
    EXPECT_THROW (registry.isHidden (-1), std::out_of_range);
}

TEST_F (EffectAlgorithmManagerTest, RegistersInOrderAndFallsBackToEntryZero)
{
    auto& registry = EffectAlgorithmManager::getInstance();
    registry.registerAlgorithm (std::make_unique<TestAlgorithm> (37, "Ebbrell"), false);
    // The flag hides the entry from selection, yet it still takes index 2 and counts towards the
    // size.
    registry.registerAlgorithm (std::make_unique<TestAlgorithm> (65, "Ring Modulator"), true);

    EXPECT_EQ (registry.getNumAlgorithms(), 3);
    EXPECT_EQ (registry.getAlgorithm (2).getRegistryIndex(), 2);
    EXPECT_TRUE (registry.isHidden (2));
    EXPECT_EQ (registry.findAlgorithmById (EffectAlgorithmBase::makeIdentifier (65)).getRegistryIndex(), 2);
    // An unknown identifier and the null one both resolve to the bypass at index 0 instead of
    // failing.
    EXPECT_EQ (registry.findAlgorithmById (EffectAlgorithmBase::makeIdentifier (99)).getRegistryIndex(), 0);
    EXPECT_EQ (registry.findAlgorithmById (Uuid::null()).getRegistryIndex(), 0);

    // The type descriptor follows the registry at each call.
    auto& type = GenericDescriptors::effectType();
    // Three entries give a highest index of 2, the hidden one included.
    EXPECT_EQ (type.getMaxInt(), 2);
    EXPECT_TRUE (type.isValidValue (Value::makeInt (1)));
    EXPECT_FALSE (type.isValidValue (Value::makeInt (2))) << "a hidden algorithm is not offered";
    EXPECT_FALSE (type.isValidValue (Value::makeInt (3)));
    EXPECT_EQ (type.convertValueToText (Value::makeInt (1)), "Ebbrell");
    // A text value is not parsed as an index: "1" shows entry 0, not entry 1.
    EXPECT_EQ (type.convertValueToText (Value::makeText ("1")), "Off");
    EXPECT_EQ (type.convertValueToStorage (Value::makeInt (1)), Value::makeUuid (EffectAlgorithmBase::makeIdentifier (37)));
    // Storage holds identifiers, not indices, and a hidden algorithm still loads: type 65 comes
    // back as 2 although isValidValue refuses 2.
    EXPECT_EQ (type.convertValueFromStorage (Value::makeUuid (EffectAlgorithmBase::makeIdentifier (65))), Value::makeInt (2));
}
