/*
 * Holds the services an editor shares: settings, command and undo managers, clipboard, client,
 * help strings and typeface. initialise builds most of them and relies on a client set beforehand,
 * because the clipboard's callback and the file system's pass phrase are tied to it there. The
 * look and feel belongs to the whole process: a mutex guards it, and the last living context
 * removes it. Many getters return neutral defaults, and lookups give null or empty results when a
 * service is not there.
 */
#include "common/Application/ApplicationContext.h"

#include "common/Application/ApplicationHelpStrings.h"
#include "common/Application/StartupTables.h"
#include "platform/FileTypeRegistry.h"

#include "API/Client/Client.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Client/RemoteObject.h"
#include "Clipboard/Clipboard.h"
#include "Utility/ProductIdentity.h"

namespace Corvane::Common
{
namespace
{
// Read and changed only under the context count mutex.
int liveContexts = 0;

// Ends with a separator so that an extension or a program id can be appended directly.
const char* const classesPath = "HKEY_CURRENT_USER\\Software\\Classes\\";
} // namespace

ApplicationContext::ApplicationContext()
{
    const std::lock_guard<std::recursive_mutex> lock (getContextCountMutex());
    ++liveContexts;
}

// The resets fix the order of destruction whatever the order of the members: the clipboard's
// callback holds a plain pointer to the client, so the clipboard goes first. The properties go
// last, and JUCE writes unsaved settings when it deletes them.
ApplicationContext::~ApplicationContext()
{
    {
        const std::lock_guard<std::recursive_mutex> countLock (getContextCountMutex());

        // With two contexts the first to go leaves the count at 1 and the look and feel in place;
        // the second brings it to 0. The count mutex stays locked throughout, so a context being
        // constructed on another thread waits. Code that needs both mutexes must take them in this
        // order.
        if (--liveContexts == 0)
        {
            const std::lock_guard<std::recursive_mutex> lookAndFeelLock (getLookAndFeelMutex());
            // JUCE's default pointer is cleared before the object is deleted, so it does not point
            // at a dead look and feel.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            getInstalledLookAndFeel().reset();
        }
    }

    compatibleInstruments.clear();
    typeface = nullptr;
    helpStrings.reset();
    clipboard.reset();
    client.reset();
    librarianUndoManager.reset();
    commandManager.reset();
    properties.reset();
}

int ApplicationContext::getNumLiveContexts()
{
    const std::lock_guard<std::recursive_mutex> lock (getContextCountMutex());
    return liveContexts;
}

// Deletes the client held before. Call it before initialise, which hands the client's plain
// pointer to the clipboard.
void ApplicationContext::setClient (std::unique_ptr<Client> newClient)
{
    client = std::move (newClient);
}

void ApplicationContext::initialise (const juce::String& name, const juce::String& version)
{
    // The name has to be set before the settings are opened, because it becomes the settings
    // file's name.
    applicationName = name;
    applicationVersion = version;

    {
        const std::lock_guard<std::recursive_mutex> lock (getLookAndFeelMutex());
        // Makes a look and feel installed earlier the default again; if there is none, JUCE falls
        // back to its own.
        juce::LookAndFeel::setDefaultLookAndFeel (getInstalledLookAndFeel().get());
    }

    librarianUndoManager = std::make_unique<juce::UndoManager>();
    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    properties = std::make_unique<juce::ApplicationProperties>();
    properties->setStorageParameters (getSettingsOptions());

    // The callback captures the pointer itself and not this context. It lets the clipboard wait
    // for the client up to a given time, and does nothing without a client or after a disconnect.
    Client* clipboardClient = client.get();
    clipboard = std::make_unique<Clipboard> ([clipboardClient] (std::int32_t timeoutMs)
                                             {
                                                 if (clipboardClient != nullptr && ! clipboardClient->isDisconnected())
                                                     clipboardClient->checkpoint ((std::uint32_t) timeoutMs);
                                             });

    if (auto* settings = properties->getUserSettings())
    {
        // Taken from the file JUCE really opened; registerFileTypes builds its registry on this
        // folder, so it runs after this block.
        settingsFolderPath = settings->getFile().getParentDirectory().getFullPathName();

        // The phrase lives only in the user's settings, never in the program.
        if (client != nullptr)
            if (auto* files = dynamic_cast<RemoteFileSystem*> (client->getFileSystem()))
                files->setPathSafetyPassPhrase (settings->getValue (passPhraseKey).toStdString());
    }

    registerFileTypes();
}

void ApplicationContext::registerFileTypes()
{
    Platform::FileTypeRegistry registry { juce::File (settingsFolderPath) };
    // A product called "Foo Bar" gets the program id "FooBarfile".
    const auto programId = getProductName().removeCharacters (" ") + "file";
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const juce::String classes (classesPath);

    std::vector<std::pair<juce::String, juce::String>> keys;

    // Each extension points to the one program id, so the description, icon and open command below
    // are written once for all of them. With no extensions only those three entries remain.
    for (const auto& extension : getRegisteredExtensions())
        keys.emplace_back (classes + "." + extension + "\\", programId);

    const auto basePath = classes + programId + "\\";
    keys.emplace_back (basePath, applicationName + " File");
    // The quotes keep a path with spaces in one piece; ",0" selects the first icon in the
    // executable.
    keys.emplace_back (basePath + "DefaultIcon\\", executable.quoted() + ",0");
    // "%1" stands for the path of the opened document and is quoted for the same reason.
    keys.emplace_back (basePath + "shell\\open\\command\\", executable.quoted() + " " + juce::String ("%1").quoted());
    registry.setStringDefaultValues (keys);
}

CommonPanel::ModulationSources* ApplicationContext::getModulationSources()
{
    return nullptr;
}

// On Linux the file becomes .config, then getSettingsFolderName, then the application name with
// ".preferences", all below the home folder.
juce::PropertiesFile::Options ApplicationContext::getSettingsOptions() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".preferences";
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's own Linux rule puts the folder straight into the home folder.
    options.folderName = ".config/" + getSettingsFolderName();
   #else
    options.folderName = getSettingsFolderName();
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // Key names must match in upper and lower case, both when reading and when writing.
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes are gathered for three seconds before the file is written, so a burst of them costs
    // one write.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

// Usable before initialise: the single-instance lock needs the folder that early.
juce::File ApplicationContext::getSettingsFolder() const
{
    // The toolkit makes an unnamed file a sibling of the folder; the name is known only once
    // initialised, and the folder does not depend on it.
    auto options = getSettingsOptions();
    options.applicationName = "Settings";
    return options.getDefaultFile().getParentDirectory();
}

juce::String ApplicationContext::getSettingsFolderName() const
{
    return "ZUBI/" + getProductName();
}

Uuid ApplicationContext::getApplicationUuid() const
{
    return Uuid::parseOrNull ("5f0c61d2-9a4e-4c3b-8f7e-2d41c7a9b310");
}

Uuid ApplicationContext::getDefaultPerformanceUuid() const
{
    return Uuid::parseOrNull (ProductIdentity::defaultPerformanceUuid);
}

juce::String ApplicationContext::getLogoResourceName() const
{
    return {};
}

juce::String ApplicationContext::getExtraText() const
{
    return {};
}

juce::String ApplicationContext::getExtensionForType (const juce::String&, const juce::String&) const
{
    return "unknown";
}

juce::StringArray ApplicationContext::getDocumentExtensions() const
{
    return {};
}

// Empty by default, so registerFileTypes ties no extension to the program.
juce::StringArray ApplicationContext::getRegisteredExtensions() const
{
    return {};
}

juce::String ApplicationContext::getBundleExtension() const
{
    return {};
}

juce::String ApplicationContext::getBackupExtension() const
{
    return {};
}

juce::StringArray ApplicationContext::getCategoryNames (int, const juce::String&) const
{
    return {};
}

void ApplicationContext::showHelpText (const juce::String&)
{
}

// A null look and feel is allowed: it hands drawing back to JUCE's default and deletes the one
// installed before.
void ApplicationContext::installLookAndFeel (std::unique_ptr<juce::LookAndFeel> lookAndFeel, juce::Typeface::Ptr newTypeface)
{
    const std::lock_guard<std::recursive_mutex> lock (getLookAndFeelMutex());

    // Compares the pointers, not the fonts' contents. JUCE caches typefaces, so the cache is
    // emptied when another one comes in.
    if (typeface != newTypeface)
        juce::Typeface::clearTypefaceCache();

    typeface = newTypeface;

    if (lookAndFeel != nullptr)
        lookAndFeel->setDefaultSansSerifTypeface (typeface);

    // The new default is set before the old look and feel is deleted by the move below; the other
    // way round, JUCE would point at a deleted object for a moment.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    getInstalledLookAndFeel() = std::move (lookAndFeel);
}

// Empty when there is no client, it is disconnected, the object is not found or its value is not
// text, so an empty result does not tell which.
juce::String ApplicationContext::getInstrumentVersion()
{
    if (client == nullptr || client->isDisconnected())
        return {};

    const auto object = client->getObject ("|System Preferences|Version|Version");

    if (object == nullptr)
        return {};

    const auto value = object->getValue();
    return value.isText() ? juce::String (value.toString()) : juce::String();
}

// Null until initialise has created the properties, so callers have to check.
juce::PropertiesFile* ApplicationContext::getSettings()
{
    return properties != nullptr ? properties->getUserSettings() : nullptr;
}

ApplicationHelpStrings& ApplicationContext::getHelpStrings()
{
    // Made at the first request and kept; the returned reference holds until the context is
    // destroyed.
    if (helpStrings == nullptr)
        helpStrings = std::make_unique<ApplicationHelpStrings> (*this);

    return *helpStrings;
}

void ApplicationContext::showAlertAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // A presenter, when set, replaces JUCE's alert window entirely. Otherwise the call returns at
    // once and the user's answer is ignored.
    if (alertPresenter)
        alertPresenter (icon, title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, nullptr, juce::ModalCallbackFunction::create ([] (int) {}));
}

bool ApplicationContext::isWebAddress (const juce::String& address)
{
    const juce::URL url (address.trim());
    const auto scheme = address.trim().upToFirstOccurrenceOf (":", false, false).toLowerCase();
    return (scheme == "http" || scheme == "https") && url.getDomain().isNotEmpty();
}

bool ApplicationContext::openInBrowser (const juce::String& address)
{
    // Tested ahead of both ways of opening, so a browserOpener too receives nothing but trimmed
    // http or https addresses.
    if (! isWebAddress (address))
        return false;

    if (browserOpener)
        return browserOpener (address.trim());

    return juce::URL (address.trim()).launchInDefaultBrowser();
}

ObjectDirectory* ApplicationContext::getObjectDirectory() const
{
    // The second connection wins even while the client is connected. The client counts only once
    // the connected flag is set, and the caller does not own the result.
    if (secondConnection != nullptr)
        return secondConnection;

    if (client != nullptr && connected)
        return client.get();

    return nullptr;
}
} // namespace Corvane::Common
