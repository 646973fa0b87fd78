// A detached program below the instrument's root, given an LFO, an analog ADSR and a five-process
// processor by the editor's client over loopback: its stored form, fetched over the wire and read
// into a second program, reads back equal.
#include "ClientTestFixture.h"

#include "Bank/Program.pb.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulator.h"
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Performance/Program.h"

#include <google/protobuf/util/message_differencer.h>

namespace CorvaneClientTest
{
namespace
{
namespace ChangeType = Corvane::ChangeType;
using Corvane::DynamicModulationProcess;
using Corvane::DynamicModulator;
using Corvane::Value;

class ModulatorProgramWireTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ClientTestFixture::SetUp();
        changeTree ([this]
                    {
                        original = std::make_unique<Corvane::Program> ("Program", context.get(), nullptr);
                        copy = std::make_unique<Corvane::Program> ("Copy", context.get(), nullptr);
                        server().addChild (original.get());
                        server().addChild (copy.get());
                    });
    }

    void TearDown() override
    {
        if (context != nullptr)
            changeTree ([this]
                        {
                            original.reset();
                            copy.reset();
                        });
        ClientTestFixture::TearDown();
    }

    // Sets a remote object's value once it exists; false when it never appears.
    bool set (const std::string& path, const Value& value)
    {
        if (! eventually ([&] { return client->getObject (path) != nullptr; }))
            return false;
        client->getObject (path)->setValue (value, ChangeType::userAction);
        return eventually ([&] { return client->getObject (path)->getValue() == value; });
    }

    std::string storedForm (Corvane::Program& program)
    {
        std::string bytes;
        changeTree ([&] { program.writeToBuffer (bytes); });
        return bytes;
    }

    std::unique_ptr<Corvane::Program> original, copy;
};
} // namespace

TEST_F (ModulatorProgramWireTest, AProgramWithAnLfoAnAnalogAdsrAndAFiveProcessProcessorReadsBackEqual)
{
    const std::string list = "|Program|Modulators";
    ASSERT_TRUE (eventually ([&] { return client->getObject (list) != nullptr; }));
    client->getObject (list)->createChildren (0, 3, ChangeType::userAction);
    ASSERT_TRUE (set (list + "|0|Type", Value::makeInt (DynamicModulator::lfoType)));
    ASSERT_TRUE (set (list + "|1|Type", Value::makeInt (DynamicModulator::analogAdsrType)));
    ASSERT_TRUE (set (list + "|2|Type", Value::makeInt (DynamicModulator::modulationProcessorType)));

    // Settings away from their defaults, so that a lost one shows.
    ASSERT_TRUE (set (list + "|0|Object|Waveform", Value::makeInt (5)));
    ASSERT_TRUE (set (list + "|0|Object|Frequency", Value::makeInt (1500)));
    ASSERT_TRUE (set (list + "|1|Object|Attack Time", Value::makeInt (789)));
    ASSERT_TRUE (set (list + "|1|Object|Sustain Level", Value::makeInt (40)));

    const std::string processes = list + "|2|Object|Processors";
    ASSERT_TRUE (eventually ([&] { return client->getObject (processes) != nullptr; }));
    client->getObject (processes)->createChildren (0, 5, ChangeType::userAction);
    const std::int32_t types[] { DynamicModulationProcess::gate, DynamicModulationProcess::offset, DynamicModulationProcess::shape,
                                 DynamicModulationProcess::smooth, DynamicModulationProcess::quantize };
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE (set (processes + "|" + std::to_string (i) + "|Type", Value::makeInt (types[i]))) << i;
    ASSERT_TRUE (set (processes + "|3|Object|Attack", Value::makeInt (100)));

    std::string wire;
    ASSERT_TRUE (eventually ([&] { return client->getObject ("|Program") != nullptr; }));
    ASSERT_TRUE (client->getObject ("|Program")->writeToBuffer (wire));
    EXPECT_EQ (wire, storedForm (*original)) << "the wire carries the program's stored form";

    ASSERT_TRUE (eventually ([&] { return client->getObject ("|Copy") != nullptr; }));
    ASSERT_TRUE (client->getObject ("|Copy")->readFromBuffer (wire));
    std::int32_t numProcesses = 0;
    changeTree ([&] {
        if (auto* holder = copy->getModulators().getHolder (2))
            if (auto* processor = holder->getTypedObject())
                numProcesses = processor->getNumChildren() > 1 ? processor->getChild (1)->getNumChildren() : 0;
    });
    EXPECT_EQ (numProcesses, 5);

    ZubiProtocolMessage::Program written, readBack;
    ASSERT_TRUE (written.ParseFromString (wire));
    ASSERT_TRUE (readBack.ParseFromString (storedForm (*copy)));
    ASSERT_EQ (readBack.modulator_size(), 3);
    EXPECT_TRUE (readBack.modulator (0).has_lfo());
    EXPECT_TRUE (readBack.modulator (1).has_analog_adsr());
    EXPECT_TRUE (readBack.modulator (2).has_modulation_processor());
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE (google::protobuf::util::MessageDifferencer::Equals (written.modulator (i), readBack.modulator (i)))
            << i << ":\n" << written.modulator (i).DebugString() << "\nread back as\n" << readBack.modulator (i).DebugString();
}
} // namespace CorvaneClientTest
