// The keybed against an object server in this process whose event service records what arrives:
// notes played by real clicks and wheel messages on the layer's or the global channel, and nothing while the instrument
// is not ready to play.

#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/KeybedComponent.h"
#include "common/Parameter/GlobalParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"

#include "Server/EventManager.h"

#include <mutex>

using namespace CorvaneEditorTest;
using Corvane::Common::KeybedComponent;
using Bytes = std::vector<std::uint8_t>;

namespace
{
/** A layer without a program: the bend-range fields stay unbound. */
class ProgramlessLayer : public Corvane::Common::LayerParameterModel
{
public:
    using LayerParameterModel::LayerParameterModel;
    ParameterModelSection* getProgramModel() override { return nullptr; }
};

/** The layer filed at "|Layer" and the global section at "|Global". */
class KeybedSections : public TestSection
{
public:
    explicit KeybedSections (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Keybed")
    {
        addSubsection (&layer, "Layer");
        addSubsection (&global, "Global");
    }

    ProgramlessLayer layer { this, 0, "A:" };
    Corvane::Common::GlobalParameterModel global { this, "sonavex" };
};

class KeybedComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        ASSERT_TRUE (instrument.isReady());
        auto& server = instrument.getServer();
        server.getContext().getEventManager().setReceiver ([this] (const std::uint8_t* bytes, std::size_t length, std::int64_t)
        {
            const std::lock_guard<std::mutex> lock (receivedMutex);
            received.emplace_back (bytes, bytes + length);
        });

        instrument.changeTree ([&]
        {
            layerObject.addParameter (useGlobal, "Use Global MIDI Channel", &switchDescriptor, Corvane::Value::makeInt (0), 1);
            layerObject.addParameter (layerChannel, "MIDI Input Channel", &channelDescriptor, Corvane::Value::makeInt (2), 1);
            globalObject.addParameter (globalChannel, "Global Channel", &channelDescriptor, Corvane::Value::makeInt (9), 1);
            server.addChild (&layerObject);
            server.addChild (&globalObject);
        });

        context = std::make_unique<ConnectedContext> (instrument);
        sections = std::make_unique<KeybedSections> (context.get());
        sections->rebindObjects (context->getClient()->getObject ("|"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return sections->layer.getConnection ("MIDI Channel")->getIndex() == 2; }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return sections->global.getConnection ("Global Channel")->getIndex() == 9; }));
        keybed = std::make_unique<KeybedComponent> (nullptr, context->getClient(), sections->layer, sections->global);
        keybed->setSize (1134, 129);
        ASSERT_TRUE (showOnDesktop (*keybed, { 40, 40 })); // the keys answer presses only on screen
    }

    void TearDown() override
    {
        if (keybed != nullptr)
            keybed->removeFromDesktop();

        keybed.reset();
        sections.reset();
        context.reset();
        instrument.getServer().getContext().getEventManager().setReceiver ({});
        instrument.changeTree ([&]
        {
            auto& server = instrument.getServer();
            server.removeChildren (server.indexOfChild (&globalObject), 1, false);
            server.removeChildren (server.indexOfChild (&layerObject), 1, false);
        });
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** What the instrument received since the last call, once the client's calls are through. */
    std::vector<Bytes> takeReceived()
    {
        context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
        runMessageLoopFor (50);
        const std::lock_guard<std::mutex> lock (receivedMutex);
        return std::exchange (received, {});
    }

    /** A real click on a key, low on its white part where no black key covers it. */
    void clickKey (int note)
    {
        auto& keys = keybed->getKeyboard();
        const auto at = keys.getRectangleForKey (note).getCentre().withY ((float) keys.getHeight() - 10.0f).roundToInt();
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (keys, at)));
        ASSERT_TRUE (xdotool ("click 1"));
        runMessageLoopFor (50);
    }

    void startSynth()
    {
        instrument.getServer().synthStarted();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context->getClient()->isSynthRunning(); }));
    }

    Corvane::IntegerNumberParameterTextConverter<0> plainText;
    Corvane::IntegerParameterDescriptor switchDescriptor { "Keybed Test Switch", 0, 1, &plainText, Corvane::ParameterDescriptor::NUMERIC_INT,
                                                           nullptr, false, false };
    Corvane::IntegerParameterDescriptor channelDescriptor { "Keybed Test Channel", 0, 15, &plainText, Corvane::ParameterDescriptor::NUMERIC_INT,
                                                            nullptr, false, false };
    Corvane::IntParameter useGlobal, layerChannel, globalChannel;
    Corvane::ServerObject layerObject { "Layer" };
    Corvane::ServerObject globalObject { "Global" };

    const PointerLock pointer;
    InstrumentFixture instrument;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    std::unique_ptr<ConnectedContext> context;
    std::unique_ptr<KeybedSections> sections;
    std::unique_ptr<KeybedComponent> keybed;
    std::mutex receivedMutex;
    std::vector<Bytes> received;
};
} // namespace

TEST_F (KeybedComponentTest, NothingIsSentUntilTheSynthRunsNorAfterTheConnectionIsDown)
{
    ASSERT_FALSE (context->getClient()->isSynthRunning());
    clickKey (60);
    keybed->getModWheel().setValue (1.0, juce::sendNotificationSync);
    keybed->getBendWheel().setValue (0.8, juce::sendNotificationSync);
    EXPECT_TRUE (takeReceived().empty());
    EXPECT_TRUE (keybed->getKeyboardState().isNoteOn (1, 60) == false); // the key still moved and let go

    ASSERT_NO_FATAL_FAILURE (startSynth());
    context->getClient()->disconnect();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context->getClient()->isDisconnected(); }));
    clickKey (62);
    keybed->getModWheel().setValue (0.0, juce::sendNotificationSync);
    runMessageLoopFor (50);
    const std::lock_guard<std::mutex> lock (receivedMutex);
    EXPECT_TRUE (received.empty());
}

TEST_F (KeybedComponentTest, KeysAndWheelsPlayOnTheLayersChannelOrTheGlobalOne)
{
    ASSERT_NO_FATAL_FAILURE (startSynth());

    // Layer channel 2 (0-based): note-on and note-off on status 0x92 and 0x82.
    clickKey (60);
    auto notes = takeReceived();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0][0], 0x92);
    EXPECT_EQ (notes[0][1], 60);
    EXPECT_GT (notes[0][2], 0);
    EXPECT_EQ (notes[1][0], 0x82);
    EXPECT_EQ (notes[1][1], 60);

    keybed->getModWheel().setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (takeReceived(), (std::vector<Bytes> { { 0xb2, 0x01, 127 } }));

    // A drag of the bend wheel springs back: the release sends the centre, 8192.
    auto& bend = keybed->getBendWheel();
    bend.setValue (0.9, juce::sendNotificationSync);
    bend.stoppedDragging();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return bend.getValue() == 0.5; }));
    const auto bends = takeReceived();
    ASSERT_EQ (bends.size(), 2u);
    EXPECT_EQ (bends[0][0], 0xe2);
    EXPECT_EQ (bends[1], (Bytes { 0xe2, 0x00, 0x40 }));

    // "Use Global MIDI Channel": the global channel 9, so notes on 10 and wheels on status nibble 9.
    sections->layer.getConnection ("Use Global MIDI Channel")->setIndex (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return keybed->getMidiChannel() == 9; }));
    clickKey (64);
    keybed->getModWheel().setValue (0.0, juce::sendNotificationSync);
    const auto global = takeReceived();
    ASSERT_EQ (global.size(), 3u);
    EXPECT_EQ (global[0][0], 0x99);
    EXPECT_EQ (global[1][0], 0x89);
    EXPECT_EQ (global[2], (Bytes { 0xb9, 0x01, 0 }));
}
