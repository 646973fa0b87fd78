#pragma once

#include "Utility/Uuid.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Corvane
{
class Client;
class Clipboard;
class ObjectDirectory;
} // namespace Corvane

namespace Corvane::CommonPanel
{
class ModulationSources;
}

namespace Corvane::Common
{
class ApplicationHelpStrings;

/** The per-product service object of the editor: the instrument client, the settings file, the
    command manager, the librarian's undo manager, the clipboard, the help strings, the product's
    file types and the compatible instruments. Created, used and deleted on the message thread. */
class ApplicationContext
{
public:
    /** An instrument the application accepts. */
    struct CompatibleInstrument
    {
        juce::String instrumentName; ///< prefix of the instrument's DNS-SD service name
        juce::String modelCode;      ///< the model code it must report
        juce::String minimumVersion; ///< the lowest version accepted
    };

    /** Empty members; counts one more live context. */
    ApplicationContext();
    /** Counts one live context less (the last one removes the installed look-and-feel), then
        deletes the members; the properties save pending changes. */
    virtual ~ApplicationContext();

    /** Keeps name and version, makes the command and undo managers, the settings file and the
        clipboard, and registers the product's file types. */
    virtual void initialise (const juce::String& applicationName, const juce::String& version);
    /** "ZUBI/" + the product name: the settings folder below the user's application data. */
    virtual juce::String getSettingsFolderName() const;
    /** The product's table of modulation sources; none. */
    virtual CommonPanel::ModulationSources* getModulationSources();
    /** The product's name. */
    virtual juce::String getProductName() const = 0;
    /** The application's UUID. */
    virtual Uuid getApplicationUuid() const;
    /** The UUID of the instrument's default performance, which empty set-list slots name. */
    virtual Uuid getDefaultPerformanceUuid() const;
    /** The named resource of the About dialog's logo; empty. */
    virtual juce::String getLogoResourceName() const;
    /** Further text of the About dialog; empty. */
    virtual juce::String getExtraText() const;
    /** The file extension of an object type (lane name only for lanes); "unknown". */
    virtual juce::String getExtensionForType (const juce::String& typeName, const juce::String& laneName) const;
    /** The extensions of sound and bundle files; none. */
    virtual juce::StringArray getDocumentExtensions() const;
    /** The extensions registered with the desktop; none. */
    virtual juce::StringArray getRegisteredExtensions() const;
    /** The extension of bundles; empty. */
    virtual juce::String getBundleExtension() const;
    /** The extension of backups; empty. */
    virtual juce::String getBackupExtension() const;
    /** The category names of a database type (lane name only for value lanes); none. */
    virtual juce::StringArray getCategoryNames (int databaseType, const juce::String& laneName) const;
    /** Shows a help text somewhere; does nothing. */
    virtual void showHelpText (const juce::String& text);

    /** Keeps the typeface, gives it to the look-and-feel as its default sans-serif typeface and
        makes the look-and-feel (now owned) the process default, deleting the one before. */
    void installLookAndFeel (std::unique_ptr<juce::LookAndFeel> lookAndFeel, juce::Typeface::Ptr typeface);

    /** The connected instrument's "|System Preferences|Version|Version" as text; empty when
        there is no client, no such object or no text. */
    juce::String getInstrumentVersion();

    /** The settings file; null before initialise. */
    juce::PropertiesFile* getSettings();
    /** The holder of the settings file; null before initialise. */
    juce::ApplicationProperties* getProperties() const noexcept { return properties.get(); }
    /** The command manager; null before initialise. */
    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager.get(); }
    /** The librarian's undo manager; null before initialise. */
    juce::UndoManager* getLibrarianUndoManager() const noexcept { return librarianUndoManager.get(); }
    /** The instrument client. */
    Client* getClient() const noexcept { return client.get(); }
    /** The object clipboard; null before initialise. */
    Clipboard* getClipboard() const noexcept { return clipboard.get(); }
    /** The help strings, made on first use. */
    ApplicationHelpStrings& getHelpStrings();
    /** The default typeface. */
    juce::Typeface::Ptr getTypeface() const { return typeface; }
    /** A second connection tested together with the client; never set in this program. */
    ObjectDirectory* getSecondConnection() const noexcept { return secondConnection; }
    /** Sets the second connection. */
    void setSecondConnection (ObjectDirectory* directory) noexcept { secondConnection = directory; }
    /** Whether the client or the second connection is set. */
    bool hasClient() const noexcept { return client != nullptr || secondConnection != nullptr; }
    /** The directory that finds objects: the second connection when set, else the client while
        connected; null otherwise. */
    ObjectDirectory* getObjectDirectory() const;
    /** The name given to initialise. */
    const juce::String& getApplicationName() const noexcept { return applicationName; }
    /** The version given to initialise. */
    const juce::String& getApplicationVersion() const noexcept { return applicationVersion; }
    /** The connected instrument's host. */
    const juce::String& getCurrentHost() const noexcept { return currentHost; }
    /** Sets the connected instrument's host. */
    void setCurrentHost (const juce::String& host) { currentHost = host; }
    /** The connected instrument's service name. */
    const juce::String& getCurrentServiceName() const noexcept { return currentServiceName; }
    /** Sets the connected instrument's service name. */
    void setCurrentServiceName (const juce::String& name) { currentServiceName = name; }
    /** The instruments the application accepts. */
    const juce::Array<CompatibleInstrument>& getCompatibleInstruments() const noexcept { return compatibleInstruments; }
    /** Sets the instruments the application accepts. */
    void setCompatibleInstruments (const juce::Array<CompatibleInstrument>& instruments) { compatibleInstruments = instruments; }
    /** The folder of the settings file, known before initialise too. */
    juce::File getSettingsFolder() const;
    /** The folder of the settings file; empty before initialise. */
    const juce::String& getSettingsFolderPath() const noexcept { return settingsFolderPath; }
    /** Whether a switch to another instrument or a librarian operation is in progress. */
    bool isSwitching() const noexcept { return switching; }
    /** Sets the switching flag. */
    void setSwitching (bool isSwitchingNow) noexcept { switching = isSwitchingNow; }
    /** The librarian's busy flag: the switching flag, set while a librarian or set-list operation
        runs; every librarian command reports itself disabled while it is set. */
    bool isBusy() const noexcept { return switching; }
    /** Sets the busy (switching) flag; `LibrarianBusyBracket` pairs it with the command refresh. */
    void setBusy (bool isBusyNow) noexcept { switching = isBusyNow; }
    /** Whether an accepted instrument is connected. */
    bool isConnected() const noexcept { return connected; }
    /** Sets the connected flag. */
    void setConnected (bool isConnectedNow) noexcept { connected = isConnectedNow; }

    /** The number of live contexts in the process. */
    static int getNumLiveContexts();

    //==============================================================================
    /** Shows an alert with one default button without waiting for it (the presenter when set). */
    void showAlertAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    /** Opens an http: or https: address in the default browser (the opener when set); false for
        any other address, which is never opened. */
    bool openInBrowser (const juce::String& address);
    /** Replaces the JUCE alert of `showAlertAsync` (tests record alerts); none restores it. */
    void setAlertPresenter (std::function<void (juce::MessageBoxIconType, const juce::String&, const juce::String&)> presenter)
    {
        alertPresenter = std::move (presenter);
    }
    /** Replaces the browser of `openInBrowser` (tests record the addresses); none restores it. */
    void setBrowserOpener (std::function<bool (const juce::String&)> opener) { browserOpener = std::move (opener); }
    /** Whether an address is one the editor may hand to the browser: http: or https: with a host. */
    static bool isWebAddress (const juce::String& address);

    /** The key of the pass phrase that lets the instrument lift its path checks; never logged. */
    static constexpr const char* passPhraseKey = "PathSafetyPassPhrase";

protected:
    /** Gives the context its client; the product context makes its own. */
    void setClient (std::unique_ptr<Client> newClient);

private:
    void registerFileTypes();
    juce::PropertiesFile::Options getSettingsOptions() const;

    std::unique_ptr<juce::ApplicationProperties> properties;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<juce::UndoManager> librarianUndoManager;
    std::unique_ptr<Client> client;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<ApplicationHelpStrings> helpStrings;
    juce::Typeface::Ptr typeface;
    ObjectDirectory* secondConnection = nullptr;
    juce::String applicationName;
    juce::String applicationVersion;
    juce::String currentHost;
    juce::String currentServiceName;
    juce::Array<CompatibleInstrument> compatibleInstruments;
    juce::String settingsFolderPath;
    bool switching = false;
    bool connected = false;
    std::function<void (juce::MessageBoxIconType, const juce::String&, const juce::String&)> alertPresenter;
    std::function<bool (const juce::String&)> browserOpener;

    JUCE_DECLARE_NON_COPYABLE (ApplicationContext)
};
} // namespace Corvane::Common
