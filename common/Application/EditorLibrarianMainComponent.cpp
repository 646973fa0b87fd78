/*
 * Swaps the content of the main window as the connection comes and goes. onConnected builds the
 * pages and dialogs hidden, lays them out and lets setMode show the librarian or the editor;
 * onDisconnected destroys them and brings back the overlay. Opening the backup page also destroys
 * the other pages, and closing it rebuilds them through onConnected, with the librarian's view
 * state carried across. Since pages exist only for part of the window's life, code that touches
 * them tests for null first.
 */
#include "common/Application/EditorLibrarianMainComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/OverlayDialogComponent.h"
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"

#include <BinaryData.h>

namespace Corvane::Common
{
namespace
{
// An unknown resource name yields a null pointer and so an invalid image, which callers can test
// with isValid().
juce::Image loadImage (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

// The overlay colour is drawn through the image's alpha channel, so with an opaque colour the icon
// supplies only the shape.
std::unique_ptr<juce::Drawable> makeTintedImage (const juce::Image& image, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    drawable->setOverlayColour (colour);
    return drawable;
}

// A stored mode other than the EDITOR page's counts as the LIBRARIAN page, so that a damaged
// setting never leaves an empty window.
int readStoredMode (ApplicationContext& context)
{
    auto* settings = context.getSettings();
    return settings != nullptr && settings->getIntValue ("MainWindowMode", 0) == 1 ? 1 : 0;
}
} // namespace

//==============================================================================
EditorLibrarianMainComponent::HeaderComponent::HeaderComponent (EditorLibrarianMainComponent& mainComponent,
                                                                ParameterModelSection* section)
    : owner (mainComponent), performanceSection (section)
{
    setName ("Header");

    // The logo is halved here and halved again when painted: a resource 400 wide is kept at 200
    // and drawn 100 wide, which leaves spare pixels for high-density displays.
    if (auto image = loadImage (owner.getContext().getLogoResourceName().toRawUTF8()); image.isValid())
        logo = image.rescaled (image.getWidth() / 2, image.getHeight() / 2);

    const auto icon = loadImage ("iconRandomize_png");
    const juce::Colour tint (0xffb3b3b3);
    randomizeButton = std::make_unique<juce::DrawableButton> ("Randomize", juce::DrawableButton::ImageStretched);
    randomizeButton->setEdgeIndent (3);
    const auto normal = makeTintedImage (icon, tint);
    const auto over = makeTintedImage (icon, brightenedColour (tint, 0.4f));
    // The button keeps its own copies of the drawables, so both may go when the constructor ends.
    randomizeButton->setImages (normal.get(), over.get());
    randomizeButton->setWantsKeyboardFocus (false);
    randomizeButton->onClick = [this] { owner.showRandomizeDialog(); };
    addChildComponent (randomizeButton.get());

    librarianButton = std::make_unique<SimpleTextButton> ("LIBRARIAN", juce::Colour (0xff626262), accentColour,
                                                          juce::Colour (0xff000000), juce::Justification::centred);
    librarianButton->onClick = [this] { owner.setMode (0); };
    addChildComponent (librarianButton.get());

    editorButton = std::make_unique<SimpleTextButton> ("EDITOR", juce::Colour (0xff626262), accentColour,
                                                       juce::Colour (0xff000000), juce::Justification::centred);
    editorButton->onClick = [this] { owner.setMode (1); };
    addChildComponent (editorButton.get());
}

EditorLibrarianMainComponent::HeaderComponent::~HeaderComponent() = default;

void EditorLibrarianMainComponent::HeaderComponent::showConnectedControls()
{
    // The selector is built anew for each connection, and only if the model has a performance
    // section with a selection connection. Without it the header shows just the buttons.
    if (performanceSection != nullptr && performanceSection->getSelectionConnection() != nullptr)
    {
        performanceSelector = std::make_unique<PerformanceSaveLoadIncDecComponent> (owner, *performanceSection,
                                                                                    juce::Font (17.0f, juce::Font::plain));
        addChildComponent (performanceSelector.get());
        performanceSelector->setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff333333));
    }

    // Laid out before it shows, as the pages are.
    resized();

    if (performanceSelector != nullptr)
        performanceSelector->setVisible (true);

    librarianButton->setVisible (true);
    editorButton->setVisible (true);
    randomizeButton->setVisible (true);
}

void EditorLibrarianMainComponent::HeaderComponent::hideConnectedControls()
{
    performanceSelector.reset();
    librarianButton->setVisible (false);
    editorButton->setVisible (false);
    randomizeButton->setVisible (false);
}

void EditorLibrarianMainComponent::HeaderComponent::paint (juce::Graphics& g)
{
    if (logo.isValid())
        g.drawImageWithin (logo, 8, 6, logo.getWidth() / 2, logo.getHeight() / 2,
                           juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop);
}

void EditorLibrarianMainComponent::HeaderComponent::resized()
{
    const int w = getWidth();
    const int top = juce::jmin (getHeight(), 4);
    const int h1 = getHeight() - top;

    if (performanceSelector != nullptr)
    {
        // The logo starts at x = 8, so this leaves 16 pixels after it; an invalid logo counts as
        // width 0 and puts the selector at 24.
        const int x = juce::jmin (w, logo.getWidth() / 2 + 24);
        performanceSelector->setBounds (x, 4 + (h1 - 30) / 2, juce::jmin (w - x, 295), 30);
    }

    const int rowY = top + 8;
    // Works from the right edge inwards. With w = 1000 the randomize button lands at 968, the
    // librarian button at 860 and the editor button at 758.
    int right = w - 12;
    right -= 20;
    randomizeButton->setBounds (right, rowY + (25 - 20) / 2, 20, 20);
    right -= 8 + 100;
    librarianButton->setBounds (right, rowY, 100, 25);
    right -= 2 + 100;
    editorButton->setBounds (right, rowY, 100, 25);
}

//==============================================================================
EditorLibrarianMainComponent::EditorLibrarianMainComponent (ApplicationContext& applicationContext,
                                                            ParameterModelSection& model,
                                                            SetListWindowManager& windowManager)
    : ClientMainWindowComponentBase (applicationContext), parameterModel (model), setListWindowManager (windowManager)
{
    setDialogParent (this);
    header = std::make_unique<HeaderComponent> (*this, model.getSubsection ("Performance"));
    addAndMakeVisible (header.get());
    getConnectionComponent().setVisible (false);
}

EditorLibrarianMainComponent::~EditorLibrarianMainComponent()
{
    // Runs while the header still exists, because destroyPages also hides the header's controls.
    // The backup page is not covered by that call and is released separately.
    destroyPages();
    backupRestorePage.reset();
}

void EditorLibrarianMainComponent::showCurrentPage()
{
    if (librarianPage != nullptr)
        librarianPage->setVisible (mode == 0);
    if (editorPage != nullptr)
        editorPage->setVisible (mode == 1);
    if (editorSidePanel != nullptr)
        editorSidePanel->setVisible (mode == 1);

    // The buttons only mirror the mode, which is already set, so their toggle state changes
    // without notification.
    header->getLibrarianButton().setToggleState (mode == 0, juce::dontSendNotification);
    header->getEditorButton().setToggleState (mode == 1, juce::dontSendNotification);
}

void EditorLibrarianMainComponent::createPages()
{
    // The create functions may return null for a page or dialog; such a one is simply left out.
    const auto addHidden = [this] (auto& component)
    {
        if (component != nullptr)
            addChildComponent (component.get());
    };

    backupRestorePage = createBackupRestorePage();
    addHidden (backupRestorePage);
    librarianPage = createLibrarianPage();
    addHidden (librarianPage);
    editorPage = createEditorPage();
    addHidden (editorPage);
    // The side panel is given a reference to the editor page, so it can't exist without one and
    // destroyPages deletes it first.
    editorSidePanel = editorPage != nullptr ? createEditorSidePanel (*this, *editorPage) : nullptr;
    addHidden (editorSidePanel);
    // Dialogs are added after the pages and therefore lie in front of them.
    randomizeDialog = createRandomizeDialog();
    addHidden (randomizeDialog);
    loadDialog = createLoadDialog();
    addHidden (loadDialog);
    const juce::Font font (15.0f, juce::Font::plain);
    saveDialog = std::make_unique<DatabaseSaveDialog> (getContext(), font, juce::Justification::centred);
    addHidden (saveDialog);
    renameDialog = std::make_unique<DatabaseRenameDialog> (getContext(), font, juce::Justification::centred);
    addHidden (renameDialog);
}

// Leaves the backup page alone: backupRestoreOpened shows it right after this call, and
// onDisconnected still has to tell it about the lost connection.
void EditorLibrarianMainComponent::destroyPages()
{
    header->hideConnectedControls();
    librarianPage.reset();
    editorSidePanel.reset();
    editorPage.reset();
    randomizeDialog.reset();
    loadDialog.reset();
    saveDialog.reset();
    renameDialog.reset();
}

void EditorLibrarianMainComponent::prepareRandomizeDialog()
{
}

void EditorLibrarianMainComponent::modulationDragEnded()
{
}

// Expects 0 for the librarian or 1 for the editor; showCurrentPage would hide both pages for
// another value. The mode is stored first because the steps below read it.
void EditorLibrarianMainComponent::setMode (int newMode)
{
    mode = newMode;
    showCurrentPage();

    if (auto* commandManager = getContext().getCommandManager())
        commandManager->commandStatusChanged();

    // Focus is moved from the message loop, when the window or the pages may be gone, hence the
    // safe pointer and the null tests. The mode is read again there, so after two quick switches
    // the focus follows the last one.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<EditorLibrarianMainComponent> (this)]
    {
        if (safeThis == nullptr)
            return;

        if (safeThis->mode != 0)
        {
            if (safeThis->editorPage != nullptr && safeThis->editorPage->isShowing())
                safeThis->editorPage->grabKeyboardFocus();
        }
        else if (safeThis->librarianPage != nullptr && safeThis->librarianPage->isShowing())
        {
            safeThis->librarianPage->getDatabaseListComponent().grabKeyboardFocus();
        }
    });

    // Read back by readStoredMode at the next connection, so the user returns to the same page.
    if (auto* settings = getContext().getSettings())
        settings->setValue ("MainWindowMode", mode);
}

void EditorLibrarianMainComponent::showRandomizeDialog()
{
    if (randomizeDialog == nullptr)
        return;

    // Comes before showModal so that the dialog opens with its content already prepared.
    prepareRandomizeDialog();
    OverlayDialogComponent::showModal (*randomizeDialog, *this, nullptr);
}

void EditorLibrarianMainComponent::onConnected()
{
    // The base class calls resized() here, before the pages of this connection exist, so a second
    // layout is needed after createPages.
    ClientMainWindowComponentBase::onConnected();
    createPages();

    if (editorPage != nullptr)
        editorPage->toBack();

    header->showConnectedControls();
    // Laid out while still hidden: each bounds change of a showing component asks the window
    // system whether the window is minimised, one round trip per widget of the page.
    resized();
    // Last, because this is what makes a page visible. It also writes the mode back, so a damaged
    // setting such as 7 is replaced by 0.
    setMode (readStoredMode (getContext()));
}

void EditorLibrarianMainComponent::onDisconnected()
{
    destroyPages();

    // A backup or restore under way ends on its own thread, failing with its warning; what the
    // user sees now is the wait for the instrument.
    if (backupRestorePage != nullptr)
    {
        backupRestorePage->setVisible (false);
        backupRestorePage->connectionLost();
    }

    ClientMainWindowComponentBase::onDisconnected();
}

// Deferred to the message loop, so that a caller inside one of the pages has returned before
// destroyPages deletes it.
void EditorLibrarianMainComponent::backupRestoreOpened()
{
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<EditorLibrarianMainComponent> (this)]
    {
        if (safeThis == nullptr)
            return;

        // Has to be read before destroyPages, as the state lives in the librarian page.
        if (auto* librarian = safeThis->librarianPage.get())
            safeThis->librarianViewState = librarian->getViewState();

        safeThis->destroyPages();

        if (auto* page = safeThis->backupRestorePage.get())
        {
            page->setVisible (true);
            page->toFront (true);
        }
    });
}

// Deferred for the same reason as the opening: onConnected replaces the backup page itself, which
// may be the caller.
void EditorLibrarianMainComponent::backupRestoreClosed()
{
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<EditorLibrarianMainComponent> (this)]
    {
        if (safeThis == nullptr)
            return;

        if (safeThis->backupRestorePage != nullptr)
            safeThis->backupRestorePage->setVisible (false);

        // The connection may have dropped while the backup page was open. Then no pages are built,
        // and the saved view state is discarded below.
        if (safeThis->getContext().hasClient() && safeThis->getContext().isConnected())
        {
            safeThis->onConnected();

            // Possible only after onConnected, which creates the librarian page that receives the
            // state.
            if (auto* librarian = safeThis->librarianPage.get(); librarian != nullptr && safeThis->librarianViewState.has_value())
                librarian->setViewState (*safeThis->librarianViewState);
        }

        safeThis->librarianViewState.reset();
    });
}

void EditorLibrarianMainComponent::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    if (editorPage != nullptr)
        modulationDragEnded();
}

void EditorLibrarianMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));
}

void EditorLibrarianMainComponent::resized()
{
    ClientMainWindowComponentBase::resized();
    const int w = getWidth(), h = getHeight();
    const auto whole = getLocalBounds();

    // The casts give the differing dialog types one common pointer type for the list.
    for (auto* dialog : { (juce::Component*) randomizeDialog.get(), (juce::Component*) loadDialog.get(),
                          (juce::Component*) saveDialog.get(), (juce::Component*) renameDialog.get() })
        if (dialog != nullptr)
            dialog->setBounds (whole);

    const int headerHeight = juce::jmin (h, 55);
    const int rest = h - headerHeight;
    header->setBounds (0, 0, w, headerHeight);

    if (editorSidePanel != nullptr)
    {
        const int p = editorSidePanel->getWidth();
        const int m = juce::jmin (w, 485);
        // Centres the panel between x = 485 and a strip of 232 kept free on the right. With w =
        // 1200 and p = 200 that is 485 + (715 - 232 - 200) / 2 = 626. A window lower than 92 gives
        // a negative y, so the panel is cropped evenly at top and bottom.
        editorSidePanel->setBounds (m + (w - m - juce::jmin (w - m, 232) - p) / 2, (juce::jmin (h, 92) - 92) / 2, p, 92);
    }

    const int gap = juce::jmin (rest, 5);
    // With w = 1000 and h = 700 the area is 994 by 632 at (3, 64), leaving 4 pixels below. In a
    // window no higher than the header, the height is clamped to 0.
    const juce::Rectangle<int> pageArea (3, headerHeight + 4 + gap, juce::jmax (0, w - 6), juce::jmax (0, rest - gap - 8));

    // The overlay and the pages share one area, since they take turns being visible.
    for (auto* page : { (juce::Component*) &getConnectionComponent(), (juce::Component*) backupRestorePage.get(),
                        editorPage.get(), (juce::Component*) librarianPage.get() })
        if (page != nullptr)
            page->setBounds (pageArea);
}
} // namespace Corvane::Common
