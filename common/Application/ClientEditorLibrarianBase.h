#pragma once

#include "common/Application/ClientApplicationBase.h"
#include "common/Application/InstrumentReturnWatch.h"
#include "common/Discovery/NetworkDiscovery.h"
#include "common/Librarian/DelayedAction.h"
#include "common/Parameter/ParameterConnection.h"

#include "API/Client/Client.h"
#include "Undo/ChangeListener.h"
#include "Utility/ProductIdentity.h"

#include <functional>
#include <memory>
#include <vector>

namespace Corvane
{
class RemoteUndoManager;
}

namespace Corvane::Common
{
class EditorLibrarianMainComponent;
class EditorLibrarianPreferencesComponent;
class ParameterModelSection;
class SetListWindowManager;

/** The editor and librarian application: finds instruments, connects to one by itself or as the
    user picks it, checks its model and version, rebinds the parameter model and switches the main
    content between the connected and the disconnected state. Runs on the message thread; the
    client's events arrive as posted messages. */
class ClientEditorLibrarianBase : public ClientApplicationBase,
                                  public NetworkDiscovery::Delegate,
                                  public Client::ConnectionListener,
                                  public juce::MessageListener,
                                  public ChangeListener,
                                  public ParameterConnection::Listener
{
public:
    /** An instrument the discovery reported. */
    struct Device
    {
        juce::String serviceName;
        juce::String host;
    };

    /** The Device menu's item when no instrument is listed. */
    static constexpr int noDevicesMenuItem = 299;
    /** The first Device menu item; one item per listed instrument follows. */
    static constexpr int firstDeviceMenuItem = 300;
    /** The last Device menu item. */
    static constexpr int lastDeviceMenuItem = 554;
    /** The design size of the main content. */
    static constexpr int baseWidth = 1400;
    static constexpr int baseHeight = 983;
    /** The View menu's zoom steps in percent: from the smallest by the step. */
    static constexpr int minimumZoom = 50;
    static constexpr int zoomStep = 10;

    /** An application of context; the product then sets its parameter model and instruments. */
    explicit ClientEditorLibrarianBase (std::unique_ptr<ApplicationContext> context);
    ~ClientEditorLibrarianBase() override;

    /** The base's start, then the discovery of the compatible instruments; connecting starts
        with its first report. */
    void initialise (const juce::String& commandLine) override;
    /** Takes the windows, the parameter model, the discovery and the context down in order. */
    void shutdown() override;
    /** One instance per user. */
    bool onlyOneInstancePerUser() override;

    /** The preferences and the set-list window manager, the main window, the saved zoom and the
        disconnected state. */
    void createWindows() override;
    /** Deletes the main window, the set-list window manager and the preferences. */
    void destroyWindows() override;
    /** The product's main component at the base size, scaled. */
    std::unique_ptr<juce::Component> createMainContent() override;
    /** "File", "Edit", "View", "Device", "Window", "Help". */
    juce::StringArray getMenuBarNames() override;
    /** The menu of that name, built anew each time it opens. */
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    /** Set-list window items (1000 to 1099) bring their window to the front; the others go to
        `deviceMenuItemSelected`. */
    void menuItemSelected (int itemId, int menuIndex) override;
    /** The Device menu: one item per listed instrument (the connected one ticked), or
        "No connected devices"; disabled while switching or connecting. */
    virtual void fillDeviceMenu (juce::PopupMenu& menu);
    /** The Window menu: the main window, the open set-list windows and their commands. */
    virtual void fillWindowMenu (juce::PopupMenu& menu);

    //==============================================================================
    /** The application's commands in menu order, "Reset Global Utility Settings..." last. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** While the LIBRARIAN page shows, its list: it takes the commands that no focused component
        takes, so that they stay enabled whatever holds the focus (an alert just closed). */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** Texts, keys and the enabled rule of each command; undo and redo name their target. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    /** Performs a command; false for ids the application does not handle. */
    bool perform (const InvocationInfo& info) override;
    /** Hands a newer version to the main content's update dialog. */
    void newVersionAvailable (const juce::String& version, const juce::String& downloadAddress) override;
    /** The manual's address below "OnlineManualBaseAddress", or below the maker's support
        address when that is unset. */
    juce::String getOnlineManualUrl() override;

    /** Opens the librarian's save dialog for the performance's "Select" connection, as a new
        performance when asked. */
    void savePerformance (bool asNew);
    /** Asks, and on OK loads the defaults of the instrument's global settings and has it store
        them. */
    void resetGlobalSettings();
    /** The undo history of the current performance on the instrument, or null. */
    RemoteUndoManager* getPerformanceUndoManager();
    /** An undo history changed: the command states are asked again. */
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override;
    /** The performance's "Select" connection has a new target: undo and redo follow its history. */
    void connectionTargetChanged (ParameterConnection& connection) override;
    /** Another performance was selected: undo and redo follow its history. */
    void connectionValueChanged (ParameterConnection& connection) override;

    /** The settings key of the online manual's base address. */
    static constexpr const char* manualBaseAddressKey = "OnlineManualBaseAddress";
    /** The maker's support-file address, the manual's base when the settings name none. */
    static constexpr const char* defaultManualBaseAddress = "https://support.zubi.example/files/";
    /** The product's main component. */
    virtual std::unique_ptr<EditorLibrarianMainComponent> createMainComponent() = 0;

    //==============================================================================
    /** Connects with up to five attempts and accepts the instrument by model and version; true
        when accepted. Failures are posted as messages. */
    bool connectToDevice (const juce::String& host, const juce::String& serviceName);
    /** Lists the reported instruments and connects when exactly one is listed and none resolving. */
    void devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved) override;
    /** The same, from {service name, host} pairs. */
    void updateDevices (const juce::Array<Device>& services, int numUnresolved);
    /** Connects to the listed instrument of a Device menu item. */
    void deviceMenuItemSelected (int itemId);
    /** Disconnects and connects to host once the old connection is gone. */
    void switchToDevice (const juce::String& host, const juce::String& serviceName);
    /** The connection events, by code. */
    void handleMessage (const juce::Message& message) override;
    /** Rebinds the model and builds the pages. */
    virtual void onConnected();
    /** Unbinds the model and deletes the pages. */
    virtual void onDisconnected();
    /** The connected flag goes; the main component hears of it. */
    void handleDisconnection();

    /** Posts code 0. */
    void clientAboutToDisconnect (Client& client) override;
    /** Posts code 1. */
    void clientDisconnected (Client& client) override;
    /** Posts code 2 while connected and the synth runs. */
    void synthRunningChanged (Client& client) override;

    /** Sets the zoom in percent: the content becomes the base size times the zoom, and
        "MainWindowScale" keeps it. */
    void setZoom (int percent);
    /** The largest zoom step up to 100 % at which the window fits the display; the smallest step
        when none does. A first start (no "MainWindowScale") shows this zoom. */
    int getLargestFittingZoom() const;
    /** The content's width at a zoom in percent (the base width scaled, in single precision). */
    static int getZoomedWidth (int percent);
    /** The content's height at a zoom in percent. */
    static int getZoomedHeight (int percent);
    /** The zoom in percent. */
    int getZoom() const noexcept { return zoom; }
    /** Whether the EDITOR page is showing in the active main window. */
    bool isEditorModeActive();

    /** The listed instruments, sorted by service name. */
    const juce::Array<Device>& getDevices() const noexcept { return devices; }
    /** The number of listed instruments. */
    int getNumDiscoveredDevices() const override { return devices.size(); }
    /** The product's main component inside the main window, or null. */
    EditorLibrarianMainComponent* getMainComponent() const;
    /** The parameter model. */
    ParameterModelSection* getParameterModel() const noexcept { return parameterModel.get(); }
    /** The preferences. */
    EditorLibrarianPreferencesComponent* getPreferences() const noexcept { return preferences.get(); }
    /** The set-list window manager. */
    SetListWindowManager* getSetListWindowManager() const noexcept { return setListWindowManager.get(); }
    /** The discovery; null before initialise. */
    NetworkDiscovery* getDiscovery() const noexcept { return discovery.get(); }
    /** Whether the connection waits for the instrument's synth. */
    bool isWaitingForSynth() const noexcept { return waitingForSynth; }
    /** The instrument's request port (50000). */
    int getPort() const noexcept { return port; }
    /** Sets the instrument's request port. */
    void setPort (int newPort) noexcept { port = newPort; }

protected:
    /** Takes the parameter model and listens to its {"Performance", "Select"} connection. */
    void setParameterModel (std::unique_ptr<ParameterModelSection> model);
    /** Opens the small save window for connection, as a new record when asNew is set. */
    virtual void openSaveDialog (ParameterConnection& connection, bool asNew);
    /** Shows a modal warning alert with one button "Ok"; `closed` runs once the user has closed
        it, and not at all when the application went first. */
    virtual void showAlert (const juce::String& title, const juce::String& text, std::function<void()> closed);

private:
    void post (int code, const juce::String& text = {});
    void showConnectionAlert (const juce::String& title, const juce::String& text, std::function<void()> then);
    void requestDisconnect();
    void showZoom (int percent);
    void commandStatusChanged();
    ParameterConnection* getPerformanceSelectConnection() const;
    void watchUndoManagers();
    void stopWatchingUndoManagers();
    bool isConnectedNow() const;
    void recheckDevicesSoon();
    void recheckDevices();

    std::unique_ptr<NetworkDiscovery> discovery;
    juce::Array<Device> devices;
    juce::String pendingHost;
    juce::String pendingServiceName;
    bool connectPending = false;
    bool leavingOnPurpose = false;
    int lastNumUnresolved = 0;
    bool waitingForSynth = false;
    int openConnectionAlerts = 0; // no connection of its own starts while one waits for the user
    std::unique_ptr<ParameterModelSection> parameterModel;
    std::unique_ptr<EditorLibrarianPreferencesComponent> preferences;
    std::unique_ptr<SetListWindowManager> setListWindowManager;
    int zoom = 100;
    int port = ProductIdentity::instrumentPort;
    std::vector<std::shared_ptr<RemoteUndoManager>> watchedUndoManagers;
    std::shared_ptr<RemoteUndoManager> performanceUndoManager;
    bool lookedForUndoManagers = false;
    // Last, so that it goes first: its pending look at the devices never outlives this object.
    DelayedAction deviceRecheck { [this] { recheckDevices(); } };
    // An instrument that did not answer, watched once its alert is closed: no report of the
    // discovery may tell of its return, so its port does.
    juce::String lastFailedHost;
    InstrumentReturnWatch returnWatch { [this] { recheckDevices(); } };
};
} // namespace Corvane::Common
