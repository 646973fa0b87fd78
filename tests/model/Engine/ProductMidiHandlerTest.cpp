// What reaches the product's MIDI handler from the instrument's MIDI input: the program changes
// (worked off in a period) and, before anything else, System Exclusive; and the Identity Reply the
// product gives, sent on the MIDI output. The input and output are a loopback port of "External MIDI".
#include "LoopbackMidiDeviceType.h"
#include "MidiCapture.h"
#include "RunningRoot.h"

#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace CorvaneTest
{
namespace
{
using Bytes = std::vector<std::uint8_t>;
using Capture = MidiCapture;

class ProductMidiHandler : public ::testing::Test, protected RunningRoot<>
{
protected:
    void SetUp() override
    {
        product.givesMidiHook = true;
        start();
        auto type = std::make_unique<LoopbackMidiDeviceType> (std::vector<std::string> { "Port", "Keys" });
        loopback = type.get();
        context->getMidiDeviceManager().addDeviceType (std::move (type), true);

        // What the instrument sends out of "Port" is captured; what the test plays into "Keys"
        // arrives at the instrument's input "Keys".
        output = loopback->openOutputDevice ("Port");
        echo = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Port");
        input = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Keys");
        keys = loopback->openOutputDevice ("Keys");
        ASSERT_TRUE (output != nullptr && echo != nullptr && input != nullptr && keys != nullptr);
        echo->addListener (&capture);
        externalMidi().addOutputDevice (output.get());
        externalMidi().addInputDevice (input.get());
        ASSERT_NE (product.midiHook, nullptr);
    }

    void TearDown() override
    {
        externalMidi().removeInputDevice (input.get());
        externalMidi().removeOutputDevice (output.get());
        echo->removeListener (&capture);
        stopEngine();
    }

    Corvane::MidiDeviceGroup& externalMidi() const
    {
        return static_cast<Corvane::Engine*> (context->getEngine())->getMidiInput()->getExternalMidi();
    }

    void play (const Bytes& bytes) { keys->sendMessage (Corvane::MidiMessage (bytes.data(), static_cast<int> (bytes.size()))); }

    bool sentIdentityReply()
    {
        for (const auto& bytes : capture.take())
            if (bytes.size() == 15 && bytes[0] == 0xF0 && bytes[1] == 0x7E && bytes[3] == 0x06 && bytes[4] == 0x02 && bytes.back() == 0xF7)
                return true;
        return false;
    }

    LoopbackMidiDeviceType* loopback = nullptr;
    std::unique_ptr<Corvane::MidiOutputDevice> output, keys;
    std::unique_ptr<Corvane::MidiInputDevice> echo, input;
    Capture capture;
};
} // namespace

TEST_F (ProductMidiHandler, HearsTheProgramChangesOfTheInputAfterAPeriod)
{
    play ({ 0xC0, 5 });
    play ({ 0xC3, 17 });
    EXPECT_TRUE (product.midiHook->getProgramChanges().empty()) << "program changes wait for the period";
    ASSERT_TRUE (renderUntil ([&] { return product.midiHook->getProgramChanges().size() == 2; }));
    EXPECT_EQ (product.midiHook->getProgramChanges(), (std::vector<int> { 5, 17 }));
}

TEST_F (ProductMidiHandler, AnIdentityRequestIsAnsweredWithTheProductsReplyUnlessTheHandlerTakesIt)
{
    play ({ 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 });
    ASSERT_TRUE (waitFor ([&] { return sentIdentityReply(); })) << "the reply goes out of the MIDI output";
    EXPECT_EQ (product.midiHook->systemExclusiveSeen.load(), 1) << "the handler saw it first";

    for (const auto& bytes : capture.take())
    {
        if (bytes.size() != 15 || bytes[4] != 0x02)
            continue;
        EXPECT_EQ (Bytes (bytes.begin() + 5, bytes.begin() + 10), (Bytes { Corvane::ProductBase::sysExManufacturerId, 1, 0, 2, 0 }))
            << "maker, family 1 and model 2 of the test product";
    }

    // Another device number is not asked.
    const auto before = capture.take().size();
    play ({ 0xF0, 0x7E, 0x05, 0x06, 0x01, 0xF7 });
    product.midiHook->takesSystemExclusive = true;
    play ({ 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 });
    EXPECT_EQ (product.midiHook->systemExclusiveSeen.load(), 3);
    EXPECT_EQ (capture.take().size(), before) << "neither is answered";
}
} // namespace CorvaneTest
