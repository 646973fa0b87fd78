// A multisample set in the instrument's tree, read by the editor's client over loopback: the
// zone's multisample by name and the start offsets its multisample offers.
#include "ClientTestFixture.h"
#include "SampleBankBuilder.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "File/FileSystem.h"
#include "SampleBank/MultiSampleSet.h"
#include "SampleBank/MultiSampleSetVelocityZone.h"
#include "SampleBank/WaveSequenceVelocityZone.h"
#include "Sequencing/VeskLane.h"
#include "Utility/ReservedUuid.h"

namespace CorvaneClientTest
{
namespace
{
using Corvane::Value;

Corvane::Uuid multiSampleUuid (std::uint16_t bank, std::uint32_t index)
{
    return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, bank, index).toUuid();
}

/** The client fixture's instrument on a data folder with a bank whose multisample "Choir" has
    four extra start points, and a set with two multisample zones below the root. */
class MultiSampleSetWireTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (Corvane::FileSystem::getInstance()->initialise (folder.string(), false));
        SampleBankTest::BankBuilder bank;
        bank.index = 3;
        bank.multiSamples[0].name = "Choir";
        bank.multiSamples[0].typeCode = 4;
        bank.write (Corvane::FileSystem::getInstance()->getCollectionsPath());

        ClientTestFixture::SetUp();
        changeTree ([this]
                    {
                        set = std::make_unique<Corvane::MultiSampleSet> ("MultiSample Set");
                        server().addChild (set.get());
                        set->getZones().createChildren (0, 2, Corvane::ChangeType::direct);
                        zone (0).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (3, 0)), Corvane::ChangeType::direct);
                        zone (1).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (3, 7)), Corvane::ChangeType::direct);
                    });
    }

    void TearDown() override
    {
        if (context != nullptr)
            changeTree ([this] { set.reset(); });
        ClientTestFixture::TearDown();
    }

    Corvane::MultiSampleSetVelocityZone& zone (std::int32_t index)
    {
        return dynamic_cast<Corvane::MultiSampleSetVelocityZone&> (*set->getZone (index));
    }

    SampleBankTest::TemporaryFolder folder;
    std::unique_ptr<Corvane::MultiSampleSet> set;
};
} // namespace

TEST_F (MultiSampleSetWireTest, TheClientReadsMultisampleNamesAndTheOfferedStartOffsets)
{
    ASSERT_TRUE (eventually ([this] { return client->getObject ("|MultiSample Set") != nullptr; }));

    auto named = client->getObject ("|MultiSample Set|Velocity Layers|0|Object|MultiSample");
    ASSERT_NE (named, nullptr);
    EXPECT_EQ (named->getTextForValue (named->getValue()), "Choir");

    auto unknown = client->getObject ("|MultiSample Set|Velocity Layers|1|Object|MultiSample");
    EXPECT_EQ (unknown->getTextForValue (unknown->getValue()), "(Missing multisample)");
    EXPECT_EQ (named->getTextForValue (Value::makeUuid (Corvane::Uuid())), "(Missing multisample)");

    auto offset = client->getObject ("|MultiSample Set|Velocity Layers|0|Object|Start Offset");
    ASSERT_NE (offset, nullptr);
    std::vector<Value> values;
    ASSERT_TRUE (offset->getParameterDescriptor()->getValidValues (values));
    std::vector<std::string> texts;
    for (const auto& value : values)
        texts.push_back (offset->getTextForValue (value));
    EXPECT_EQ (texts, (std::vector<std::string> { "Off", "1st", "2nd", "3rd", "4th" }));
    EXPECT_FALSE (offset->getParameterDescriptor()->isValidValue (Value::makeInt (3)));
    EXPECT_TRUE (offset->getParameterDescriptor()->isValidValue (Value::makeInt (7)));
}

TEST_F (MultiSampleSetWireTest, AZoneTurnedIntoAWaveSequenceShowsItsLanesAndStepSamplesByName)
{
    const std::string zonePath = "|MultiSample Set|Velocity Layers|1";
    ASSERT_TRUE (eventually ([&] { return client->getObject (zonePath + "|Type") != nullptr; }));
    auto type = client->getObject (zonePath + "|Type");
    type->setValueFromText ("Wave Sequence", Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return type->getTextForValue (type->getValue()) == "Wave Sequence"; }));

    const std::string lanesPath = zonePath + "|Object|Wave Sequence|Value Lanes";
    std::vector<std::string> laneTypes;
    for (int i = 0; i < 6; ++i)
    {
        auto laneType = client->getObject (lanesPath + "|" + std::to_string (i) + "|Type");
        ASSERT_NE (laneType, nullptr) << i;
        laneTypes.push_back (laneType->getTextForValue (laneType->getValue()));
    }
    EXPECT_EQ (laneTypes, (std::vector<std::string> { "Sample", "Pitch", "Shape", "Gate", "Step Sequencer", "Volume" }));

    changeTree ([this]
                {
                    auto& wave = dynamic_cast<Corvane::WaveSequenceVelocityZone&> (*set->getZone (1));
                    auto& steps = wave.getWaveSequencer().getSampleLane()->getStepList();
                    steps.setNumChildren (1);
                    steps.getStep (0)->getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (3, 0)), Corvane::ChangeType::direct);
                });
    const std::string stepPath = lanesPath + "|0|Object|Step List|0|MultiSample";
    ASSERT_TRUE (eventually ([&] { return client->getObject (stepPath) != nullptr; }));
    auto step = client->getObject (stepPath);
    ASSERT_TRUE (eventually ([&] { return step->getTextForValue (step->getValue()) == "Choir"; }));
}
} // namespace CorvaneClientTest
