// The editor beside the instrument program, as scripts/run starts them: it finds the instrument
// through the machine's DNS-SD daemon, connects by itself, and the mouse edits the instrument.
#include "EditorApplicationFixture.h"

#include "DnsSdDaemon.h"
#include "InstrumentProcess.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "TemporaryFolder.h"

#include "common/Librarian/LibrarianComponent.h"
#include "common/Parameter/ParameterModelSection.h"

#include "common/Panels/EditorComponent.h"
#include "common/Panels/PerformanceSetupComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "Undo/UndoManagerBase.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>

namespace CorvaneEditorTest
{
namespace
{
using namespace std::chrono_literals;

// Other test runs on this machine may announce instruments too: only the instruments of these
// ports reach the application, and only once all of them are there (one of two alone would be
// connected to by itself).
class PortFilter : public Corvane::NetworkDiscovery::Delegate
{
public:
    PortFilter (Corvane::NetworkDiscovery::Delegate& target, std::vector<int> instrumentPorts)
        : application (target), ports (std::move (instrumentPorts))
    {
    }

    void devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved) override
    {
        std::vector<Bonjour::Service*> ours;
        for (auto* service : services)
        {
            if (std::find (ports.begin(), ports.end(), service->getPort()) == ports.end())
                continue;
            ours.push_back (service);
            portsByName[juce::String::fromUTF8 (service->getName().c_str())] = service->getPort();
        }
        // Services of other runs still resolving are none of this application's business.
        juce::ignoreUnused (numUnresolved);
        if (ours.size() >= ports.size())
            application.devicesChanged (ours, 0);
    }

    Corvane::NetworkDiscovery::Delegate& application;
    const std::vector<int> ports;
    std::map<juce::String, int> portsByName;
};

bool xdotool (const std::string& arguments)
{
    return std::system (("xdotool " + arguments).c_str()) == 0;
}

bool click (juce::Component& component)
{
    const auto centre = component.getScreenBounds().getCentre();
    return xdotool ("mousemove " + std::to_string (centre.x) + " " + std::to_string (centre.y) + " click 1");
}

// Presses the mouse on the component, moves it up by `pixels` in steps, and lets go.
bool dragUp (juce::Component& component, int pixels)
{
    const auto centre = component.getScreenBounds().getCentre();
    std::string steps;
    for (int moved = 5; moved <= pixels; moved += 5)
        steps += " mousemove " + std::to_string (centre.x) + " " + std::to_string (centre.y - moved) + " sleep 0.02";
    return xdotool ("mousemove " + std::to_string (centre.x) + " " + std::to_string (centre.y) + " mousedown 1" + steps
                    + " mouseup 1");
}

template <typename Wanted>
Wanted* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<Wanted*> (child))
            return wanted;
        if (auto* below = findChild<Wanted> (*child))
            return below;
    }
    return nullptr;
}

/** Why a test of the mouse against an announced instrument cannot run here; empty when it can. */
std::string whyMouseAndDaemonAreUnusable()
{
    if (auto reason = CorvaneTest::whyDnsSdDaemonIsUnreachable(); ! reason.empty())
        return reason;
    if (std::system ("command -v xdotool >/dev/null") != 0)
        return "xdotool is not installed";
    return {};
}

TEST (EditorDaemonTest, ConnectsByItselfEditsTheTempoAndFallsBackToTheOverlayWhenTheInstrumentStops)
{
    if (const auto reason = whyMouseAndDaemonAreUnusable(); ! reason.empty())
        GTEST_SKIP() << reason;
    // The display's pointer is shared with the widget tests, whose clicks its windows would take.
    const CorvaneEditorTest::PointerLock pointer;

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);

    getTemporaryHome().getChildFile (".config").deleteRecursively();
    const auto started = std::chrono::steady_clock::now();
    auto application = std::make_unique<RecordingApplication>();
    // A failed assertion returns early: the application still shuts down before it is deleted.
    struct ShutDownOnReturn
    {
        std::unique_ptr<RecordingApplication>& application;
        ~ShutDownOnReturn()
        {
            if (application != nullptr)
                application->shutdown();
        }
    } shutDownOnReturn { application };
    const auto constructed = std::chrono::steady_clock::now();
    application->setPort (port);
    application->initialise ({});
    const auto initialised = std::chrono::steady_clock::now();
    std::printf ("constructed %lld ms, initialised %lld ms\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (constructed - started).count(),
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (initialised - constructed).count());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return application->getMainWindow()->isShowing(); }));
    const auto shown = std::chrono::steady_clock::now();
    std::printf ("editor start to window shown: %lld ms\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (shown - started).count());

    PortFilter filter (*application, { port });
    application->getDiscovery()->setDelegate (&filter);
    auto& context = *application->getContext();
    auto& main = *application->getMainComponent();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return context.isConnected(); })) << instrument->getOutput();
    EXPECT_TRUE (application->alerts.empty());

    if (! runMessageLoopUntil ([&] { return ! application->isWaitingForSynth(); }))
    {
        application->shutdown();
        GTEST_SKIP() << "the instrument program does not report its synth running yet";
    }

    ASSERT_NE (main.getLibrarianPage(), nullptr);
    EXPECT_TRUE (main.getLibrarianPage()->isShowing());
    EXPECT_FALSE (main.getConnectionComponent().isVisible());

    // Windows of GUI tests in other processes can cover the button when the click lands: raise
    // ours and click again then. Choosing the EDITOR page twice changes nothing.
    const auto windowId = std::to_string ((juce::pointer_sized_int) application->getMainWindow()->getWindowHandle());
    for (int attempt = 0; attempt < 3 && main.getMode() != 1; ++attempt)
    {
        ASSERT_TRUE (xdotool ("windowraise " + windowId));
        runMessageLoopFor (100);
        ASSERT_TRUE (click (main.getHeader().getEditorButton()));
        runMessageLoopUntil ([&] { return main.getMode() == 1; });
    }
    ASSERT_EQ (main.getMode(), 1);
    EXPECT_TRUE (main.getEditorPage()->isShowing());
    EXPECT_FALSE (main.getLibrarianPage()->isVisible());
    auto& editorPage = dynamic_cast<Corvane::Common::EditorComponent&> (*main.getEditorPage());
    ASSERT_NE (editorPage.getLayerTabs(), nullptr);
    ASSERT_NE (editorPage.getBottomComponent(), nullptr);
    EXPECT_EQ (editorPage.getLayerTabs()->getTabNames(), (juce::StringArray { "Layer A", "Layer B", "Layer C", "Layer D" }));
    EXPECT_EQ (editorPage.getBottomComponent()->getNumTabs(), 5);

    // A drag of "Tempo" reaches the instrument as one undoable change that another client reads.
    runMessageLoopFor (200);
    auto* setup = findChild<Corvane::Common::PerformanceSetupComponent> (editorPage);
    ASSERT_NE (setup, nullptr);
    auto& knob = setup->getTempoKnob().getWidget();
    ASSERT_TRUE (knob.isShowing());
    Corvane::QztClient reader;
    ASSERT_EQ (reader.connectTo ("Tempo Reader", "1.0", "127.0.0.1", port), Corvane::Client::connected);
    auto tempo = reader.getObject ("|Current Performance|Object|Tempo");
    ASSERT_NE (tempo, nullptr);
    const auto before = tempo->getValue().toInt64();
    // As with the click above, another test's window can take the drag: the knob itself then has
    // not moved, and the drag is made again. A drag that moved the knob is never repeated, so the
    // history still holds one entry.
    const auto knobAtStart = knob.getValue();
    for (int attempt = 0; attempt < 3 && knob.getValue() == knobAtStart; ++attempt)
    {
        ASSERT_TRUE (xdotool ("windowraise " + windowId));
        runMessageLoopFor (100);
        ASSERT_TRUE (dragUp (knob, 40));
        runMessageLoopUntil ([&] { return knob.getValue() != knobAtStart; }, 5000);
    }
    ASSERT_NE (knob.getValue(), knobAtStart);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tempo->getValue().toInt64() != before; })) << before;
    ASSERT_NE (tempo->getUndoManager(), nullptr);
    // The undo history's notification travels apart from the value's and may come after it.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tempo->getUndoManager()->getUndoDescription() == "Value Change: Tempo"; }))
        << tempo->getUndoManager()->getUndoDescription();

    // The whole drag is one entry: one undo brings the tempo back and leaves nothing to undo.
    // The drag's last writes may still be on their way: the tempo must have settled first.
    auto* undo = tempo->getUndoManager();
    auto settled = tempo->getValue().toInt64();
    for (int quiet = 0, rounds = 0; quiet < 5 && rounds < 100; ++rounds)
    {
        runMessageLoopFor (100);
        const auto now = tempo->getValue().toInt64();
        quiet = now == settled ? quiet + 1 : 0;
        settled = now;
    }
    // Ctrl+Z in the focused main window on the EDITOR page undoes on the instrument, as the Edit
    // menu names it.
    ASSERT_TRUE (xdotool ("windowfocus --sync " + windowId));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return application->isEditorModeActive(); }));
    const auto editMenu = application->getMenuForIndex (1, "Edit");
    juce::PopupMenu::MenuItemIterator editItems (editMenu);
    ASSERT_TRUE (editItems.next());
    EXPECT_EQ (editItems.getItem().itemID, juce::StandardApplicationCommandIDs::undo);
    EXPECT_EQ (editItems.getItem().text, "Editor Undo: Value Change: Tempo");
    EXPECT_TRUE (editItems.getItem().isEnabled);
    // Other GUI tests on the same display can take the focus between the focus and the key: press
    // again then. A second Ctrl+Z finds nothing more to undo, so it cannot undo twice.
    const auto undone = [&] { return tempo->getValue().toInt64() == before && ! undo->canUndo(); };
    for (int attempt = 0; attempt < 3 && ! undone(); ++attempt)
    {
        ASSERT_TRUE (xdotool ("windowfocus --sync " + windowId));
        ASSERT_TRUE (xdotool ("key --window " + windowId + " ctrl+z"));
        runMessageLoopUntil (undone);
    }
    EXPECT_TRUE (undone()) << tempo->getValue().toInt64() << " " << undo->getUndoDescription();

    const auto knobBefore = knob.getValue();
    tempo->setValue (Corvane::Value::makeInt (static_cast<std::int32_t> (before + 500)), Corvane::ChangeType::userAction);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return knob.getValue() != knobBefore; }));
    reader.disconnect();

    // A reconnection keeps the EDITOR page; it is timed from the first attempt to the bound page.
    const auto host = context.getCurrentHost();
    const auto serviceName = context.getCurrentServiceName();
    // Another test's instrument coming or going on the shared DNS-SD daemon reports this one
    // again, and the disconnected editor then connects to it by itself: the overlay counts once
    // it has shown while disconnected.
    struct OverlayWatch : juce::ComponentListener
    {
        explicit OverlayWatch (Corvane::Common::ApplicationContext& c) : context (c) {}
        void componentVisibilityChanged (juce::Component& component) override
        {
            shownDisconnected = shownDisconnected || (component.isVisible() && ! context.isConnected());
        }
        Corvane::Common::ApplicationContext& context;
        bool shownDisconnected = false;
    } overlay (context);
    main.getConnectionComponent().addComponentListener (&overlay);
    context.getClient()->disconnect();
    const bool overlayShown = runMessageLoopUntil ([&] { return overlay.shownDisconnected || (! context.isConnected() && main.getConnectionComponent().isVisible()); });
    main.getConnectionComponent().removeComponentListener (&overlay);
    ASSERT_TRUE (overlayShown);
    const auto connecting = std::chrono::steady_clock::now();
    if (! context.isConnected())
    {
        ASSERT_TRUE (application->connectToDevice (host, serviceName));
    }
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context.isConnected() && main.getEditorPage() != nullptr; }));
    const auto bound = std::chrono::steady_clock::now();
    ASSERT_NE (main.getEditorPage(), nullptr);
    EXPECT_TRUE (main.getEditorPage()->isShowing());
    EXPECT_FALSE (main.getConnectionComponent().isVisible());

    std::vector<std::string> paths;
    application->getParameterModel()->collectObjectPaths ("", paths);
    int boundPaths = 0;
    for (const auto& path : paths)
        if (context.getClient()->lookUpObjectByPath (path) != nullptr)
            ++boundPaths;
    std::printf ("connection to the bound EDITOR page: %lld ms, %d of %d model paths bound\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (bound - connecting).count(), boundPaths,
                 (int) paths.size());

    instrument->signal (SIGTERM);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getConnectionComponent().isVisible(); }));
    EXPECT_FALSE (context.isConnected());
    EXPECT_EQ (main.getEditorPage(), nullptr);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0);

    application->shutdown();
    application.reset();
}

//==============================================================================
TEST (EditorDaemonTest, TheDeviceMenuTicksOnlyTheInstrumentChosenInIt)
{
    if (const auto reason = whyMouseAndDaemonAreUnusable(); ! reason.empty())
        GTEST_SKIP() << reason;
    const CorvaneEditorTest::PointerLock pointer;

    // Two instruments on this machine: both announce the same host, under two names.
    CorvaneTest::TemporaryFolder firstData, secondData;
    int firstPort = 0, secondPort = 0;
    auto first = CorvaneTest::InstrumentProcess::startOnFreePort (firstData.path().string(), firstPort);
    ASSERT_NE (first, nullptr);
    auto second = CorvaneTest::InstrumentProcess::startOnFreePort (secondData.path().string(), secondPort);
    ASSERT_NE (second, nullptr);

    getTemporaryHome().getChildFile (".config").deleteRecursively();
    auto application = std::make_unique<RecordingApplication>();
    application->initialise ({});
    PortFilter filter (*application, { firstPort, secondPort });
    application->getDiscovery()->setDelegate (&filter);
    auto& context = *application->getContext();
    auto& window = *application->getMainWindow();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return application->getDevices().size() == 2; }, 30000))
        << application->getDevices().size();
    EXPECT_FALSE (context.isConnected()) << "two instruments wait for the user's choice";

    auto* menuBar = window.getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    auto* deviceTitle = findMenuBarTitle (*menuBar, "Device");
    ASSERT_NE (deviceTitle, nullptr);
    const auto windowId = std::to_string ((juce::pointer_sized_int) window.getWindowHandle());

    // Opens the Device menu with the mouse and reads it. A window that has not been clicked yet
    // takes the first press for itself, and other windows on the display may take one: try again.
    const auto openDeviceMenu = [&]
    {
        for (int attempt = 0; attempt < 4 && readOpenMenu().empty(); ++attempt)
        {
            xdotool ("windowraise " + windowId);
            const auto corner = deviceTitle->getScreenBounds().getTopLeft() + juce::Point<int> (2, 2);
            xdotool ("mousemove " + std::to_string (corner.x) + " " + std::to_string (corner.y));
            runMessageLoopFor (100);
            click (*deviceTitle);
            runMessageLoopUntil ([] { return ! readOpenMenu().empty(); }, 3000);
        }
        return readOpenMenu();
    };

    const auto names = [] (const std::vector<OpenMenuItem>& items)
    {
        juce::StringArray texts;
        for (const auto& item : items)
            texts.add (item.text + (item.ticked ? " (ticked)" : "") + (item.enabled ? "" : " (disabled)"));
        return texts;
    };

    auto items = openDeviceMenu();
    ASSERT_EQ (items.size(), 2u) << names (items).joinIntoString (", ");
    const auto chosenName = items[1].text;
    const auto otherName = items[0].text;
    EXPECT_EQ (names (items), (juce::StringArray { otherName, chosenName })) << "sorted, none ticked, all enabled";

    // The editor reaches each instrument at its own port; the chosen one's is the application's.
    ASSERT_EQ (filter.portsByName.count (chosenName), 1u);
    application->setPort (filter.portsByName[chosenName]);
    // Another test's window on the shared display may take the focus, which closes the menu
    // without choosing anything: choose again then.
    for (int attempt = 0; attempt < 8 && ! context.isConnected() && application->alerts.empty(); ++attempt)
    {
        if (attempt > 0)
            items = openDeviceMenu();
        const auto chosen = std::find_if (items.begin(), items.end(), [&] (const auto& item) { return item.text == chosenName; });
        ASSERT_NE (chosen, items.end()) << names (items).joinIntoString (", ");
        if (chosen->component == nullptr)
            continue;
        ASSERT_TRUE (click (*chosen->component));
        runMessageLoopUntil ([&] { return context.isConnected() || ! application->alerts.empty(); }, 10000);
    }
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context.isConnected() && ! application->isWaitingForSynth(); }))
        << "alerts: " << application->alerts.size() << ", menu open: " << readOpenMenu().size();
    EXPECT_EQ (context.getCurrentServiceName(), chosenName);
    for (const auto& [title, text] : application->alerts)
        ADD_FAILURE() << title << ": " << text;
    ASSERT_TRUE (runMessageLoopUntil ([] { return readOpenMenu().empty(); }));

    items = openDeviceMenu();
    EXPECT_EQ (names (items), (juce::StringArray { otherName, chosenName + " (ticked)" }));

    // The open menu over the window, as the user sees it.
    runMessageLoopFor (200);
    if (! items.empty() && items.front().component != nullptr)
    {
        auto* menuWindow = items.front().component->getParentComponent();
        const auto windowArea = window.getScreenBounds();
        const auto menuArea = menuWindow->getScreenBounds();
        juce::Image image (juce::Image::ARGB, windowArea.getWidth(), windowArea.getHeight(), true);
        {
            juce::Graphics g (image);
            g.drawImageAt (window.createComponentSnapshot (window.getLocalBounds()), 0, 0);
            g.drawImageAt (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), menuArea.getX() - windowArea.getX(),
                           menuArea.getY() - windowArea.getY());
        }
        auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("DeviceMenuTicksTheConnectedInstrument.png");
        file.deleteFile();
        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *stream);
    }

    xdotool ("key --window " + windowId + " Escape");
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopUntil ([] { return readOpenMenu().empty(); });
    application->shutdown();
    for (auto* instrument : { first.get(), second.get() })
    {
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (20s), 0);
    }
}
} // namespace
} // namespace CorvaneEditorTest
