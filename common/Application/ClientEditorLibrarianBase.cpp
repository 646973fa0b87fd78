#include "common/Application/ClientEditorLibrarianBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/EditorLibrarianMainComponent.h"
#include "common/Application/EditorLibrarianPreferencesComponent.h"
#include "common/Application/MainWindow.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/SetList/SetListWindowManager.h"
#include "common/Widgets/ScaledComponent.h"

#include "API/Client/CommonProductClient.h"
#include "API/Client/RemoteObject.h"

#include <array>
#include <optional>

namespace Corvane::Common
{
namespace
{
constexpr int maxConnectionAttempts = 5;
constexpr int preferencesCommand = 11;

enum MessageCode
{
    aboutToDisconnect = 0,
    disconnected = 1,
    synthRunning = 2,
    connectionFailed = 3,
    rootMissing = 4,
    notCompatible = 5,
    versionTooLow = 6
};

// A dotted version of up to three decimal parts; a missing part counts as 0.
std::array<int, 3> parseMinimumVersion (const juce::String& text)
{
    std::array<int, 3> parts { 0, 0, 0 };
    const auto tokens = juce::StringArray::fromTokens (text, ".", {});

    for (int i = 0; i < juce::jmin (3, tokens.size()); ++i)
        parts[(size_t) i] = tokens[i].getIntValue();

    return parts;
}

// Only a version of exactly three decimal parts counts.
std::optional<std::array<int, 3>> parseInstrumentVersion (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, ".", {});

    if (tokens.size() != 3)
        return std::nullopt;

    std::array<int, 3> parts {};

    for (int i = 0; i < 3; ++i)
    {
        if (tokens[i].isEmpty() || ! tokens[i].containsOnly ("0123456789"))
            return std::nullopt;
        parts[(size_t) i] = tokens[i].getIntValue();
    }

    return parts;
}
} // namespace

ClientEditorLibrarianBase::ClientEditorLibrarianBase (std::unique_ptr<ApplicationContext> applicationContext)
    : ClientApplicationBase (std::move (applicationContext))
{
}

ClientEditorLibrarianBase::~ClientEditorLibrarianBase()
{
    setListWindowManager.reset();
    preferences.reset();

    if (auto* connection = getPerformanceSelectConnection())
        connection->removeListener (this);

    parameterModel.reset();
    discovery.reset();
}

void ClientEditorLibrarianBase::initialise (const juce::String& commandLine)
{
    ClientApplicationBase::initialise (commandLine);

    juce::StringArray names;

    for (const auto& instrument : getContext()->getCompatibleInstruments())
        names.add (instrument.instrumentName);

    discovery = std::make_unique<NetworkDiscovery> (names);
    discovery->setDelegate (this);

    if (parameterModel != nullptr)
        parameterModel->setContext (getContext());
}

void ClientEditorLibrarianBase::shutdown()
{
    destroyWindows();

    if (parameterModel != nullptr)
    {
        if (auto* connection = getPerformanceSelectConnection())
            connection->removeListener (this);

        parameterModel.reset();
    }

    discovery.reset();
    destroyWindows();

    if (auto* client = getContext() != nullptr ? getContext()->getClient() : nullptr)
        client->removeConnectionListener (this);

    ClientApplicationBase::shutdown();
}

bool ClientEditorLibrarianBase::moreThanOneInstanceAllowed()
{
    return false;
}

void ClientEditorLibrarianBase::createWindows()
{
    preferences = std::make_unique<EditorLibrarianPreferencesComponent> (*getContext(), nullptr);
    setListWindowManager = std::make_unique<SetListWindowManager> (*getContext(), getMainMenuModel());
    ClientApplicationBase::createWindows();

    auto* settings = getContext()->getSettings();
    setZoom (settings != nullptr ? settings->getIntValue ("MainWindowScale", 100) : 100);

    if (auto* mainComponent = getMainComponent())
    {
        mainComponent->destroyPages();
        mainComponent->updateConnectionStatus();
        mainComponent->getConnectionComponent().setVisible (true);
    }
}

void ClientEditorLibrarianBase::destroyWindows()
{
    ClientApplicationBase::destroyWindows();
    setListWindowManager.reset();
    preferences.reset();
}

std::unique_ptr<juce::Component> ClientEditorLibrarianBase::createMainContent()
{
    auto mainComponent = createMainComponent();
    mainComponent->setSize (baseWidth, baseHeight);
    return std::make_unique<ScaledComponent> (std::move (mainComponent), baseWidth, baseHeight);
}

// Stand-in for the application's commands and menus: the File menu holds Preferences and Quit,
// the Device menu the listed instruments; the full command set completes them.
juce::StringArray ClientEditorLibrarianBase::getMenuBarNames()
{
    return { "File", "Device" };
}

juce::PopupMenu ClientEditorLibrarianBase::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;

    if (index == 0)
    {
        menu.addItem (preferencesCommand, "Preferences...");
        menu.addSeparator();
        menu.addCommandItem (getContext()->getCommandManager(), juce::StandardApplicationCommandIDs::quit);
    }
    else if (index == 1)
    {
        const bool enabled = ! getContext()->isSwitching();

        for (int i = 0; i < devices.size() && firstDeviceMenuItem + i <= lastDeviceMenuItem; ++i)
            menu.addItem (firstDeviceMenuItem + i, devices[i].serviceName, enabled,
                          getContext()->isConnected() && devices[i].host == getContext()->getCurrentHost());
    }

    return menu;
}

void ClientEditorLibrarianBase::menuItemSelected (int itemId, int)
{
    if (itemId == preferencesCommand && preferences != nullptr)
        preferences->showPreferences();
    else
        deviceMenuItemSelected (itemId);
}

//==============================================================================
bool ClientEditorLibrarianBase::connectToDevice (const juce::String& host, const juce::String& serviceName)
{
    auto& context = *getContext();
    auto* client = context.getClient();

    if (client == nullptr)
        return false;

    client->setDefaultDeadline (1000);
    client->setLongDeadline (4000);

    std::int32_t result = Client::hostNotResolved;

    for (int attempt = 0; attempt < maxConnectionAttempts; ++attempt)
    {
        result = client->connectTo (getApplicationName().toStdString(), getApplicationVersion().toStdString(),
                                    host.toStdString(), port, {});

        if (result == Client::connected || result == Client::addFailed || result == Client::wrongApi
            || result == Client::wrongProduct)
            break;
    }

    if (result != Client::connected)
    {
        const auto reason = juce::String (client->getRejectionReason());
        const auto detail = result == Client::addFailed && reason.isNotEmpty() ? reason : "Error " + juce::String (result);
        post (connectionFailed, host + " responded with:\n'" + detail + "'");
        return false;
    }

    client->addConnectionListener (this);

    const auto& instruments = context.getCompatibleInstruments();

    if (! instruments.isEmpty())
    {
        const ApplicationContext::CompatibleInstrument* match = nullptr;

        for (const auto& instrument : instruments)
        {
            if (serviceName.startsWith (instrument.instrumentName))
            {
                match = &instrument;
                break;
            }
        }

        if (match == nullptr || match->modelCode.isEmpty() || match->modelCode != juce::String (client->getProductNameCode()))
        {
            post (notCompatible);
            return false;
        }

        if (match->minimumVersion.isNotEmpty())
        {
            const auto minimum = parseMinimumVersion (match->minimumVersion);
            const auto version = parseInstrumentVersion (client->getProductVersion());

            if (! version || *version < minimum)
            {
                post (versionTooLow, match->instrumentName + " " + match->minimumVersion);
                return false;
            }
        }
    }

    auto root = client->getObject ("|");

    if (root == nullptr)
    {
        post (rootMissing);
        return false;
    }

    client->setDateTime();

    if (auto* productClient = dynamic_cast<CommonProduct::CommonProductClient*> (client))
    {
        productClient->preventActivity (false, true);
        productClient->showPopupMessage ({}, -1);
    }

    context.setConnected (true);
    context.setCurrentHost (host);
    context.setCurrentServiceName (serviceName);

    if (client->isDisconnected() || ! client->isSynthRunning())
    {
        waitingForSynth = true;
    }
    else
    {
        waitingForSynth = false;
        onConnected();
    }

    return true;
}

void ClientEditorLibrarianBase::devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved)
{
    juce::Array<Device> reported;

    for (const auto* service : services)
        reported.add ({ juce::String::fromUTF8 (service->getName().c_str()), juce::String (service->getHost()) });

    updateDevices (reported, numUnresolved);
}

void ClientEditorLibrarianBase::updateDevices (const juce::Array<Device>& services, int numUnresolved)
{
    devices.clearQuick();

    for (const auto& service : services)
    {
        if (service.serviceName.isEmpty() || service.host.isEmpty())
            continue;

        int index = 0;

        while (index < devices.size() && devices[index].serviceName.compare (service.serviceName) <= 0)
            ++index;

        devices.insert (index, service);
    }

    auto& context = *getContext();
    auto* mainComponent = getMainComponent();
    const bool waitingForReboot = mainComponent != nullptr && mainComponent->isWaitingForReboot();
    const bool notConnected = ! context.hasClient() || ! context.isConnected();

    if (notConnected && numUnresolved == 0 && (waitingForReboot || services.size() == 1))
    {
        for (const auto& service : services)
        {
            if (waitingForReboot && service.host != context.getCurrentHost())
                continue;

            connectToDevice (service.host, service.serviceName);
            context.setSwitching (false);
            commandStatusChanged();
        }
    }

    if (auto* component = getMainComponent())
        component->updateConnectionStatus();

    commandStatusChanged();
}

void ClientEditorLibrarianBase::deviceMenuItemSelected (int itemId)
{
    const int index = itemId - firstDeviceMenuItem;

    if (itemId < firstDeviceMenuItem || itemId > lastDeviceMenuItem || index >= devices.size())
        return;

    const auto device = devices[index];
    auto& context = *getContext();

    if (device.host == context.getCurrentHost())
        return;

    if (context.getClient() != nullptr && context.isConnected())
        switchToDevice (device.host, device.serviceName);
    else
        connectToDevice (device.host, device.serviceName);
}

void ClientEditorLibrarianBase::switchToDevice (const juce::String& host, const juce::String& serviceName)
{
    getContext()->setSwitching (true);
    commandStatusChanged();
    onDisconnected();
    connectPending = true;
    pendingHost = host;
    pendingServiceName = serviceName;

    if (auto* client = getContext()->getClient())
        client->disconnect();
}

void ClientEditorLibrarianBase::handleMessage (const juce::Message& message)
{
    const auto* internal = dynamic_cast<const InternalMessage*> (&message);

    if (internal == nullptr)
        return;

    auto* client = getContext()->getClient();

    switch (internal->code)
    {
        case aboutToDisconnect:
            handleDisconnection();
            break;

        case disconnected:
            if (connectPending)
            {
                connectPending = false;
                connectToDevice (pendingHost, pendingServiceName);
                getContext()->setSwitching (false);
                commandStatusChanged();
            }
            break;

        case synthRunning:
            if (waitingForSynth)
                onConnected();
            break;

        case connectionFailed:
            showAlert ("Connection Error", "Unable to connect to the device\n\n" + internal->text);
            handleDisconnection();
            break;

        case rootMissing:
        case notCompatible:
            showAlert ("Communication Error", "Unable to communicate with device");
            if (client != nullptr)
                client->disconnect();
            break;

        case versionTooLow:
            showAlert ("Communication Error", "Please update device to minimum version: " + internal->text);
            if (client != nullptr)
                client->disconnect();
            break;

        default:
            break;
    }
}

void ClientEditorLibrarianBase::onConnected()
{
    if (auto* client = getContext()->getClient(); client != nullptr && parameterModel != nullptr)
        parameterModel->rebindObjects (client->getObject ("|"));

    waitingForSynth = false;

    if (auto* mainComponent = getMainComponent())
        mainComponent->onConnected();

    commandStatusChanged();

    if (setListWindowManager != nullptr)
        setListWindowManager->connected();
}

void ClientEditorLibrarianBase::onDisconnected()
{
    if (parameterModel != nullptr)
        parameterModel->rebindObjects (nullptr);

    waitingForSynth = false;

    if (auto* mainComponent = getMainComponent())
        mainComponent->onDisconnected();

    if (auto* undoManager = getContext()->getLibrarianUndoManager())
        undoManager->clearUndoHistory();

    if (setListWindowManager != nullptr)
        setListWindowManager->disconnected();
}

void ClientEditorLibrarianBase::handleDisconnection()
{
    auto& context = *getContext();
    context.setConnected (false);
    auto* mainComponent = getMainComponent();

    if (mainComponent == nullptr || ! mainComponent->isWaitingForReboot())
        context.setCurrentHost ({});

    onDisconnected();
    commandStatusChanged();
}

void ClientEditorLibrarianBase::clientAboutToDisconnect (Client&)
{
    post (aboutToDisconnect);
}

void ClientEditorLibrarianBase::clientDisconnected (Client&)
{
    post (disconnected);
}

void ClientEditorLibrarianBase::synthRunningChanged (Client& client)
{
    if (! client.isDisconnected() && client.isSynthRunning())
        post (synthRunning);
}

//==============================================================================
void ClientEditorLibrarianBase::setZoom (int percent)
{
    zoom = percent;
    const float factor = (float) percent * 0.01f;

    if (mainWindow != nullptr)
        mainWindow->setContentSize ((int) ((float) baseWidth * factor), (int) ((float) baseHeight * factor));
}

bool ClientEditorLibrarianBase::isEditorModeActive()
{
    auto* mainComponent = getMainComponent();
    return mainWindow != nullptr && mainWindow->isActiveWindow() && mainComponent != nullptr && mainComponent->getMode() == 1;
}

EditorLibrarianMainComponent* ClientEditorLibrarianBase::getMainComponent() const
{
    if (mainWindow == nullptr)
        return nullptr;

    auto* scaled = dynamic_cast<ScaledComponent*> (mainWindow->getContent());
    return scaled != nullptr ? dynamic_cast<EditorLibrarianMainComponent*> (scaled->getContent()) : nullptr;
}

void ClientEditorLibrarianBase::setParameterModel (std::unique_ptr<ParameterModelSection> model)
{
    parameterModel = std::move (model);

    if (auto* connection = getPerformanceSelectConnection())
        connection->addListener (this);
}

void ClientEditorLibrarianBase::showAlert (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "Ok");
}

void ClientEditorLibrarianBase::post (int code, const juce::String& text)
{
    postMessage (new InternalMessage (code, text));
}

void ClientEditorLibrarianBase::commandStatusChanged()
{
    if (auto* commandManager = getContext()->getCommandManager())
        commandManager->commandStatusChanged();
}

ParameterConnection* ClientEditorLibrarianBase::getPerformanceSelectConnection() const
{
    return parameterModel != nullptr ? parameterModel->getConnectionByPath ({ "Performance", "Select" }) : nullptr;
}
} // namespace Corvane::Common
