/*
 * Wraps one set-list editor in a desktop window. The constructor gets the editor from the manager
 * and restores the state saved under a key built from the open-window count; the destructor stores
 * that state before taking the content apart. Closing goes through the manager, which deletes the
 * window later.
 */
#include "common/SetList/SetListWindow.h"

#include "common/Application/ApplicationContext.h"
#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindowManager.h"

namespace Corvane::Common
{
SetListWindow::SetListWindow (ApplicationContext& applicationContext, SetListWindowManager& windowManager,
                              juce::MenuBarModel* menuBarModel, std::int64_t rowId)
    : juce::DocumentWindow ("Set List",
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, true),
      context (applicationContext), manager (windowManager)
{
    setUsingNativeTitleBar (true);
    setMenuBar (menuBarModel);
    centreWithSize (600, 600);
    setContentOwned (manager.createEditor (*this, rowId).release(), false);
    setResizable (true, true);

    // The window under construction is not in the manager's list yet, so with two windows open n
    // is 2, the key is "SetListWindow2" and the fallback offset is 50 pixels.
    const auto n = manager.getNumWindows();
    stateKey = "SetListWindow" + juce::String (n);
    const auto saved = context.getSettings() != nullptr ? context.getSettings()->getValue (stateKey) : juce::String();
    if (saved.isNotEmpty())
        restoreWindowStateFromString (saved);
    else
        setTopLeftPosition (getX() + 25 * n, getY() + 25 * n);

    if (auto* commands = context.getCommandManager())
        addKeyListener (commands->getKeyMappings());
    setVisible (true);
    setResizeLimits (500, 500, 32000, 32000);
}

SetListWindow::~SetListWindow()
{
    if (auto* settings = context.getSettings())
        settings->setValue (stateKey, getWindowStateAsString());
    if (auto* commands = context.getCommandManager())
        removeKeyListener (commands->getKeyMappings());
    setMenuBar (nullptr);
    // Deletes the editor here rather than in the base destructor, because it refers to this
    // window, whose own members would be gone by then.
    clearContentComponent();
}

void SetListWindow::closeButtonPressed()
{
    manager.closeWindow (this);
}

SetListComponent& SetListWindow::getEditor() const
{
    // The cast relies on the content being the editor set in the constructor, so this must not be
    // called once the destructor has cleared it.
    return *static_cast<SetListComponent*> (getContentComponent());
}
} // namespace Corvane::Common
