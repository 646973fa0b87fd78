// The descriptor proxy's answers that need the instrument, and what it keeps when the instrument fails.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Message/ParameterDescriptorMessages.pb.h"
#include "API/Message/ServerMessages.pb.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Corvane::RemoteParameterDescriptor;
using Corvane::Value;

constexpr std::int64_t knobDescriptorId = 500;
constexpr std::int64_t modeDescriptorId = 600;

struct ChangeCounter : Corvane::ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (Corvane::ParameterDescriptor&) override { ++changes; }
    std::atomic<int> changes { 0 };
};

/** A knob-like digest with value groups and valid values as given (none: the field is absent). */
ZubiProtocolMessage::GetParameterDescriptorDigestResponse digestWith (std::initializer_list<std::int32_t> groups,
                                                                      std::initializer_list<std::int32_t> validValues)
{
    ZubiProtocolMessage::GetParameterDescriptorDigestResponse digest;
    auto* descriptor = digest.mutable_value_descriptor();
    descriptor->set_name ("Hand Made");
    descriptor->set_type (ZubiProtocolMessage::ParameterDescriptor::NUMERIC_INT);
    descriptor->mutable_min_value()->set_int_value (0);
    descriptor->mutable_max_value()->set_int_value (127);

    for (const auto group : groups)
        digest.add_value_group (group);

    for (const auto value : validValues)
        digest.add_valid_value()->set_int_value (value);

    return digest;
}

class RemoteDescriptorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Corvane::Client::connected);
        ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    }

    /** A proxy built from a hand-made digest, released the way the client releases its own. */
    std::shared_ptr<RemoteParameterDescriptor> fromDigest (std::int64_t id, const ZubiProtocolMessage::GetParameterDescriptorDigestResponse& digest)
    {
        return client.shareProxy (new RemoteParameterDescriptor (client, id, digest));
    }

    /** Publishes a descriptor-changed notification and waits until it was handled. */
    void announceChange (std::int64_t descriptorId)
    {
        ZubiProtocolMessage::ServerPublishMessage message;
        message.set_object_id (descriptorId);
        message.mutable_parameter_descriptor_changed();
        fake.publish (message);
        ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    }

    FakeInstrument fake { {} };
    Corvane::Sonav8::SonavexClient client;
};
} // namespace

TEST_F (RemoteDescriptorTest, ValueTextsAreLocalForStringListsAndInvalidWhenTheInstrumentFails)
{
    struct Case
    {
        std::int64_t descriptorId;
        std::int32_t value;
        std::string text;
        int calls;
    };

    // The string list "Off", "On" starts at 1; the fake refuses to convert negative values.
    const Case cases[] = {
        { modeDescriptorId, 1, "Off", 0 },
        { modeDescriptorId, 2, "On", 0 },
        { modeDescriptorId, 3, "value 3", 1 },
        { modeDescriptorId, 0, "value 0", 1 },
        { modeDescriptorId, -4, "Invalid", 1 },
        { knobDescriptorId, 5, "value 5", 1 },
        { knobDescriptorId, -1, "Invalid", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.descriptorId) + ": " + std::to_string (c.value));
        const auto descriptor = client.getParameterDescriptor (c.descriptorId);
        ASSERT_TRUE (descriptor->isDigestLoaded());
        const auto before = fake.counts.valueToText.load();
        EXPECT_EQ (descriptor->convertValueToText (Value::makeInt (c.value)), c.text);
        EXPECT_EQ (fake.counts.valueToText.load() - before, c.calls);
    }

    // An answer after the deadline counts as a failure too.
    const auto descriptor = client.getParameterDescriptor (knobDescriptorId);
    client.setDefaultDeadline (100);
    EXPECT_EQ (descriptor->convertValueToText (Value::makeInt (1000)), "Invalid");
}

TEST_F (RemoteDescriptorTest, ValidValuesAreAskedUntilKnownThenAnsweredLocally)
{
    const auto descriptor = client.getParameterDescriptor (knobDescriptorId); // its digest has no valid values

    // Each answer is the instrument's (even values are valid), asked every time.
    EXPECT_TRUE (descriptor->isValidValue (Value::makeInt (2)));
    EXPECT_FALSE (descriptor->isValidValue (Value::makeInt (3)));
    EXPECT_TRUE (descriptor->isValidValue (Value::makeInt (2)));
    EXPECT_EQ (fake.counts.isValidValue.load(), 3);

    std::vector<Value> values;
    ASSERT_TRUE (descriptor->getValidValues (values));
    EXPECT_EQ (values, (std::vector<Value> { Value::makeInt (2), Value::makeInt (4) }));
    EXPECT_EQ (fake.counts.validValues.load(), 1);

    // Known now: the list answers, so 6 (even, but not in the list) is invalid, without a call.
    EXPECT_TRUE (descriptor->isValidValue (Value::makeInt (4)));
    EXPECT_FALSE (descriptor->isValidValue (Value::makeInt (6)));
    values.clear();
    ASSERT_TRUE (descriptor->getValidValues (values));
    EXPECT_EQ (values.size(), 2u);
    EXPECT_EQ (fake.counts.isValidValue.load(), 3);
    EXPECT_EQ (fake.counts.validValues.load(), 1);

    // A new digest without valid values makes them unknown again.
    descriptor->applyDescriptorDigest (digestWith ({}, {}));
    EXPECT_TRUE (descriptor->isValidValue (Value::makeInt (6)));
    EXPECT_EQ (fake.counts.isValidValue.load(), 4);

    // A digest that carries them answers from the start.
    descriptor->applyDescriptorDigest (digestWith ({}, { 7 }));
    EXPECT_TRUE (descriptor->isValidValue (Value::makeInt (7)));
    EXPECT_FALSE (descriptor->isValidValue (Value::makeInt (2)));
    EXPECT_EQ (fake.counts.isValidValue.load(), 4);
}

TEST_F (RemoteDescriptorTest, AnEmptyValidValueListIsKnownToo)
{
    const auto descriptor = client.getParameterDescriptor (FakeInstrument::emptyValidValuesDescriptorId);
    std::vector<Value> values { Value::makeInt (99) };
    ASSERT_TRUE (descriptor->getValidValues (values));
    EXPECT_TRUE (values.empty());

    // The instrument would call 2 valid; the empty list known locally calls nothing valid.
    EXPECT_FALSE (descriptor->isValidValue (Value::makeInt (2)));
    EXPECT_FALSE (descriptor->isValidValue (Value::makeInt (0)));
    EXPECT_TRUE (descriptor->getValidValues (values));
    EXPECT_EQ (fake.counts.isValidValue.load(), 0);
    EXPECT_EQ (fake.counts.validValues.load(), 1);
}

TEST_F (RemoteDescriptorTest, ValueGroupsFromTheDigestOrFromTheInstrument)
{
    const auto known = fromDigest (7001, digestWith ({ 5, 6, 7 }, {}));
    const auto unknown = fromDigest (7002, digestWith ({}, {}));

    struct Case
    {
        const RemoteParameterDescriptor* descriptor;
        Value value;
        std::int32_t group;
        int calls;
    };

    const Case cases[] = {
        { known.get(), Value::makeInt (0), 5, 0 },
        { known.get(), Value::makeInt (2), 7, 0 },
        { known.get(), Value::makeInt (-1), 0, 0 },
        { known.get(), Value::makeInt (-2147483647 - 1), 0, 0 },
        { known.get(), Value::makeInt (3), 0, 0 },
        { known.get(), Value::makeText ("x"), 5, 0 }, // not an integer: index 0
        { unknown.get(), Value::makeInt (4), 14, 1 },
        { unknown.get(), Value::makeInt (-3), 7, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString());
        const auto before = fake.counts.valueGroup.load();
        EXPECT_EQ (c.descriptor->getValueGroup (c.value), c.group);
        EXPECT_EQ (fake.counts.valueGroup.load() - before, c.calls);
    }
}

TEST_F (RemoteDescriptorTest, ModulationSourcesWithoutObjectAreAskedAgain)
{
    const auto descriptor = client.getParameterDescriptor (knobDescriptorId);

    EXPECT_EQ (descriptor->getModulationSourceObject (1), nullptr);
    EXPECT_EQ (descriptor->getModulationSourceObject (1), nullptr);
    EXPECT_EQ (fake.counts.modulationSource.load(), 2);

    auto* object = descriptor->getModulationSourceObject (2);
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->getId(), FakeInstrument::firstKnobId + 2);
    EXPECT_EQ (descriptor->getModulationSourceObject (2), object);
    EXPECT_EQ (fake.counts.modulationSource.load(), 3);

    // A change of the descriptor empties the cache.
    announceChange (knobDescriptorId);
    EXPECT_NE (descriptor->getModulationSourceObject (2), nullptr);
    EXPECT_EQ (fake.counts.modulationSource.load(), 4);
}

TEST_F (RemoteDescriptorTest, ADescriptorChangeRefetchesAndTellsTheListenersEvenWhenTheFetchFails)
{
    const auto descriptor = client.getParameterDescriptor (knobDescriptorId);
    ChangeCounter listener;
    descriptor->addListener (&listener);
    EXPECT_EQ (descriptor->getMaxInt(), 127);

    fake.script.knobMaximum = 99;
    announceChange (knobDescriptorId);
    EXPECT_EQ (listener.changes.load(), 1);
    EXPECT_EQ (descriptor->getMaxInt(), 99);

    fake.script.failDescriptorDigest = true;
    fake.script.knobMaximum = 50;
    const auto fetches = fake.counts.descriptorDigest.load();
    announceChange (knobDescriptorId);
    EXPECT_EQ (fake.counts.descriptorDigest.load(), fetches + 1);
    EXPECT_EQ (listener.changes.load(), 2);
    EXPECT_EQ (descriptor->getMaxInt(), 99) << "the old digest stays";
    EXPECT_EQ (std::string (descriptor->getName()), "Fake Knob 500");
    EXPECT_TRUE (descriptor->isDigestLoaded());

    descriptor->removeListener (&listener);
}
} // namespace CorvaneClientTest
