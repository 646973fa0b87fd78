/*
 * Checks the registry of effect algorithms together with the identifiers that name them and the
 * descriptor that presents them as a value. An algorithm has two numbers: its type, which goes
 * into the identifier, and its registry index, which follows the order of registration. Stored
 * values carry the identifier and live values the index, and the descriptor converts between them
 * by asking the registry. Whatever cannot be found leads to entry 0, "Off". The registry is shared
 * by the whole process, so the tests that touch it use a fixture that deletes it afterwards.
 */
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/BypassEffectDsp.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;

namespace
{
// An algorithm that differs from others only in type and name and borrows the bypass for its DSP
// and parameters. It creates no effect, so it serves only for registering and looking up.
struct TestAlgorithm : EffectAlgorithmBase
{
    // The base is built before the members, so the identifier is made from the parameter, not from
    // the field of the same name. The name is kept as a pointer and must outlive the algorithm;
    // the tests pass literals.
    TestAlgorithm (std::int32_t type, const char* name) : EffectAlgorithmBase (EffectTypeList::makeIdentifier (type)), type (type), name (name) {}
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration&, DynamicInsertEffect*) const override { return nullptr; }
    // Builds into memory the caller owns, so the object is ended by calling its destructor and
    // never by delete.
    EffectDspBase* constructDsp (void* storage) const override { return new (storage) BypassEffectDsp(); }
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override { return new (storage) BypassEffectAudioRateParams(); }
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
    // Otherwise algorithms registered by one test would still be there in the next, and the
    // expected counts and indices would depend on the order of the tests.
    void TearDown() override { DeletedAtShutdown::deleteAll(); }
};
} // namespace

TEST (EffectTypeList, CarriesTagKindAndLittleEndianType)
{
    const auto bytes = EffectTypeList::makeIdentifier (0x01020304).getBytes();
    // The last four bytes hold the type with its lowest byte first: 0x01020304 ends in 04 03 02
    // 01.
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
    // The bypass already has index 0, so type 37 gets index 1 and type 65 gets index 2.
    registry.registerAlgorithm (std::make_unique<TestAlgorithm> (37, "Ebbrell"), false);
    registry.registerAlgorithm (std::make_unique<TestAlgorithm> (65, "Ring Modulator"), true);

    EXPECT_EQ (registry.getNumAlgorithms(), 3);
    EXPECT_EQ (registry.getAlgorithm (2).getRegistryIndex(), 2);
    EXPECT_TRUE (registry.isHidden (2));
    EXPECT_EQ (registry.findAlgorithmById (EffectTypeList::makeIdentifier (65)).getRegistryIndex(), 2);
    // An unknown identifier and the null one both give 0, so a caller cannot tell them from a real
    // "Off" by the index.
    EXPECT_EQ (registry.findAlgorithmById (EffectTypeList::makeIdentifier (99)).getRegistryIndex(), 0);
    EXPECT_EQ (registry.findAlgorithmById (Uuid::null()).getRegistryIndex(), 0);

    // The type descriptor follows the registry at each call.
    auto& type = GenericDescriptors::effectType();
    // The maximum counts the hidden entry, so being in range does not make a value valid: 2 is
    // within the range and is still refused.
    EXPECT_EQ (type.getMaxInt(), 2);
    EXPECT_TRUE (type.isValidValue (Value::makeInt (1)));
    EXPECT_FALSE (type.isValidValue (Value::makeInt (2))) << "a hidden algorithm is not offered";
    EXPECT_FALSE (type.isValidValue (Value::makeInt (3)));
    EXPECT_EQ (type.convertValueToText (Value::makeInt (1)), "Ebbrell");
    // A text value is not parsed as a number; it gives "Off" and not the name of entry 1.
    EXPECT_EQ (type.convertValueToText (Value::makeText ("1")), "Off");
    EXPECT_EQ (type.convertValueToStorage (Value::makeInt (1)), Value::makeUuid (EffectTypeList::makeIdentifier (37)));
    // A hidden algorithm cannot be chosen, but a stored one still loads as its own index.
    EXPECT_EQ (type.convertValueFromStorage (Value::makeUuid (EffectTypeList::makeIdentifier (65))), Value::makeInt (2));
}

TEST_F (EffectAlgorithmManagerTest, EffectTypeOffersOffAloneAndNeverThrowsOnAClientsIndex)
{
    EffectAlgorithmManager::getInstance();
    auto& type = GenericDescriptors::effectType();
    EXPECT_EQ (type.getMinInt(), 0);
    EXPECT_EQ (type.getMaxInt(), 0);
    EXPECT_EQ (type.convertValueToText (Value::makeInt (0)), "Off");
    for (const auto outside : { -1, 1, 1000 })
        EXPECT_FALSE (type.isValidValue (Value::makeInt (outside))) << outside;

    // A neighbour's identifier (byte 12 differs) is unknown and selects "Off", not entry 1.
    EffectAlgorithmManager::getInstance().registerAlgorithm (std::make_unique<TestAlgorithm> (1, "Reversible Looper"), false);
    auto bytes = EffectTypeList::makeIdentifier (1).getBytes();
    // Byte 12 is the low byte of the type, so this turns type 1 into type 2, which is not
    // registered.
    bytes[12] = 2;
    EXPECT_EQ (type.convertValueFromStorage (Value::makeUuid (Uuid (bytes))), Value::makeInt (0));
    EXPECT_EQ (type.convertValueFromStorage (Value::makeUuid (EffectTypeList::makeIdentifier (1))), Value::makeInt (1));
}

TEST_F (EffectAlgorithmManagerTest, TheBypassBuildsAPassThroughDspAndDryParameters)
{
    const auto& bypass = EffectAlgorithmManager::getInstance().getAlgorithm (0);
    alignas (16) unsigned char storage[EffectDspBase::storageSize];
    auto* dsp = bypass.constructDsp (storage);
    EXPECT_EQ (dsp->wetGain, 0.0);
    EXPECT_EQ (dsp->dryGain, 0.0);
    // The object lives in the local buffer, so its destructor is called by hand.
    dsp->~EffectDspBase();

    alignas (16) unsigned char parameterStorage[EffectBaseAudioRateParams::storageSize];
    alignas (16) unsigned char copyStorage[EffectBaseAudioRateParams::storageSize];
    auto* parameters = bypass.constructAudioRateParams (parameterStorage);
    // Two values unlike the defaults show that the copy in the second buffer takes over both the
    // float and the integer field.
    parameters->wetGain = 0.25f;
    parameters->dryGainQ31 = 7;
    auto* copy = parameters->copyInto (copyStorage);
    EXPECT_EQ (copy->wetGain, 0.25f);
    EXPECT_EQ (copy->dryGainQ31, 7);
}

TEST (EffectTypeList, NamesEveryStoredTypeIndexAndUnknownForTheGaps)
{
    // The cases sit on both sides of the gaps: 78 and 80 have names and 79 has none. -1 and 100
    // show that numbers outside the named ones give "Unknown" as well.
    const std::pair<std::int32_t, const char*> cases[] = {
        { 0, "Off" },      { 37, "Ebbrell" },  { 78, "Tube Pre-amp" }, { 79, "Unknown" },          { 80, "Vibrato" },
        { 91, "Space" },   { 92, "Unknown" },  { 96, "Unknown" },      { 97, "Orange Phase V2" },  { 99, "Vintage Distortion" },
        { 100, "Unknown" }, { -1, "Unknown" },
    };
    for (const auto& [index, name] : cases)
        EXPECT_STREQ (EffectTypeList::nameOfType (index), name) << index;
    EXPECT_EQ (EffectTypeList::typeIndexOf (EffectTypeList::makeIdentifier (97)), 97);
}
