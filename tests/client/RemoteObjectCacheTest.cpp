// The value cache of remote objects and the calls it saves, counted by a scripted server.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Message/ServerMessages.pb.h"

#include <thread>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;
using Corvane::ObjectReference;
using Corvane::Value;

std::vector<std::string> knobPaths (int count)
{
    std::vector<std::string> paths;

    for (int i = 0; i < count; ++i)
        paths.push_back ("|Knob " + std::to_string (i));

    return paths;
}
} // namespace

TEST (RemoteObjects, EqualValuesAreNotSent)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    auto knob = client.getObject ("|Knob 3");
    ASSERT_NE (knob, nullptr);

    const auto sent = [&] (int expected) { return eventually ([&] { return fake.counts.setValue.load() == expected; }); };

    knob->setValue (Value::makeInt (3), Corvane::ChangeType::userAction); // the instrument's value
    knob->setValue (Value::makeInt (5), Corvane::ChangeType::userAction);
    knob->setValue (Value::makeInt (5), Corvane::ChangeType::userAction); // the same again before any answer
    EXPECT_TRUE (sent (1));
    EXPECT_EQ (knob->getValue(), Value::makeInt (3)); // until the instrument reports the change

    ZubiProtocolMessage::ServerPublishMessage changed;
    changed.set_object_id (FakeInstrument::firstKnobId + 3);
    changed.mutable_object_value_changed()->mutable_value()->set_int_value (5);
    fake.publish (changed);
    ASSERT_TRUE (eventually ([&] { return knob->getValue() == Value::makeInt (5); }));

    knob->setValue (Value::makeInt (5), Corvane::ChangeType::userAction); // what the instrument reported
    knob->setValue (Value::makeInt (6), Corvane::ChangeType::automation);
    EXPECT_TRUE (sent (2));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (fake.counts.setValue.load(), 2);
}

TEST (RemoteObjects, StringListTextsAndBulkBindingNeedNoExtraCalls)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);

    auto paths = knobPaths (10);
    paths.push_back ("|Knob 4");
    paths.push_back ("|Mode");
    paths.push_back ("|Knob 4"); // a third time, apart from the others
    std::vector<ObjectReference<Corvane::Object>> objects;
    ASSERT_TRUE (client.fetchObjectsByPaths (paths, objects));
    ASSERT_EQ (objects.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ (objects[i]->getFullPath(), paths[i]) << "place " << i;
    EXPECT_EQ (objects[4], objects[10]);
    EXPECT_EQ (objects[4], objects[12]);
    EXPECT_NE (objects[4], objects[5]);
    EXPECT_EQ (objects[4]->getReferenceCount(), 3);
    EXPECT_EQ (fake.counts.objectMultipleDigests.load(), 1);
    EXPECT_EQ (fake.counts.descriptorMultipleDigests.load(), 1);
    EXPECT_EQ (fake.counts.descriptorDigest.load(), 0);

    // The mode's texts come from its digest (lower bound 1); outside the list the instrument answers.
    auto* modeDescriptor = objects[11]->getParameterDescriptor();
    EXPECT_EQ (objects[11]->getTextForValue (Value::makeInt (1)), "Off");
    EXPECT_EQ (modeDescriptor->convertValueToText (Value::makeInt (2)), "On");
    EXPECT_EQ (fake.counts.valueToText.load(), 0);
    EXPECT_EQ (modeDescriptor->convertValueToText (Value::makeInt (3)), "value 3");
    EXPECT_EQ (fake.counts.valueToText.load(), 1);

    // Everything bound already: no call at all.
    std::vector<ObjectReference<Corvane::Object>> again;
    ASSERT_TRUE (client.fetchObjectsByPaths (paths, again));
    EXPECT_EQ (again, objects);
    EXPECT_EQ (fake.counts.objectMultipleDigests.load(), 1);

    // Descriptors already cached are not prefetched again.
    std::vector<std::shared_ptr<Corvane::RemoteParameterDescriptor>> keepAlive;
    client.prefetchParameterDescriptors ({ 500, 501, 501 }, keepAlive);
    EXPECT_TRUE (keepAlive.empty());
    EXPECT_EQ (fake.counts.descriptorMultipleDigests.load(), 1);
    EXPECT_EQ (client.getParameterDescriptor (500).get(), objects[0]->getParameterDescriptor());
    EXPECT_EQ (fake.counts.descriptorDigest.load(), 0);
}
} // namespace CorvaneClientTest
