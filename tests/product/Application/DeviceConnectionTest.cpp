/*
 * Checks how the editor gets from a reported or chosen instrument to a usable connection, and how
 * it refuses, waits, reconnects and quits. Most tests start an instrument double on a free port,
 * connect through the fixture or report a device list, then run the message loop until the
 * expected state appears. The results are read from the recorded alerts, the overlay, the pages
 * and the stored settings. The application lives for a whole test, so loops over several cases
 * clear its alerts or disconnect before the next case. The port has to be set before a device is
 * reported or connected, since a device entry carries only a name and an address.
 */
#include "EditorApplicationFixture.h"
#include "FindAndClick.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "TcpRelay.h"

#include "API/ZeroMQ/ZmqContext.h"
#include "common/Librarian/LibrarianComponent.h"

#include <zmq.hpp>
#include <zmq_addon.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ClientEditorLibrarianBase;

// Keeps the order given; the test with two instruments relies on this to hand over an unsorted
// list.
juce::Array<ClientEditorLibrarianBase::Device> listOf (std::initializer_list<ClientEditorLibrarianBase::Device> devices)
{
    juce::Array<ClientEditorLibrarianBase::Device> list;
    for (const auto& device : devices)
        list.add (device);
    return list;
}

// What an instrument says about itself and what the editor should make of it. Shared by the test
// of the decision and the test of the alert window.
struct IdentityCase
{
    const char* modelCode;
    const char* version;
    bool accepted;
    const char* alertText; // with accepted false
};

TEST_F (EditorApplicationTest, ModelCodeAndVersionDecideWhetherAnInstrumentIsAccepted)
{
    const IdentityCase cases[] = {
        { "SNVX", "2.1.0", true, nullptr },
        { "SNVX", "10.0.0", true, nullptr }, // numbers, not text
        { "SNVX", "2.0.9", false, "Please update device to minimum version: Zubi sonavex 2.1.0" },
        { "SNVX", "2.1", false, "Please update device to minimum version: Zubi sonavex 2.1.0" },
        { "SNVX", "2.1.0.1", false, "Please update device to minimum version: Zubi sonavex 2.1.0" },
        { "OTHR", "2.1.0", false, "Unable to communicate with device" },
    };

    for (const auto& identityCase : cases)
    {
        SCOPED_TRACE (std::string (identityCase.modelCode) + " " + identityCase.version);
        IdentityInstrument instrument (identityCase.modelCode, identityCase.version);
        // Port 0 means that the instrument found no port to listen on.
        ASSERT_NE (instrument.port, 0);
        // The application is shared by all cases, and the count of one below holds only if the
        // list starts empty.
        application->alerts.clear();

        EXPECT_EQ (connect (instrument), identityCase.accepted);

        if (identityCase.accepted)
        {
            EXPECT_TRUE (application->alerts.empty());
            EXPECT_TRUE (context().isConnected());
            EXPECT_EQ (context().getCurrentServiceName(), "Zubi sonavex");
            EXPECT_FALSE (overlay().isVisible());
            disconnect();
        }
        else
        {
            // The alert and the disconnection both arrive through the message loop, so the test
            // waits until both have happened before it looks at either.
            ASSERT_TRUE (runMessageLoopUntil ([this] { return ! application->alerts.empty() && client().isDisconnected(); }));
            ASSERT_EQ (application->alerts.size(), 1u);
            EXPECT_EQ (application->alerts[0].first, "Communication Error");
            EXPECT_EQ (application->alerts[0].second, identityCase.alertText);
            EXPECT_FALSE (context().isConnected());
        }

        // Holds for both branches: an accepted instrument has been disconnected again by now, so
        // the overlay is back and the pages are gone.
        EXPECT_TRUE (overlay().isVisible());
        EXPECT_EQ (mainComponent().getLibrarianPage(), nullptr);
    }
}

TEST_F (EditorApplicationTest, AServiceNameOutsideTheListIsNotAccepted)
{
    // Model code and version are acceptable here, so the service name alone causes the refusal.
    // The user sees the same text as for a wrong model code.
    IdentityInstrument instrument ("SNVX", "2.1.0");
    EXPECT_FALSE (connect (instrument, "Other Synth"));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! application->alerts.empty(); }));
    EXPECT_EQ (application->alerts[0].second, "Unable to communicate with device");
}

TEST_F (EditorApplicationTest, AnEmptyListAcceptsAnyInstrument)
{
    // An empty list turns the whole check off: the unknown model code, the version "1" and the
    // unknown service name would each be refused otherwise.
    context().setCompatibleInstruments ({});
    IdentityInstrument instrument ("OTHR", "1");
    EXPECT_TRUE (connect (instrument, "Anything"));
    EXPECT_TRUE (application->alerts.empty());
}

// A server that takes requests and never answers: every attempt's identification times out.
TEST_F (EditorApplicationTest, AnUnansweredInstrumentIsTriedExactlyFiveTimes)
{
    // A bound router socket lets clients connect and queues their requests, so the editor sees a
    // server that is there but stays silent.
    zmq::socket_t silent (Corvane::API::ZmqContext::get(), zmq::socket_type::router);
    // Without linger 0, unsent messages could hold up the shutdown of the ZeroMQ context.
    silent.set (zmq::sockopt::linger, 0);
    const int port = CorvaneTest::bindFreeLoopbackPort ([&silent] (std::int32_t candidate)
    {
        // bind() throws if the port is taken, so the return is reached only with a bound port.
        silent.bind ("tcp://127.0.0.1:" + std::to_string (candidate));
        return true;
    });

    ASSERT_NE (port, 0);
    application->setPort (port);
    // Returns only after the last attempt has failed, so all requests are already queued when they
    // are counted below.
    EXPECT_FALSE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));

    int requests = 0;

    for (;;)
    {
        std::vector<zmq::message_t> parts;
        // Takes one whole message per round, so a request of several frames counts once. With
        // dontwait an empty queue gives an empty result, which ends the loop.
        if (! zmq::recv_multipart (silent, std::back_inserter (parts), zmq::recv_flags::dontwait))
            break;
        ++requests;
    }

    EXPECT_EQ (requests, 5);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! application->alerts.empty(); }));
    EXPECT_EQ (application->alerts[0].first, "Connection Error");
    EXPECT_EQ (application->alerts[0].second, "Unable to connect to the device\n\n127.0.0.1 responded with:\n'Error 4'");
    EXPECT_FALSE (context().isConnected());
    EXPECT_TRUE (overlay().isVisible());
}

TEST_F (EditorApplicationTest, PagesAppearOnlyOnceTheSynthRuns)
{
    // The last argument starts the instrument without its synth: it can be identified and
    // accepted, but the pages have to wait.
    IdentityInstrument instrument ("SNVX", "2.1.0", false);
    ASSERT_TRUE (connect (instrument));
    EXPECT_TRUE (application->isWaitingForSynth());
    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (mainComponent().getLibrarianPage(), nullptr);

    // From here on the running synth is the only thing that has changed, so it is what brings the
    // pages.
    instrument.startSynth();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComponent().getLibrarianPage() != nullptr; }));
    EXPECT_FALSE (application->isWaitingForSynth());
    EXPECT_FALSE (overlay().isVisible());
    // First connection without settings: the LIBRARIAN page.
    EXPECT_TRUE (mainComponent().getLibrarianPage()->isVisible());
    EXPECT_TRUE (mainComponent().getHeader().getLibrarianButton().getToggleState());
    EXPECT_FALSE (mainComponent().getEditorPage()->isVisible());
}

// A restarted instrument answers the editor before its synth runs and announces the synth before
// the editor's notification connection has joined: the notice is lost, the pages still come.
TEST_F (EditorApplicationTest, PagesAppearThoughTheSynthNoticeWentOutBeforeTheEditorListened)
{
    IdentityInstrument instrument ("SNVX", "2.1.0", false);
    // The requests pass at once; the notification connection waits for the test.
    CorvaneTest::TcpRelay requests (instrument.port), notices (instrument.port + 1);
    // The editor uses two neighbouring ports, one for requests and the next one for notifications.
    // A candidate is good only if both can be bound: with 5000 free but 5001 taken, another has to
    // be tried.
    const auto port = CorvaneTest::bindFreeLoopbackPort ([&] (std::int32_t candidate)
                                                         { return requests.bind (candidate) && notices.bind (candidate + 1); });
    ASSERT_NE (port, 0);
    // Only the requests are let through, so that connecting succeeds while the notification
    // connection is still held back.
    requests.open();
    application->setPort (port);
    ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
    EXPECT_TRUE (application->isWaitingForSynth());

    instrument.startSynth(); // its notice reaches nobody
    // Must come after startSynth(). Opened earlier, the relay would pass the notice on and the
    // test would no longer cover the lost one.
    notices.open();

    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComponent().getLibrarianPage() != nullptr; }, 5000));
    EXPECT_FALSE (application->isWaitingForSynth());
    // The client has learned that the synth runs although the notice never reached it.
    EXPECT_TRUE (client().isSynthRunning());
    EXPECT_FALSE (overlay().isVisible());
    EXPECT_TRUE (context().isConnected());
    // The server counts one client, so no second connection is left beside the first.
    EXPECT_EQ (instrument.context->getServer().getNumConnectedClients(), 1);
}

TEST_F (EditorApplicationTest, TheChosenPageSurvivesAReconnection)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");
    ASSERT_TRUE (connect (instrument));
    // Calls the handler directly, so no mouse and no pointer lock are needed. The choice is
    // written to the settings at once.
    mainComponent().getHeader().getEditorButton().onClick();
    EXPECT_EQ (context().getSettings()->getIntValue ("MainWindowMode"), 1);

    disconnect();
    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (mainComponent().getEditorPage(), nullptr);
    EXPECT_FALSE (mainComponent().getHeader().getEditorButton().isVisible());

    // The pages were deleted on disconnecting, so the stored mode 1 is what brings the EDITOR page
    // back.
    ASSERT_TRUE (connect (instrument));
    ASSERT_NE (mainComponent().getEditorPage(), nullptr);
    EXPECT_TRUE (mainComponent().getEditorPage()->isVisible());
    EXPECT_FALSE (mainComponent().getLibrarianPage()->isVisible());
    EXPECT_TRUE (mainComponent().getHeader().getEditorButton().getToggleState());
}

/** Records, for each child added to the watched components, how often it was resized while
    showing. */
class LayoutWhileShowingRecorder : private juce::ComponentListener
{
public:
    // The parents are not owned and have to outlive the recorder, whose destructor unregisters
    // from them.
    explicit LayoutWhileShowingRecorder (std::initializer_list<juce::Component*> parents) : watched (parents)
    {
        for (auto* parent : watched)
            parent->addComponentListener (this);
    }

    // Pages recorded here may be deleted before the recorder, as happens when a test disconnects
    // first. Their safe pointers are null by then and are skipped.
    ~LayoutWhileShowingRecorder() override
    {
        for (auto& child : children)
            if (child != nullptr)
                child->removeComponentListener (this);
        for (auto* parent : watched)
            parent->removeComponentListener (this);
    }

    /** The children laid out while showing, with the number of times. */
    std::map<juce::Component*, int> laidOutWhileShowing;

private:
    bool isWatched (juce::Component& component) const
    {
        return std::find (watched.begin(), watched.end(), &component) != watched.end();
    }

    // Called for removed children as well as added ones, and for the recorded children when their
    // own children change; the check lets only the watched parents through.
    void componentChildrenChanged (juce::Component& parent) override
    {
        if (! isWatched (parent))
            return;
        // Looks for children not seen before, so each gets one listener. A deleted child reads as
        // null in the list, so a new one at the same address is still registered.
        for (auto* child : parent.getChildren())
            if (std::find (children.begin(), children.end(), child) == children.end())
            {
                children.emplace_back (child);
                child->addComponentListener (this);
            }
    }

    // Counts only changes of size, and only while the component and all its parents are visible. A
    // move, or a layout before showing, leaves no entry in the map.
    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (! isWatched (component) && wasResized && component.isShowing())
            ++laidOutWhileShowing[&component];
    }

    // The parents are also listened to for their own bounds, which is why they have to be told
    // apart from the children.
    std::vector<juce::Component*> watched;
    std::vector<juce::Component::SafePointer<juce::Component>> children;
};

// Each bounds change of a showing component asks the window system whether the window is
// minimised: a page laid out after it shows waits for one round trip per widget.
TEST_F (EditorApplicationTest, TheStoredPageAndThePerformanceSelectorAreLaidOutBeforeTheyShow)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");
    // Until the main component is on screen none of its children counts as showing, and the
    // recorder would find nothing whatever the order of layout.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComponent().isShowing(); }));

    // 1 stores the EDITOR page and 0 the LIBRARIAN page, so each takes a turn as the page shown at
    // connection.
    for (const int stored : { 1, 0 })
    {
        SCOPED_TRACE (stored);
        context().getSettings()->setValue ("MainWindowMode", stored);
        // Has to be created before connecting, because the page and the selector are added during
        // the connection.
        LayoutWhileShowingRecorder recorder ({ &mainComponent(), &mainComponent().getHeader() });
        ASSERT_TRUE (connect (instrument));

        // The two pages have different types, so one is cast to give the conditional a common
        // pointer type.
        auto* shown = stored == 1 ? mainComponent().getEditorPage() : (juce::Component*) mainComponent().getLibrarianPage();
        auto* selector = mainComponent().getHeader().getPerformanceSelector();
        for (auto* component : { shown, (juce::Component*) selector })
        {
            ASSERT_NE (component, nullptr);
            EXPECT_TRUE (component->isShowing());
            EXPECT_FALSE (component->getBounds().isEmpty());
            // No entry means that the component got its size before it showed. The bounds check
            // above rules out that it was never laid out.
            EXPECT_EQ (recorder.laidOutWhileShowing.count (component), 0u);
        }
        disconnect();
    }
}

TEST_F (EditorApplicationTest, AStoredModeOtherThanTheEditorShowsTheLibrarian)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");

    // 7 and -1 name no page and must behave like 0. A stored value can be any integer, so it
    // cannot be used as an index unchecked.
    for (const int stored : { 7, -1, 0 })
    {
        context().getSettings()->setValue ("MainWindowMode", stored);
        ASSERT_TRUE (connect (instrument));
        EXPECT_TRUE (mainComponent().getLibrarianPage()->isVisible()) << stored;
        EXPECT_TRUE (mainComponent().getHeader().getLibrarianButton().getToggleState()) << stored;
        disconnect();
    }
}

TEST_F (EditorApplicationTest, TwoInstrumentsWaitForTheUsersChoice)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");
    application->setPort (instrument.port);

    // One resolved while another still resolves: no connection yet.
    application->updateDevices (listOf ({ { "Zubi sonavex #2", "127.0.0.1" } }), 1);
    EXPECT_FALSE (context().isConnected());

    // Nothing is left to resolve now, yet with two entries the editor does not choose by itself.
    // Both have the same address, so only the service name tells them apart.
    application->updateDevices (listOf ({ { "Zubi sonavex #2", "127.0.0.1" }, { "Zubi sonavex", "127.0.0.1" } }), 0);
    EXPECT_FALSE (context().isConnected());
    EXPECT_EQ (overlay().getStatusLabel().getText(), "Please select a device");
    EXPECT_EQ (overlay().getMessageLabel().getText(), "Multiple devices detected. Please select one from the Devices menu.");
    EXPECT_TRUE (overlay().getMessageLabel().isVisible());

    // Sorted by service name, in the Device menu too.
    ASSERT_EQ (application->getDevices().size(), 2);
    EXPECT_EQ (application->getDevices()[0].serviceName, "Zubi sonavex");
    // Device is the fourth name in the menu bar, after File, Edit and View, hence index 3. The
    // menu is kept in a variable because the iterator refers to it.
    const auto menu = application->getMenuForIndex (3, "Device");
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Zubi sonavex");
    EXPECT_EQ (items.getItem().itemID, ClientEditorLibrarianBase::firstDeviceMenuItem);

    // Builds the menu anew on each call, so the same lambda can be used before and after
    // connecting.
    const auto ticked = [this]
    {
        juce::StringArray names;
        const auto deviceMenu = application->getMenuForIndex (3, "Device");
        for (juce::PopupMenu::MenuItemIterator item (deviceMenu); item.next();)
            if (item.getItem().isTicked)
                names.add (item.getItem().text);
        return names;
    };
    EXPECT_EQ (ticked(), juce::StringArray());

    // The first id belongs to the first device in sorted order, "Zubi sonavex", although that one
    // was reported second.
    application->deviceMenuItemSelected (ClientEditorLibrarianBase::firstDeviceMenuItem);
    runMessageLoopFor (50);
    EXPECT_TRUE (context().isConnected());
    EXPECT_EQ (context().getCurrentServiceName(), "Zubi sonavex");
    EXPECT_FALSE (overlay().isVisible());
    // Both run on one host: only the one chosen is ticked.
    EXPECT_EQ (ticked(), juce::StringArray { "Zubi sonavex" });

    // The instrument already connected: nothing happens.
    const auto session = client().getSessionNumber();
    application->deviceMenuItemSelected (ClientEditorLibrarianBase::firstDeviceMenuItem);
    // An unchanged session number shows that no new connection was made, not even a quick one to
    // the same instrument.
    EXPECT_EQ (client().getSessionNumber(), session);

    disconnect();
    // Both instruments are still in the list after disconnecting, so the overlay asks for a choice
    // again.
    EXPECT_EQ (overlay().getStatusLabel().getText(), "Please select a device");
}

TEST_F (EditorApplicationTest, OneInstrumentConnectsByItself)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");
    application->setPort (instrument.port);
    // One device and none still resolving is the case in which the editor connects without being
    // asked.
    application->updateDevices (listOf ({ { "Zubi sonavex", "127.0.0.1" } }), 0);
    runMessageLoopFor (50);
    EXPECT_TRUE (context().isConnected());
    EXPECT_FALSE (overlay().isVisible());

    // A further instrument found while connected: the overlay stays hidden.
    application->updateDevices (listOf ({ { "Zubi sonavex", "127.0.0.1" }, { "Zubi sonavex #2", "127.0.0.2" } }), 0);
    EXPECT_FALSE (overlay().isVisible());
}

// The refusal waits for the user: the instrument keeps its connection, and the editor starts no
// other, until "Ok" of the alert is clicked.
TEST_F (EditorApplicationTest, ARefusedInstrumentIsLeftOnlyOnceTheUserHasClosedTheAlert)
{
    const IdentityCase cases[] = {
        { "OTHR", "2.1.0", false, "Unable to communicate with device" },
        { "SNVX", "2.0.9", false, "Please update device to minimum version: Zubi sonavex 2.1.0" },
    };
    // The test clicks with the pointer shared by everything on the display, so the lock is held to
    // the end.
    const PointerLock pointer;
    // The alerts have to open as real windows here, since the test clicks their button; the
    // recorded list is still filled.
    application->showsAlerts = true;
    // An alert a failed step leaves open must not outlive the test.
    const struct ClosesAlerts
    {
        // Runs on every way out, including a failed ASSERT. Declared after the lock, it is
        // destroyed first, so the alerts are gone before the pointer is released.
        ~ClosesAlerts() { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); }
    } closesAlerts;

    for (const auto& identityCase : cases)
    {
        SCOPED_TRACE (std::string (identityCase.modelCode) + " " + identityCase.version);
        IdentityInstrument instrument (identityCase.modelCode, identityCase.version);
        application->alerts.clear();
        application->getMainWindow()->toFront (true);
        application->setPort (instrument.port);
        // Goes through the device list, so the connection starts by itself and the repeated report
        // below takes the same path.
        application->updateDevices (listOf ({ { "Zubi sonavex", "127.0.0.1" } }), 0);

        juce::AlertWindow* alert = nullptr;
        ASSERT_TRUE (runMessageLoopUntil ([&]
                                          {
                                              // An alert is a top-level window of its own and not
                                              // a child of the main window, so all top-level
                                              // windows are searched.
                                              for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                                                  if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                                                      window != nullptr && window->isShowing())
                                                      alert = window;
                                              return alert != nullptr;
                                          }));
        EXPECT_EQ (alert->getName(), "Communication Error");
        ASSERT_EQ (application->alerts.size(), 1u);
        EXPECT_EQ (application->alerts[0].second, identityCase.alertText);

        // Another report of the same instrument while the alert is open starts nothing.
        application->updateDevices (listOf ({ { "Zubi sonavex", "127.0.0.1" } }), 0);
        runMessageLoopFor (500);
        // The half second gives a disconnection that does not wait for the user time to show up.
        EXPECT_FALSE (client().isDisconnected()) << "disconnected before the alert was closed";
        EXPECT_EQ (application->alerts.size(), 1u);
        // modelCode is a plain character pointer, so one side has to be a std::string for the text
        // to be compared and not the addresses.
        if (identityCase.modelCode == std::string ("OTHR"))
            keepSnapshot (alert->createComponentSnapshot (alert->getLocalBounds()), "RefusedInstrumentAlert");

        auto* ok = findChild<juce::TextButton> (*alert, [] (juce::TextButton& button) { return button.getButtonText() == "Ok"; });
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (clickOn (*ok));
        // The click only sets off the disconnection, which is complete some time later in the
        // message loop.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return client().isDisconnected(); }));
        EXPECT_FALSE (context().isConnected());
        EXPECT_TRUE (overlay().isVisible());
        EXPECT_EQ (application->alerts.size(), 1u);
    }
}

TEST_F (EditorApplicationTest, QuittingWhileConnectedWritesTheWindowState)
{
    IdentityInstrument instrument ("SNVX", "2.1.0");
    ASSERT_TRUE (connect (instrument));
    // The file has to be noted now, because the settings cannot be asked once the application is
    // gone.
    const auto settingsFile = context().getSettings()->getFile();

    application->shutdown();
    application.reset();

    juce::PropertiesFile::Options options;
    // A second object reads the file from disk, so it sees only what was really written and not
    // values held in memory.
    juce::PropertiesFile saved (settingsFile, options);
    EXPECT_TRUE (saved.getValue ("MainWindow").isNotEmpty());
}
} // namespace
} // namespace CorvaneEditorTest
