// The layer page against the instrument program itself: the program and arpeggiator panels edit
// what it holds, by real input read back by a second client; the voice's panels stay unbound,
// since the program holds no voice model.

#include "LayerPageInput.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentSession.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Sonavex::SonavexLayerComponent;

class SonavexLayerPageInstrumentProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";

        // The data folder is seeded with the new sounds the hardware makes (four layers, each a
        // program and a standard arpeggiator): the test instrument writes them as factory defaults.
        {
            CorvaneTest::TestInstrumentFixture seeding;
            ASSERT_TRUE (seeding.isRunning()) << seeding.getOutput();
            ASSERT_EQ (seeding.stop(), 0);
            std::filesystem::copy (seeding.getDataFolder().path(), data.path(), std::filesystem::copy_options::recursive);
        }

        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
        ASSERT_NE (instrument, nullptr) << "zubi-instrument did not start";
        auto editorClient = connectProductClient (port, "Editor");
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (editorClient, nullptr);
        ASSERT_NE (reader, nullptr);

        context = std::make_unique<TestInstrumentContext> (std::move (editorClient));
        context->initialise ("Layer Page Tests", "1.0");
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        model.setContext (context.get());
        model.rebindObjects (context->getClient()->getObject ("|"));
    }

    void TearDown() override
    {
        page.reset();
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
        context.reset();
        reader.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
        }
    }

    /** The page of a layer at 1126 x 572, once its program panel is bound. */
    SonavexLayerComponent& makePage (int layer)
    {
        page = std::make_unique<SonavexLayerComponent> (owner, nullptr, &manager, model.getPerformance().getLayerModel (layer), layer);
        page->setSize (1126, 572);
        EXPECT_TRUE (eventually ([&] { return page->getProgramPanel().getModeButton().getConnection()->getObject() != nullptr; }));
        return *page;
    }

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    Corvane::Sonavex::SonavexParameterModel model;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    std::unique_ptr<SonavexLayerComponent> page;
};
} // namespace

TEST_F (SonavexLayerPageInstrumentProgramTest, RealClicksAndDragsOnLayerBAreReadBackWithTheirUndoEntries)
{
    const PointerLock pointer;
    auto& layerB = makePage (1);
    ASSERT_TRUE (showOnDesktop (layerB, { 20, 20 }));
    expectRealInputReadBack (layerB, 1, *reader);
    layerB.removeFromDesktop();
}

TEST_F (SonavexLayerPageInstrumentProgramTest, TriggerOnKeyOffReadsKeyOffAndTheVoicePanelsStayUnbound)
{
    auto& layerA = makePage (0);
    const auto trigger = programPath (0) + "|Patches|0|Object|Trigger on Key Off";
    setValueAndWait (*reader, trigger, 1);
    EXPECT_TRUE (eventually ([&] { return layerA.getProgramPanel().getTriggerOn().getWidget().getButtonText() == "Key-Off"; }));

    EXPECT_NE (layerA.getArpeggiatorPanel().getSwitch (2).getConnection()->getObject(), nullptr);
    EXPECT_NE (layerA.getMixerPanel().getProgramLevel().getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getFilterPanel().getKnob (0).getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getPitchPanel().getKnob (0).getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getOscillatorPanel().getModeEdit().getConnection()->getObject(), nullptr);
    runMessageLoopFor (200);
    snapshot (layerA, "layer-page-instrument-program");
}
} // namespace CorvaneEditorTest
