#pragma once

#include "common/Application/ClientMainWindowComponentBase.h"
#include "common/Backup/BackupRestoreComponent.h"
#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Widgets/SimpleTextButton.h"

#include <memory>
#include <optional>

namespace Corvane::Common
{
class OverlayDialogComponent;
class ParameterModelSection;
class PerformanceSaveLoadIncDecComponent;
class SetListWindowManager;

/** The content of the main window: a header strip and, below it, the LIBRARIAN page (mode 0) or
    the EDITOR page (mode 1), with the dialogs and the backup and restore page over them. The pages
    exist only while an instrument is connected; the product supplies them through the factories. */
class EditorLibrarianMainComponent : public ClientMainWindowComponentBase,
                                     public BackupRestoreComponent::Delegate,
                                     public DatabasePopupOwner,
                                     public juce::DragAndDropContainer
{
public:
    /** The header: the logo, the performance selector and the buttons EDITOR, LIBRARIAN and Randomize. */
    class HeaderComponent : public juce::Component
    {
    public:
        /** The logo and the three buttons, hidden until connected. */
        HeaderComponent (EditorLibrarianMainComponent& owner, ParameterModelSection* performanceSection);
        ~HeaderComponent() override;

        /** Replaces the performance selector by a new visible one and shows the buttons. */
        void showConnectedControls();
        /** Deletes the performance selector and hides the buttons. */
        void hideConnectedControls();

        /** The EDITOR button. */
        SimpleTextButton& getEditorButton() const noexcept { return *editorButton; }
        /** The LIBRARIAN button. */
        SimpleTextButton& getLibrarianButton() const noexcept { return *librarianButton; }
        /** The Randomize button. */
        juce::DrawableButton& getRandomizeButton() const noexcept { return *randomizeButton; }
        /** The performance selector; null while not connected. */
        PerformanceSaveLoadIncDecComponent* getPerformanceSelector() const noexcept { return performanceSelector.get(); }

        /** Draws the logo at half its kept size. */
        void paint (juce::Graphics& g) override;
        /** The selector after the logo, the buttons from the right. */
        void resized() override;

    private:
        EditorLibrarianMainComponent& owner;
        ParameterModelSection* performanceSection;
        juce::Image logo;
        std::unique_ptr<juce::DrawableButton> randomizeButton;
        std::unique_ptr<SimpleTextButton> editorButton;
        std::unique_ptr<SimpleTextButton> librarianButton;
        std::unique_ptr<PerformanceSaveLoadIncDecComponent> performanceSelector;
    };

    /** The header from the model's "Performance" section; the overlay hidden; no pages yet. */
    EditorLibrarianMainComponent (ApplicationContext& context, ParameterModelSection& parameterModel,
                                  SetListWindowManager& setListWindowManager);
    ~EditorLibrarianMainComponent() override;

    //==============================================================================
    /** Shows the page of the current mode and toggles its button. */
    virtual void showCurrentPage();
    /** The product's LIBRARIAN page. */
    virtual std::unique_ptr<LibrarianComponent> createLibrarianPage() = 0;
    /** The product's panel beside the EDITOR page, in the header's row. */
    virtual std::unique_ptr<juce::Component> createEditorSidePanel (juce::DragAndDropContainer& container,
                                                                    juce::Component& editorPage) = 0;
    /** The product's EDITOR page. */
    virtual std::unique_ptr<juce::Component> createEditorPage() = 0;
    /** The product's backup and restore page, reporting to this. */
    virtual std::unique_ptr<BackupRestoreComponent> createBackupRestorePage() = 0;
    /** The product's randomize dialog. */
    virtual std::unique_ptr<OverlayDialogComponent> createRandomizeDialog() = 0;
    /** The product's load dialog. */
    virtual std::unique_ptr<DatabaseLoadDialog> createLoadDialog() = 0;
    /** Builds every page and dialog as hidden children. */
    virtual void createPages();
    /** Deletes the pages and dialogs (not the backup and restore page) and hides the header's controls. */
    virtual void destroyPages();
    /** Points the randomize dialog at the editor page's selected layer before it shows; nothing here. */
    virtual void prepareRandomizeDialog();
    /** Tells the editor page's modulation list that a drag ended; nothing here. */
    virtual void modulationDragEnded();

    /** Switches the page, remembers the mode in "MainWindowMode" and moves the keyboard focus. */
    void setMode (int newMode);
    /** 0 for LIBRARIAN, 1 for EDITOR. */
    int getMode() const noexcept { return mode; }
    /** Shows the randomize dialog over this component. */
    void showRandomizeDialog();

    //==============================================================================
    /** Builds the pages, shows the header's controls and the remembered page. */
    void onConnected() override;
    /** Deletes the pages and shows the overlay. */
    void onDisconnected() override;
    /** Later: deletes the pages and brings the backup and restore page to the front. */
    void backupRestoreOpened() override;
    /** Later: hides the backup and restore page and rebuilds the pages while connected. */
    void backupRestoreClosed() override;
    /** Refreshes the modulation list after a drag. */
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;

    /** Fills with 0xff1c1c1c. */
    void paint (juce::Graphics& g) override;
    /** The header on top, the side panel in its row, the pages and the overlay below. */
    void resized() override;

    /** The header. */
    HeaderComponent& getHeader() const noexcept { return *header; }
    /** The pages and dialogs; null while not built. */
    LibrarianComponent* getLibrarianPage() const noexcept { return librarianPage.get(); }
    juce::Component* getEditorPage() const noexcept { return editorPage.get(); }
    juce::Component* getEditorSidePanel() const noexcept { return editorSidePanel.get(); }
    BackupRestoreComponent* getBackupRestorePage() const noexcept { return backupRestorePage.get(); }
    OverlayDialogComponent* getRandomizeDialog() const noexcept { return randomizeDialog.get(); }
    /** The product's parameter model. */
    ParameterModelSection& getParameterModel() const noexcept { return parameterModel; }
    /** The set-list window manager. */
    SetListWindowManager& getSetListWindowManager() const noexcept { return setListWindowManager; }

private:
    std::unique_ptr<HeaderComponent> header;
    std::unique_ptr<BackupRestoreComponent> backupRestorePage;
    std::unique_ptr<juce::Component> editorPage;
    std::unique_ptr<LibrarianComponent> librarianPage;
    std::unique_ptr<juce::Component> editorSidePanel;
    std::unique_ptr<OverlayDialogComponent> randomizeDialog;
    ParameterModelSection& parameterModel;
    SetListWindowManager& setListWindowManager;
    int mode = 0;
    // The LIBRARIAN page's view while the backup and restore page stands in for the pages.
    std::optional<LibrarianComponent::ViewState> librarianViewState;
};
} // namespace Corvane::Common
