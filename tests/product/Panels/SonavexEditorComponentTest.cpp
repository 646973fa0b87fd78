#include "../../common/Widgets/WidgetTestSupport.h"
#include "ConnectedContext.h"
#include "EditorTestEnvironment.h"
#include "InstrumentFixture.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationListComponent.h"
#include "common/Panels/KeyTrackModProcessorComponent.h"
#include "common/Panels/KeyboardComponent.h"
#include "common/Widgets/EnableButton.h"
#include "product/Panels/SonavexEditorComponent.h"
#include "product/Panels/SonavexEffectsComponent.h"
#include "product/Panels/SonavexEnvelopesComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Panels/SonavexLfosComponent.h"
#include "product/Panels/SonavexModKnobsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "common/Widgets/KnobWithLabel.h"

#include "API/Client/RemoteObject.h"
#include "API/Message/ServerMessages.pb.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"
#include "Server/Server.h"

#include <string_view>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
namespace Msg = ZubiProtocolMessage::CommonProduct;
using Corvane::Common::EditorComponent;
using Corvane::Sonavex::SonavexEditorComponent;
using CorvaneEditorTest::runMessageLoopFor;
using CorvaneEditorTest::runMessageLoopUntil;

/** The instrument's product service as far as the editor page uses it: it reports a layer and
    records every layer selection. */
class LayerService : public Msg::ProductService
{
public:
    // Answers with whatever reportedLayer holds at the time of the request, without a range check,
    // so a test chooses the start layer by setting it before the page is made.
    void GetSelectedLayer (const Msg::GetSelectedLayerRequest&, rpcz::reply<Msg::GetSelectedLayerResponse> reply) override
    {
        Msg::GetSelectedLayerResponse response;
        response.set_result (ZubiProtocolMessage::RESULT_OK);
        response.set_layer_index (reportedLayer.load());
        reply.send (response);
    }

    // Selections are kept in order of arrival, duplicates included, so a test can tell one answer
    // from two. The entry is stored before the reply goes out: a caller that has its reply finds
    // its selection in the list.
    void SelectLayer (const Msg::SelectLayerRequest& request, rpcz::reply<Msg::SelectLayerResponse> reply) override
    {
        {
            // The inner block releases the mutex before the reply is sent, so sending never runs
            // under the lock.
            const std::lock_guard<std::mutex> lock (mutex);
            selections.push_back (request.layer_index());
        }

        Msg::SelectLayerResponse response;
        response.set_result (ZubiProtocolMessage::RESULT_OK);
        reply.send (response);
    }

    // Returns a copy made under the lock, so the caller can compare it while further selections
    // come in.
    std::vector<int> getSelections()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return selections;
    }

    // Atomic because a test writes it without the mutex that guards selections.
    std::atomic<int> reportedLayer { 0 };

private:
    std::mutex mutex;
    std::vector<int> selections;
};

/** The current performance's tempo and volume on the instrument, below "|Current Performance". */
struct PerformanceObjects
{
    // Builds the tree from the leaves up and hangs it on the root last, so it is complete once it
    // can be reached. The result is "|Current Performance|Object|Tempo" and "|Current
    // Performance|Object|Audio Outputs|Main|Volume". The removal loop runs from the last child
    // down because taking one out shifts those behind it. It changes the server's tree, so it is
    // run inside changeTree.
    explicit PerformanceObjects (Corvane::ServerObject& root)
    {
        using Corvane::Value;
        object.addParameter (tempo, "Tempo", &tempoDescriptor, Value::makeInt (120), 1);
        main.addParameter (volume, "Volume", &volumeDescriptor, Value::makeInt (0), 1);
        outputs.addChild (&main);
        object.addChild (&outputs);
        slot.addChild (&object);

        // The system root's own current performance gives way to this one (its owner keeps it).
        for (std::int32_t i = root.getNumChildren(); --i >= 0;)
            if (std::string_view (root.getChild (i)->getName()) == "Current Performance")
                root.removeChildrenInternal (i, 1, false);

        root.addChild (&slot);
    }

    // The declaration order counts: the descriptors take the address of this converter and the
    // parameters that of their descriptors. Destruction runs backwards, so the parameters go first
    // and nothing outlives what it points to.
    Corvane::IntegerNumberParameterTextConverter<0> text;
    // 40 to 300 spans 260 steps, so a tempo of 200 puts the knob at (200 - 40) / 260, about 0.615.
    Corvane::IntegerParameterDescriptor tempoDescriptor { "Editor Test Tempo", 40, 300, &text, Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, true, false };
    Corvane::IntegerParameterDescriptor volumeDescriptor { "Editor Test Volume", -85, 6, &text, Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, true, false };
    Corvane::ServerObject slot { "Current Performance" };
    Corvane::ServerObject object { "Object" };
    Corvane::ServerObject outputs { "Audio Outputs" };
    Corvane::ServerObject main { "Main" };
    Corvane::IntParameter tempo;
    Corvane::IntParameter volume;
};

juce::StringArray tabNames (juce::TabbedComponent& tabs)
{
    return tabs.getTabNames();
}

class SonavexEditorComponentTest : public ::testing::Test
{
protected:
    // If the instrument is not ready, the assertion ends the set-up and the test body is skipped.
    // TearDown still runs, and its resets then meet empty pointers.
    void SetUp() override
    {
        ASSERT_TRUE (instrument.isReady());
        auto owned = std::make_unique<LayerService>();
        // The raw pointer is taken before the move empties owned; from then on the server owns the
        // service.
        service = owned.get();
        // Registered before the context exists, so the page's first request already finds the
        // service.
        instrument.getServer().registerService (std::move (owned));
        context = std::make_unique<CorvaneEditorTest::ConnectedContext> (instrument);
        model.setContext (context.get());
    }

    // The page was given the context pointer and references into the model, so it goes first. The
    // model then lets go of the context before the context itself is destroyed.
    void TearDown() override
    {
        page.reset();
        model.setContext (nullptr);
        context.reset();
    }

    // Returns without running the message loop; a test that relies on the instrument's reported
    // layer has to call settle() or wait for a condition first.
    SonavexEditorComponent& makePage (int width = 1400, int height = 900)
    {
        page = std::make_unique<SonavexEditorComponent> (context.get(), nullptr, owner, model.getPerformance(), model.getGlobalModel(), nullptr);
        page->setSize (width, height);
        return *page;
    }

    /** Publishes the instrument's layer selection. */
    void announceLayer (int layer)
    {
        ZubiProtocolMessage::ServerPublishMessage message;
        message.set_object_id (1);
        message.mutable_panel_layer_selected()->set_layer_index (layer);
        // The index goes out unchecked, which lets a test announce 4 or -1. The caller has to run
        // the message loop before looking for an effect.
        instrument.getServer().publish (message);
    }

    /** Lets every notification and posted call arrive. */
    void settle()
    {
        // The checkpoint comes first so that notifications have reached the client before the loop
        // runs; the loop then handles the calls they posted to the message thread. The other way
        // round, those calls would still be pending on return.
        context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
        runMessageLoopFor (50);
    }

    // Needs makePage() first, and the reference is dead once page is reset; the same holds for
    // bottom().
    EditorComponent::LayerTabsComponent& layerTabs() { return *page->getLayerTabs(); }
    Corvane::Common::BottomTabComponent& bottom() { return *page->getBottomComponent(); }

    // Declared first and so destroyed last: everything below it talks to this server or was built
    // from it.
    CorvaneEditorTest::InstrumentFixture instrument;
    // Not owned; valid while the server keeps the service.
    LayerService* service = nullptr;
    std::unique_ptr<CorvaneEditorTest::ConnectedContext> context;
    Corvane::Sonavex::SonavexParameterModel model;
    Corvane::Common::DatabasePopupOwner owner;
    std::unique_ptr<SonavexEditorComponent> page;
};
} // namespace

TEST_F (SonavexEditorComponentTest, BuildsTheLayerTabsAndTheFiveBottomTabs)
{
    makePage();
    settle();

    EXPECT_EQ (tabNames (layerTabs()), (juce::StringArray { "Layer A", "Layer B", "Layer C", "Layer D" }));
    EXPECT_EQ (tabNames (bottom()), (juce::StringArray { "Keyboard & Setup", "LFOs", "Envelopes", "Key Track & Mod Process", "Effects" }));
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (bottom().getCurrentTabIndex(), 0);
    EXPECT_EQ (bottom().getLayer(), 0);
    // The reported layer 0 is the tab already shown, so nothing switches and nothing is sent.
    EXPECT_TRUE (service->getSelections().empty());

    for (int i = 0; i < 4; ++i)
    {
        auto* button = dynamic_cast<EditorComponent::LayerTabsComponent::CopyableLayerTabButton*> (layerTabs().getTabbedButtonBar().getTabButton (i));
        ASSERT_NE (button, nullptr);
        // Compares addresses: the tab has to work on the model's own layer object, not on an equal
        // one.
        EXPECT_EQ (&button->getLayerModel(), model.getPerformance().getLayer (i));
        auto* enable = dynamic_cast<Corvane::Common::EnableButton*> (button->getExtraComponent());
        ASSERT_NE (enable, nullptr);
        EXPECT_EQ (enable->getConnection(), model.getPerformance().getLayer (i)->getConnection ("Enable"));
        // Only the shown layer's page is made with the strip; another is made when first shown or asked for.
        auto* holder = layerTabs().getLayerPageHolder (i);
        ASSERT_NE (holder, nullptr);
        EXPECT_EQ (holder->hasPage(), i == 0) << i;
        // Asking for the page makes it, so hasPage() had to be checked above. Each pass makes page
        // i only, which leaves the next holder still empty for its own check.
        auto* layerPage = dynamic_cast<Corvane::Sonavex::SonavexLayerComponent*> (layerTabs().getLayerPage (i));
        ASSERT_NE (layerPage, nullptr);
        EXPECT_EQ (layerPage->getParentComponent(), holder);
        EXPECT_EQ (layerPage->getLayerIndex(), i);
        EXPECT_EQ (layerPage->getModulationManager(), page.get());
    }

    // The bottom strip too makes the shown tab's page only.
    for (int i = 0; i < bottom().getNumTabs(); ++i)
        EXPECT_EQ (bottom().getPageHolder (i)->hasPage(), i == 0) << i;
    // These calls make the remaining pages and therefore follow the hasPage() loop. The casts also
    // fix which class sits at which index, which the other tests rely on.
    EXPECT_NE (dynamic_cast<Corvane::Common::KeyboardComponent*> (bottom().getPage (0)), nullptr);
    EXPECT_NE (dynamic_cast<Corvane::Sonavex::SonavexLfosComponent*> (bottom().getPage (1)), nullptr);
    EXPECT_NE (dynamic_cast<Corvane::Sonavex::SonavexEnvelopesComponent*> (bottom().getPage (2)), nullptr);
    EXPECT_NE (dynamic_cast<Corvane::Common::KeyTrackModProcessorComponent*> (bottom().getPage (3)), nullptr);
    EXPECT_NE (dynamic_cast<Corvane::Sonavex::SonavexEffectsComponent*> (bottom().getPage (4)), nullptr);

    // The page at the main window's size: front tabs in the tab colour, the others darker.
    page->setSize (1400, 983);
    // At scale 1 a pixel of the image has the same coordinates as the point on the page.
    const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);

    // When the file cannot be opened the picture is just not written, and the pixel checks below
    // still run.
    if (auto stream = juce::File::getCurrentWorkingDirectory().getChildFile ("EditorPage.png").createOutputStream())
    {
        // An output stream on an existing file starts at its end; going back to 0 and truncating
        // replaces the old picture instead of appending to it.
        stream->setPosition (0);
        stream->truncate();
        juce::PNGImageFormat().writeImageToStream (image, *stream);
    }

    EXPECT_EQ (image.getPixelAt (60, 2), juce::Colour (0xff333333));
    EXPECT_EQ (image.getPixelAt (110, 2), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (image.getPixelAt (106, 2), juce::Colour (0x00000000)); // the right gap between tabs
    // The bottom strip starts at 983 - 309 = 674, so y = 676 lies two pixels inside its tab bar.
    EXPECT_EQ (image.getPixelAt (100, 676), juce::Colour (0xff333333));
    EXPECT_EQ (image.getPixelAt (200, 676), juce::Colour (0xff2a2a2a));
}

TEST_F (SonavexEditorComponentTest, StartsOnTheLayerTheInstrumentReports)
{
    // Has to be set before the page is made, as the page asks for the layer when it starts.
    service->reportedLayer = 2;
    makePage();
    settle();

    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 2);
    EXPECT_EQ (bottom().getLayer(), 2);
    EXPECT_EQ (page->getSelectedLayer(), 2);
    // Switching from tab 0 to the reported layer sends that layer back, once.
    EXPECT_EQ (service->getSelections(), std::vector<int> { 2 });
}

TEST_F (SonavexEditorComponentTest, AClickedLayerTabSendsItsLayerAndKeepsTheBottomTab)
{
    makePage();
    // Lives on the stack of this body, so it is destroyed before TearDown drops the page it uses
    // as modulation manager.
    Corvane::Sonavex::SonavexModKnobsComponent modKnobs (nullptr, page.get(), model, 0);
    page->setModKnobsComponent (&modKnobs);
    bottom().setCurrentTabIndex (2);
    layerTabs().getTabbedButtonBar().getTabButton (2)->triggerClick();

    // triggerClick() only posts the click, so the selection arrives after the message loop has
    // run.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! service->getSelections().empty(); }));
    settle();
    // One entry shows that the bottom strip and the knobs following along send no selection of
    // their own.
    EXPECT_EQ (service->getSelections(), std::vector<int> { 2 });
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 2);
    EXPECT_EQ (bottom().getCurrentTabIndex(), 2);
    auto* envelopes = dynamic_cast<Corvane::Sonavex::SonavexEnvelopesComponent*> (bottom().getPage (2));
    ASSERT_NE (envelopes, nullptr);
    EXPECT_EQ (envelopes->getLayer(), 2);
    EXPECT_EQ (modKnobs.getLayer(), 2);
    // The clicked tab's page was made and shows; a tab never shown has none yet.
    ASSERT_TRUE (layerTabs().getLayerPageHolder (2)->hasPage());
    EXPECT_TRUE (layerTabs().getLayerPage (2)->isVisible());
    EXPECT_EQ (layerTabs().getLayerPage (2)->getBounds(), layerTabs().getLayerPageHolder (2)->getLocalBounds());
    EXPECT_FALSE (layerTabs().getLayerPageHolder (1)->hasPage());

    // The same layer again keeps the pages.
    page->selectLayer (2, false);
    // A page made anew would be another object, so the same pointer means it was kept.
    EXPECT_EQ (bottom().getPage (2), envelopes);
    // A layer switch made the shown page anew and the first tab's, which shows while the strip fills.
    for (int i = 0; i < bottom().getNumTabs(); ++i)
        EXPECT_EQ (bottom().getPageHolder (i)->hasPage(), i == 0 || i == 2) << i;
    // The page holds a plain pointer to modKnobs, which ends with this body while the page lives
    // on until TearDown.
    page->setModKnobsComponent (nullptr);
}

TEST_F (SonavexEditorComponentTest, TheInstrumentsLayerSelectionIsFollowedAndAnsweredOnce)
{
    makePage();
    settle();
    // Its knobs hold the page as their modulation manager: it goes before the page.
    auto modKnobs = std::make_unique<Corvane::Sonavex::SonavexModKnobsComponent> (nullptr, page.get(), model, page->getSelectedLayer());
    page->setModKnobsComponent (modKnobs.get());
    // A tab other than the first, so that staying on it through the layer switch can be told from
    // a reset to 0.
    bottom().setCurrentTabIndex (4);

    announceLayer (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layerTabs().getCurrentTabIndex() == 1; }));
    settle();
    EXPECT_EQ (service->getSelections(), std::vector<int> { 1 });
    EXPECT_EQ (bottom().getLayer(), 1);
    EXPECT_EQ (bottom().getCurrentTabIndex(), 4);
    EXPECT_EQ (modKnobs->getLayer(), 1);

    // The tab already shown, and layers outside 0 to 3, change nothing and send nothing.
    for (int layer : { 1, 4, -1 })
        announceLayer (layer);

    // There is no change to wait for here; settling gives an unwanted switch or selection the time
    // to show up.
    settle();
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 1);
    EXPECT_EQ (service->getSelections(), std::vector<int> { 1 });

    // A notification that arrives after the page is gone finds nothing.
    page->setModKnobsComponent (nullptr);
    modKnobs.reset();
    announceLayer (3);
    // The message loop has not run since the announcement, so a call it posts is handled in
    // settle(), when the page no longer exists.
    page.reset();
    settle();
}

TEST_F (SonavexEditorComponentTest, WithoutAConnectionNothingIsSent)
{
    service->reportedLayer = 3;
    // Comes before the page is made, so the start layer 3 is never taken over and tab 0 stays in
    // front.
    context->setConnected (false);
    makePage();
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 0);

    // Switching still works locally: the page and the bottom strip go to layer 2, and only the
    // sending is left out.
    layerTabs().setCurrentTabIndex (2);
    settle();
    EXPECT_EQ (page->getSelectedLayer(), 2);
    EXPECT_EQ (bottom().getLayer(), 2);
    EXPECT_TRUE (service->getSelections().empty());
}

TEST_F (SonavexEditorComponentTest, Layout)
{
    // The bottom strip keeps its 309 pixels and the tabs get the rest less a gap of 2: 983 - 309 -
    // 2 = 672. The list starts at y = 30 and is at most 285 high, cut to the tabs' area: with a
    // height of 400 the tabs have 89, which leaves 89 - 30 = 59. Its left edge stays at 1126 and
    // is clipped to the page, so a width of 1100 leaves it no width.
    const struct
    {
        int width, height;
        juce::Rectangle<int> bottom, tabs, list;
    } cases[] = {
        { 1400, 983, { 0, 674, 1400, 309 }, { 0, 0, 1400, 672 }, { 1126, 30, 274, 285 } },
        { 1400, 400, { 0, 91, 1400, 309 }, { 0, 0, 1400, 89 }, { 1126, 30, 274, 59 } },
        { 1400, 309, { 0, 0, 1400, 309 }, { 0, 0, 1400, 0 }, { 1126, 0, 274, 0 } },
        { 1100, 983, { 0, 674, 1100, 309 }, { 0, 0, 1100, 672 }, { 1100, 30, 0, 285 } },
    };

    makePage();

    for (const auto& c : cases)
    {
        // One page goes through all the sizes, so the bounds must follow from the current size
        // alone and not from the one before.
        page->setSize (c.width, c.height);
        EXPECT_EQ (bottom().getBounds(), c.bottom) << c.width << "x" << c.height;
        EXPECT_EQ (layerTabs().getBounds(), c.tabs) << c.width << "x" << c.height;
        EXPECT_EQ (page->getModulationListComponent().getBounds(), c.list) << c.width << "x" << c.height;
        // The list stays visible even where its bounds are empty.
        EXPECT_TRUE (page->getModulationListComponent().isVisible());
    }
}

TEST_F (SonavexEditorComponentTest, ThePerformanceSetupKnobsEditTheCurrentPerformance)
{
    std::unique_ptr<PerformanceObjects> performance;
    // The objects are in the tree before the model is rebound from the root, so that the paths
    // lead to them.
    instrument.changeTree ([&] { performance = std::make_unique<PerformanceObjects> (instrument.getServer()); });
    model.rebindObjects (context->getClient()->getObject ("|"));
    makePage();
    settle();

    auto* keyboard = dynamic_cast<Corvane::Common::KeyboardComponent*> (bottom().getPage (0));
    ASSERT_NE (keyboard, nullptr);
    auto& tempoKnob = keyboard->getPerformanceSetup().getTempoKnob();
    auto& volumeKnob = keyboard->getPerformanceSetup().getVolume();
    EXPECT_EQ (tempoKnob.getCaption()->getText(), "Tempo");
    EXPECT_EQ (volumeKnob.getCaption()->getText(), "Vol");

    auto* tempo = tempoKnob.getConnection();
    ASSERT_NE (tempo, nullptr);
    ASSERT_NE (tempo->getObject(), nullptr);
    EXPECT_EQ (juce::String (tempo->getObject()->getFullPath()), "|Current Performance|Object|Tempo");
    ASSERT_NE (volumeKnob.getConnection()->getObject(), nullptr);
    // The index is the tempo itself, not its distance from the minimum, which would be 80.
    EXPECT_EQ (tempo->getIndex(), 120);

    // Another client's change moves the knob; the knob's writes reach the instrument.
    instrument.changeTree ([&] { performance->tempo.setValue (Corvane::Value::makeInt (200), 0); });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tempo->getIndex() == 200; }));
    // The widget works in the normalised range 0 to 1, hence the quotient and the small tolerance.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return std::abs (tempoKnob.getWidget().getValue() - 160.0 / 260.0) < 1e-3; }));

    tempo->setIndex (90);
    settle();
    int value = 0;
    // Reads the parameter on the server, so the value checked is the one that arrived and not the
    // client's own copy.
    instrument.changeTree ([&] { value = performance->tempo.getValue().getInt(); });
    EXPECT_EQ (value, 90);

    // Taken apart from the user's end: the page, then the model's bindings, then the tree. The
    // slot has to leave the root because performance ends with this body, while the server lives
    // on in the fixture.
    page.reset();
    model.rebindObjects (nullptr);
    instrument.changeTree ([&]
                           {
                               auto& root = instrument.getServer();
                               root.removeChildren (root.indexOfChild (&performance->slot), 1, false);
                           });
}

TEST_F (SonavexEditorComponentTest, ARightClickOnALayerTabOrItsEnableButtonOpensTheLayerMenu)
{
    using CorvaneEditorTest::screenArguments;
    using CorvaneEditorTest::xdotool;
    using TabButton = EditorComponent::LayerTabsComponent::CopyableLayerTabButton;

    const CorvaneEditorTest::PointerLock pointer;
    makePage (900, 600);
    settle();
    ASSERT_TRUE (CorvaneEditorTest::showOnDesktop (*page, { 50, 50 }));
    // A cast to a reference throws on a button of another type, so no null check is needed.
    auto& bound = dynamic_cast<TabButton&> (*layerTabs().getTabbedButtonBar().getTabButton (1));
    auto& unbound = dynamic_cast<TabButton&> (*layerTabs().getTabbedButtonBar().getTabButton (2));
    // Gives tab 1 an object to copy from; tab 2 is left without one for comparison.
    bound.getLayerModel().setObject (context->getClient()->getObject ("|Patch"));

    // No menu at all and a menu without items both give an empty list.
    auto menuTexts = [] (TabButton& button)
    {
        juce::StringArray texts;

        if (auto menu = button.createMenu())
            for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
                texts.add (it.getItem().text);

        return texts;
    };

    EXPECT_EQ (menuTexts (bound), juce::StringArray ({ "Copy Layer" }));
    EXPECT_TRUE (menuTexts (unbound).isEmpty());

    // The enable button passes its right click on to the tab; the tab stays unselected.
    auto* enable = bound.getExtraComponent();
    ASSERT_NE (enable, nullptr);
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*enable, enable->getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("click 3"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return bound.isMenuOpen(); }));
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 0);
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits until the menu has closed, as an open one could take the next click.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! bound.isMenuOpen(); }));

    // An unbound layer's tab opens nothing and is not selected by the right click.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (unbound, { unbound.getWidth() - 10, unbound.getHeight() / 2 })));
    ASSERT_TRUE (xdotool ("click 3"));
    // Nothing should happen, so there is no condition to wait for; the pause gives an unwanted
    // menu time to open.
    runMessageLoopFor (100);
    EXPECT_FALSE (unbound.isMenuOpen());
    EXPECT_EQ (layerTabs().getCurrentTabIndex(), 0);
    // Either result means that no layer other than 0 was selected.
    EXPECT_TRUE (service->getSelections().empty() || service->getSelections() == std::vector<int> { 0 });
    // The layer model belongs to the fixture, so the object is released here, before TearDown
    // drops the context.
    bound.getLayerModel().setObject (nullptr);
}

TEST_F (SonavexEditorComponentTest, APastedLayerKeepsItsOwnVectorEnvelopeOutput)
{
    using Corvane::Value;
    Corvane::IntegerNumberParameterTextConverter<0> text;
    Corvane::IntegerParameterDescriptor outputDescriptor { "Editor Test Vector Output", 0, 3, &text, Corvane::ParameterDescriptor::NUMERIC_INT,
                                                           nullptr, true, false };
    // This object and its parameter are locals hung into the server's tree, so they must be taken
    // out again before the body ends.
    Corvane::ServerObject layer { "Pasted Layer" };
    Corvane::IntParameter output;
    instrument.changeTree ([&]
                           {
                               layer.addParameter (output, "Vector EG Volume Control Output", &outputDescriptor, Value::makeInt (3), 1);
                               instrument.getServer().addChild (&layer);
                           });

    makePage();
    settle();
    const auto target = context->getClient()->getObject ("|Pasted Layer");
    ASSERT_NE (target, nullptr);

    // The expected output is not the tab's index: tabs 0, 1, 2 and 3 give 1, 2, 0 and 3. The order
    // is chosen so that each paste has to change the value, which goes from 3 to 2, 0, 1 and back
    // to 3. With tab 3 first, the check would hold without any write.
    for (const auto& [tab, expected] : { std::pair { 1, 2 }, std::pair { 2, 0 }, std::pair { 0, 1 }, std::pair { 3, 3 } })
    {
        auto& button = dynamic_cast<EditorComponent::LayerTabsComponent::CopyableLayerTabButton&> (
            *layerTabs().getTabbedButtonBar().getTabButton (tab));
        button.paste (target); // nothing is held: only the layer's own output is written
        settle();
        // -1 lies outside the output's range of 0 to 3, so it cannot pass for a value read.
        int value = -1;
        instrument.changeTree ([&] { value = output.getValue().getInt(); });
        EXPECT_EQ (value, expected) << "tab " << tab;
    }

    // Finds the object by address rather than by name, and goes backwards because a removal shifts
    // the later children.
    instrument.changeTree ([&]
                           {
                               for (std::int32_t i = instrument.getServer().getNumChildren(); --i >= 0;)
                                   if (instrument.getServer().getChild (i) == &layer)
                                       instrument.getServer().removeChildrenInternal (i, 1, false);
                           });
    // Lets the client hear of the removal while the local objects still exist.
    settle();
}
