#include "ServerTestFixture.h"

#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "LoopbackMidiDeviceType.h"
#include "MidiCapture.h"
#include "TestProduct.h"
#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"
#include "WaitFor.h"

#include <mutex>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using Bytes = std::vector<std::uint8_t>;
using Capture = CorvaneTest::MidiCapture;

void appendMuid (Bytes& bytes, std::uint32_t muid)
{
    for (int shift = 0; shift < 28; shift += 7)
        bytes.push_back (static_cast<std::uint8_t> ((muid >> shift) & 0x7F));
}
} // namespace

class MidiOverTheWireTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        auto type = std::make_unique<CorvaneTest::LoopbackMidiDeviceType> (std::vector<std::string> { "Port", "Keys", "Synth" });
        loopback = type.get();
        context->getMidiDeviceManager().addDeviceType (std::move (type), true);

        Corvane::Engine::StartOptions options;
        options.usesPreferencesFile = false;
        options.server = &server();
        ASSERT_TRUE (context->startEngine (options, false));
        output = loopback->openOutputDevice ("Port");
        input = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Port");
        ASSERT_NE (output, nullptr);
        ASSERT_NE (input, nullptr);
        input->addListener (&capture);
        externalMidi().addOutputDevice (output.get());
    }

    void TearDown() override
    {
        if (output != nullptr && context->getEngine() != nullptr)
            externalMidi().removeOutputDevice (output.get());
        if (input != nullptr)
            input->removeListener (&capture);
        input.reset();
        output.reset();
        ServerTestFixture::TearDown();
    }

    Corvane::MidiDeviceGroup& externalMidi() const
    {
        return static_cast<Corvane::Engine*> (context->getEngine())->getMidiInput()->getExternalMidi();
    }

    /** Sets a device selector over the wire by device name, as a client does: the instrument
        turns the name into the selector's value, which is then set. */
    void selectDevice (const std::string& path, const std::string& deviceName)
    {
        ZubiProtocolMessage::ObjectService_Stub objects (channel(), false);
        ZubiProtocolMessage::GetParameterDescriptorRequest descriptorRequest;
        descriptorRequest.mutable_object_path()->set_path (path);
        ZubiProtocolMessage::GetParameterDescriptorResponse descriptor;
        objects.GetParameterDescriptor (descriptorRequest, &descriptor, callDeadlineMs);
        ASSERT_EQ (descriptor.result(), ZubiProtocolMessage::RESULT_OK) << path;

        ZubiProtocolMessage::ParameterDescriptorService_Stub descriptors (channel(), false);
        ZubiProtocolMessage::ConvertTextToValueRequest convertRequest;
        convertRequest.set_value_descriptor_id (descriptor.value_descriptor_id());
        convertRequest.set_text (deviceName);
        ZubiProtocolMessage::ConvertTextToValueResponse converted;
        descriptors.ConvertTextToValue (convertRequest, &converted, callDeadlineMs);
        ASSERT_EQ (converted.result(), ZubiProtocolMessage::RESULT_OK) << deviceName;

        ZubiProtocolMessage::SetValueRequest setRequest;
        setRequest.mutable_object_path()->set_path (path);
        *setRequest.mutable_value() = converted.value();
        ZubiProtocolMessage::SetValueResponse set;
        objects.SetValue (setRequest, &set, callDeadlineMs);
        ASSERT_EQ (set.result(), ZubiProtocolMessage::RESULT_OK) << path << " = " << deviceName;
    }

    CorvaneTest::TestProduct product; // answers Discovery
    CorvaneTest::LoopbackMidiDeviceType* loopback = nullptr;
    std::unique_ptr<Corvane::MidiOutputDevice> output;
    std::unique_ptr<Corvane::MidiInputDevice> input;
    Capture capture;
};

TEST_F (MidiOverTheWireTest, ClientsDiscoveryBringsReplyOutOfExternalMidi)
{
    constexpr std::uint32_t peer = 0x0123456;
    Bytes discovery { 0xF0, 0x7E, 0x7F, 0x0D, 0x70, 0x01 };
    appendMuid (discovery, peer);
    appendMuid (discovery, 0x0FFFFFFF);
    const Bytes identity { 0x11, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0x0E, 0, 4, 0, 0 };
    discovery.insert (discovery.end(), identity.begin(), identity.end());
    discovery.push_back (0xF7);

    ZubiProtocolMessage::EventService_Stub events (channel(), false);
    ZubiProtocolMessage::RawMidiMessageRequest request;
    request.set_midi_message (std::string (discovery.begin(), discovery.end()));
    ZubiProtocolMessage::RawMidiMessageResponse response;
    events.RawMidiMessage (request, &response, callDeadlineMs);
    ASSERT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);

    const auto isReply = [] (const Bytes& bytes) {
        return bytes.size() > 14 && bytes[0] == 0xF0 && bytes[1] == 0x7E && bytes[3] == 0x0D && bytes[4] == 0x71;
    };
    ASSERT_TRUE (CorvaneTest::waitFor ([&] {
        for (const auto& bytes : capture.take())
            if (isReply (bytes))
                return true;
        return false;
    }));

    Bytes expectedDestination;
    appendMuid (expectedDestination, peer);
    for (const auto& bytes : capture.take())
        if (isReply (bytes))
        {
            EXPECT_EQ (Bytes (bytes.begin() + 10, bytes.begin() + 14), expectedDestination);
            EXPECT_EQ (bytes.back(), 0xF7);
        }
    EXPECT_TRUE (context->getMidiCiDeviceManager().hasDevice (peer));
}

TEST_F (MidiOverTheWireTest, MidiThruSetByNamePassesANoteThrough)
{
    const std::string thru = "|System Preferences|Debug Settings|MIDI Thru 1|";
    selectDevice (thru + "Input", "Keys");
    if (HasFatalFailure())
        return;

    // What the thru sends through "Synth" arrives at the loopback's input "Synth".
    auto synth = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Synth");
    auto keys = loopback->openOutputDevice ("Keys");
    ASSERT_NE (synth, nullptr);
    ASSERT_NE (keys, nullptr);
    Capture played;
    synth->addListener (&played);

    const Bytes noteOn { 0x90, 60, 100 };
    const Bytes noteOff { 0x80, 60, 0 };
    keys->sendMessage (Corvane::MidiMessage (noteOn.data(), 3));
    EXPECT_TRUE (played.take().empty()) << "no output chosen yet: dropped";

    selectDevice (thru + "Output", "Synth");
    keys->sendMessage (Corvane::MidiMessage (noteOn.data(), 3));
    keys->sendMessage (Corvane::MidiMessage (noteOff.data(), 3));
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return played.take().size() == 2; }));
    EXPECT_EQ (played.take(), (std::vector<Bytes> { noteOn, noteOff }));

    // The second route is independent and starts with nothing chosen.
    auto* second = server().getObjectByPath ("System Preferences|Debug Settings|MIDI Thru 2|Input");
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getValue().getInt(), -1);

    synth->removeListener (&played);
}

TEST_F (MidiOverTheWireTest, StartPublishesTheDeviceInformationAndStopInvalidatesTheOwnMuid)
{
    auto& devices = context->getMidiCiDeviceManager();
    const auto own = devices.getOwnDevice();
    EXPECT_EQ (own.identity, Corvane::Engine::makeDeviceIdentity (product.getFamilyId(), product.getModelId(),
                                                                  product.getMidiCiCategory(), product.getMaxSysExSize()));
    EXPECT_EQ (own.version, "0.0.0");
    EXPECT_EQ (own.manufacturer, "Zubi Inc.");

    const auto muid = devices.getMuid();
    context->stopEngine();

    Bytes expected { 0xF0, 0x7E, 0x7F, 0x0D, 0x7E, 0x01 };
    appendMuid (expected, muid);
    appendMuid (expected, 0x0FFFFFFF);
    appendMuid (expected, muid);
    expected.push_back (0xF7);
    const auto sent = [&] {
        for (const auto& bytes : capture.take())
            if (bytes == expected)
                return true;
        return false;
    };
    EXPECT_TRUE (CorvaneTest::waitFor (sent));
}
} // namespace CorvaneServerTest
