#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Corvane::Common
{
/** The file chooser of one librarian file command. It starts where the user last was (a remembered
    folder, or a remembered file's folder with its name), else in the user's documents folder; in
    save mode a name typed without the file type's extension gets it before the overwrite question;
    and its name box takes typing also where several files may be chosen (unless several are
    selected). The desktop's own dialog is used where there is one, else the toolkit's. Message
    thread only. */
class ExchangeFileChooser : private juce::FileBrowserListener
{
public:
    /** A chooser titled title, starting at `getStartFile (rememberedPath, flags)`, listing the
        files that pattern matches ("*.qxbundle"; "*" for any); flags are the toolkit's file
        browser flags; extension (without the dot, may be empty) is the type's in save mode. */
    ExchangeFileChooser (const juce::String& title, const juce::String& rememberedPath, const juce::String& pattern,
                         int flags, const juce::String& extension = {});
    /** Closes the chooser when it still shows; done is not called. */
    ~ExchangeFileChooser() override;

    /** Shows the chooser without blocking; done receives the chosen files when the user
        confirms, and is never called when the user cancels or chooses nothing. */
    void launch (std::function<void (const juce::Array<juce::File>&)> done);

    /** Where a chooser with flags starts for a remembered path: the folder itself; for a file, the
        file (its folder opens with its name) while its folder exists; a folder chooser starts in
        the nearest folder that exists; without any of them, the user's documents folder, or the
        home folder where that does not exist. */
    static juce::File getStartFile (const juce::String& rememberedPath, int flags);
    /** file with "." + extension appended unless its name already ends so (in any case). */
    static juce::File withExtension (const juce::File& file, const juce::String& extension);

    /** The toolkit's dialog while it shows, or null (also with the desktop's own dialog). */
    juce::FileChooserDialogBox* getDialog() const noexcept { return dialog.get(); }

private:
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}
    void appendExtensionToName();
    void finished (bool confirmed);
    bool isSaveMode() const noexcept { return (flags & juce::FileBrowserComponent::saveMode) != 0; }

    const int flags;
    const juce::String extension;
    std::function<void (const juce::Array<juce::File>&)> onDone;

    // The desktop's own dialog.
    std::unique_ptr<juce::FileChooser> platformChooser;
    // The toolkit's dialog, built here to reach its name box and its action button.
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<juce::FileChooserDialogBox> dialog;
    juce::TextEditor* nameBox = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExchangeFileChooser)
};
} // namespace Corvane::Common
