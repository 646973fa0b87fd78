/*
 * Runs one file chooser through either the desktop's own dialog or a toolkit dialog assembled
 * here. The constructor picks one of the two, and whether `platformChooser` is set tells `launch`
 * which to show. Both routes end in the stored callback, which gets the chosen files, completed by
 * `withExtension` in save mode, and is skipped when there are none. Completion handlers hold a
 * weak reference, so a chooser deleted while its dialog is open is simply not called back.
 */
#include "common/Exchange/ExchangeFileChooser.h"

#include "common/Exchange/ExchangeFile.h"

namespace Corvane::Common
{
namespace
{
// Searches depth first and returns the first text button with exactly this text, or null. Nested
// components are searched too, as the dialog's buttons need not be its direct children.
juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}
} // namespace

ExchangeFileChooser::ExchangeFileChooser (const juce::String& title, const juce::String& rememberedPath,
                                          const juce::String& pattern, int chooserFlags, const juce::String& fileExtension)
    : flags (chooserFlags), extension (fileExtension)
{
    const auto start = getStartFile (rememberedPath, flags);

    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        platformChooser = std::make_unique<juce::FileChooser> (title, start, pattern, true);
        // `browser`, `dialog` and `nameBox` stay null on this route, so code that can run on
        // either one checks them first.
        return;
    }

    const bool selectsFiles = (flags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const bool selectsFolders = (flags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    // A chooser that selects only folders gets an empty file pattern, so no file matches. The
    // browser keeps a plain pointer to the filter, which must outlive it; `filter` is declared
    // before `browser` and is therefore destroyed after it.
    filter = std::make_unique<juce::WildcardFileFilter> (selectsFiles ? pattern : juce::String(),
                                                         selectsFolders ? juce::String ("*") : juce::String(), juce::String());
    browser = std::make_unique<juce::FileBrowserComponent> (flags, start, filter.get(), nullptr);
    dialog = std::make_unique<juce::FileChooserDialogBox> (title, juce::String(), *browser,
                                                           (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
                                                           browser->findColour (juce::AlertWindow::backgroundColourId));

    // The browser's one text editor of its own is its name box (the folder box is a combo box).
    for (auto* child : browser->getChildren())
        if ((nameBox = dynamic_cast<juce::TextEditor*> (child)) != nullptr)
            break;

    browser->addListener (this);
    // No selection event has arrived yet, so the name box gets its initial state from this direct
    // call.
    selectionChanged();

    // The action button (and Return, which presses it) completes the name first, so that the
    // overwrite question asks about the file that will be written.
    if (isSaveMode() && extension.isNotEmpty())
        if (auto* action = findButton (*dialog, browser->getActionVerb()))
        {
            // The dialog's own handler is kept by value because the assignment below replaces it;
            // it must still run, as it carries on with the confirmation.
            auto press = action->onClick;
            action->onClick = [this, press]
            {
                appendExtensionToName();

                if (press)
                    press();
            };
        }
}

ExchangeFileChooser::~ExchangeFileChooser()
{
    // `browser` is null with the desktop's dialog and also after `finished`. The dialog refers to
    // the browser, so it has to go first.
    if (browser != nullptr)
        browser->removeListener (this);

    dialog.reset();
    browser.reset();
}

void ExchangeFileChooser::launch (std::function<void (const juce::Array<juce::File>&)> done)
{
    onDone = std::move (done);
    juce::WeakReference<ExchangeFileChooser> weak (this);

    if (platformChooser != nullptr)
    {
        platformChooser->launchAsync (flags,
                                      [weak] (const juce::FileChooser& chooser)
                                      {
                                          if (auto* self = weak.get())
                                          {
                                              // Stays empty when the user cancels, in which case
                                              // the callback is not run.
                                              juce::Array<juce::File> files;

                                              for (const auto& file : chooser.getResults())
                                                  files.add (self->isSaveMode() ? withExtension (file, self->extension) : file);

                                              if (! files.isEmpty() && self->onDone)
                                              {
                                                  // The callback may start the next chooser, which deletes this one.
                                                  auto callback = self->onDone;
                                                  callback (files);
                                              }
                                          }
                                      });
        return;
    }

    dialog->centreWithDefaultSize (nullptr);
    // The final false keeps the toolkit from deleting the dialog on dismissal, since `dialog` owns
    // it. A result of 0 means it was cancelled.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([weak] (int result)
                                                                        {
                                                                            if (auto* self = weak.get())
                                                                                self->finished (result != 0);
                                                                        }),
                             false);
}

void ExchangeFileChooser::finished (bool confirmed)
{
    juce::Array<juce::File> files;

    // The selection lives in the browser, so it has to be copied out before the browser is
    // destroyed below.
    if (confirmed)
        for (int i = 0; i < browser->getNumSelectedFiles(); ++i)
            files.add (isSaveMode() ? withExtension (browser->getSelectedFile (i), extension) : browser->getSelectedFile (i));

    browser->removeListener (this);
    dialog.reset();
    browser.reset();

    if (! files.isEmpty() && onDone)
    {
        // The callback may delete this chooser, so a local copy is run and no member is used after
        // it.
        auto callback = onDone;
        callback (files);
    }
}

void ExchangeFileChooser::selectionChanged()
{
    // The toolkit makes the box read-only wherever several files may be chosen; it reads only
    // while several are selected, when it lists them.
    if (nameBox != nullptr && (flags & juce::FileBrowserComponent::filenameBoxIsReadOnly) == 0)
    {
        // With three files selected the box becomes read-only; back at one, it can be typed in
        // again. A caller that passed `filenameBoxIsReadOnly` keeps its fixed box, because the
        // condition above skips this.
        const auto* list = browser->getDisplayComponent();
        nameBox->setReadOnly (list != nullptr && list->getNumSelectedFiles() > 1);
    }
}

void ExchangeFileChooser::appendExtensionToName()
{
    if (nameBox == nullptr)
        return;

    const auto name = nameBox->getText().trim();
    const auto file = browser->getSelectedFile (0);

    // With extension "qxbundle", a typed "Pads" becomes "Pads.qxbundle", while "Pads.QXBUNDLE"
    // stays. An empty name and an existing folder are left alone.
    if (name.isNotEmpty() && ! file.isDirectory() && withExtension (file, extension) != file)
        browser->setFileName (name + "." + extension);
}

juce::File ExchangeFileChooser::getStartFile (const juce::String& rememberedPath, int chooserFlags)
{
    const juce::File documents (ExchangeFile::getDocumentsFolder());

    // A missing documents folder is no file name, which the chooser would offer as "Documents".
    if (juce::File::isAbsolutePath (rememberedPath) && juce::File (rememberedPath) != documents)
    {
        const juce::File remembered (rememberedPath);

        // An existing folder is used for every kind of chooser, so this comes before the flags are
        // looked at.
        if (remembered.isDirectory())
            return remembered;

        if ((chooserFlags & juce::FileBrowserComponent::canSelectFiles) != 0)
        {
            // Only the folder must exist, not the file itself, so a remembered name can be offered
            // again after its file is gone. If the folder is missing too, the documents folder is
            // used.
            if (remembered.getParentDirectory().isDirectory())
                return remembered;
        }
        else
        {
            // Climbs to the nearest existing folder: for "/a/b/c" with "/a/b" missing, it returns
            // "/a". The root ends the loop and is never returned, so the fallback below applies
            // instead.
            for (auto folder = remembered.getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
                if (folder.isDirectory())
                    return folder;
        }
    }

    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File ExchangeFileChooser::withExtension (const juce::File& file, const juce::String& extension)
{
    // The extension is added, not exchanged: "Pads.v2" becomes "Pads.v2.qxbundle". Repeating the
    // call changes nothing, so a name already completed by `appendExtensionToName` passes through
    // `finished` unchanged.
    if (extension.isEmpty() || file.getFileName().endsWithIgnoreCase ("." + extension))
        return file;

    return file.getSiblingFile (file.getFileName() + "." + extension);
}
} // namespace Corvane::Common
