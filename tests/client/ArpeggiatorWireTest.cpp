// An arpeggiator in the instrument's tree, switched to the standard type and its mode set by text
// over loopback: both read back, and the mode reaches the engine.
#include "ClientTestFixture.h"

#include "API/Client/RemoteParameterDescriptor.h"

#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Sequencing/DynamicArpeggiator.h"

namespace CorvaneClientTest
{
using Corvane::Value;

// The performance holds no arpeggiator of its own on this branch yet, so the arpeggiator sits
// below the root.
TEST_F (ClientTestFixture, TheArpeggiatorsTypeAndModeReadBackOverTheWire)
{
    std::unique_ptr<Corvane::DynamicArpeggiator> arpeggiator;
    changeTree ([&] {
        arpeggiator = std::make_unique<Corvane::DynamicArpeggiator>();
        server().addChild (arpeggiator.get());
    });

    auto type = client->getObject ("|Arpeggiator|Type");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getTextForValue (type->getValue()), "Off");
    type->setValue (Value::makeInt (Corvane::DynamicArpeggiator::standard), Corvane::ChangeType::direct);
    ASSERT_TRUE (eventually ([&] { return client->getObject ("|Arpeggiator|Object|Mode") != nullptr; }));

    auto mode = client->getObject ("|Arpeggiator|Object|Mode");
    // The text goes through the instrument's descriptor, as an editor's text field would.
    const auto alt1 = mode->getParameterDescriptor()->convertTextToValue ("Alt1");
    ASSERT_EQ (alt1, Value::makeInt (2));
    mode->setValue (alt1, Corvane::ChangeType::direct);
    ASSERT_TRUE (eventually ([&] { return mode->getValue() == Value::makeInt (2); }));

    EXPECT_EQ (type->getTextForValue (type->getValue()), "Standard");
    EXPECT_EQ (mode->getTextForValue (mode->getValue()), "Alt1");
    changeTree ([&] {
        ASSERT_NE (arpeggiator->getSlot(), nullptr);
        EXPECT_EQ (arpeggiator->getSlot()->getMode().getValueAsString (false), "Alt1");
        EXPECT_EQ (arpeggiator->getSlot()->getEngine().getPendingSettings().mode, 2);
    });

    changeTree ([&] { arpeggiator.reset(); });
}
} // namespace CorvaneClientTest
