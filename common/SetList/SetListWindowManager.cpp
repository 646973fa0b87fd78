/*
 * Owns the open set-list windows, the shared slot clipboard and the tracking of the instrument's
 * active set list. Close requests and value changes are only recorded under stateMutex and then
 * handled together in handleAsyncUpdate, while windowMutex guards the window list. Where both are
 * needed, windowMutex is taken first, so code holding stateMutex must not lock windowMutex. Before
 * a window is deleted it leaves the list and its editor flushes its pending write.
 */
#include "common/SetList/SetListWindowManager.h"

#include "common/Application/ApplicationContext.h"
#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindow.h"

#include "Object/ObjectDirectory.h"
#include "Parameter/Value.h"

#include <algorithm>

namespace Corvane::Common
{
SetListWindowManager::SetListWindowManager (ApplicationContext& applicationContext, juce::MenuBarModel* mainMenuModel)
    : context (applicationContext), menuBarModel (mainMenuModel)
{
}

SetListWindowManager::~SetListWindowManager()
{
    detachAndCloseAll();
    // Comes last, since an update triggered earlier may still be queued and must not run on a
    // destroyed manager.
    cancelPendingUpdate();
}

void SetListWindowManager::attachToInstrument()
{
    auto* directory = context.getObjectDirectory();
    if (directory == nullptr)
        return;
    setObject (directory->findObjectByPath ("|" + context.getProductName().toStdString() + "|Set List Select"));
}

void SetListWindowManager::detachAndCloseAll()
{
    setObject ({});
    // The editors write what is pending before the windows go, while the instrument is still there.
    deleteWindowsLastFirst();
    // Cleared after the windows are gone, because queued close requests would otherwise keep
    // pointers to deleted windows.
    const std::lock_guard lock (stateMutex);
    clipboard.clear();
    windowsToClose.clear();
    refreshPending = false;
}

void SetListWindowManager::closeAllWindows()
{
    deleteWindowsLastFirst();
}

void SetListWindowManager::deleteWindowsLastFirst()
{
    for (;;)
    {
        std::unique_ptr<SetListWindow> last;
        {
            const std::lock_guard lock (windowMutex);
            if (windows.empty())
                break;
            // Ownership moves out under the lock, but flushing and deleting happen after it is
            // released: std::mutex is not recursive, and a call back into getNumWindows or
            // getWindow would deadlock.
            last = std::move (windows.back());
            windows.pop_back();
        }
        last->getEditor().flushPendingWrite();
        last.reset();
    }
}

SetListWindow* SetListWindowManager::openWindow (std::int64_t rowId)
{
    // Built before locking, because the window's constructor calls getNumWindows, which takes the
    // same mutex. That count therefore excludes the new window.
    auto window = std::make_unique<SetListWindow> (context, *this, menuBarModel, rowId);
    const std::lock_guard lock (windowMutex);
    windows.push_back (std::move (window));
    return windows.back().get();
}

std::unique_ptr<SetListComponent> SetListWindowManager::createEditor (SetListWindow& window, std::int64_t rowId)
{
    return std::make_unique<SetListComponent> (context, window, rowId, "Select On Synth");
}

SetListWindow* SetListWindowManager::showWindowForSetList (std::int64_t rowId)
{
    // Reusing a match keeps two editors from working on the same set list; openWindow itself does
    // not check for one.
    if (auto* window = findWindowForSetList (rowId))
    {
        window->toFront (true);
        window->getEditor().grabKeyboardFocus();
        return window;
    }
    return openWindow (rowId);
}

SetListWindow* SetListWindowManager::findWindowForSetList (std::int64_t rowId) const
{
    const std::lock_guard lock (windowMutex);
    for (auto& window : windows)
        if (window->getEditor().getSetListRowId() == rowId)
            return window.get();
    return nullptr;
}

void SetListWindowManager::closeWindow (SetListWindow* window)
{
    {
        const std::lock_guard lock (stateMutex);
        windowsToClose.push_back (window);
    }
    triggerAsyncUpdate();
}

// A window showing the deleted set list is queued for closing; the other editors rename slots that
// hold the UUID. closeWindow takes stateMutex while windowMutex is held here, and it erases
// nothing, so the loop's iterators stay valid.
void SetListWindowManager::itemDeleted (std::int64_t rowId, const Uuid& uuid)
{
    // Windows leave the list only under the mutex, so each one found here stays alive meanwhile.
    const std::lock_guard lock (windowMutex);
    for (auto& window : windows)
    {
        auto& editor = window->getEditor();
        if (editor.getSetListRowId() == rowId)
            closeWindow (window.get());
        else if (! uuid.isNull())
            editor.queueNameForSlotsHolding (uuid, initPerformanceName);
    }
}

int SetListWindowManager::getNumWindows() const
{
    const std::lock_guard lock (windowMutex);
    return (int) windows.size();
}

// The lock ends on return, so the pointer is good only until the window is closed. Use it on the
// thread that closes windows, and expect null for a negative or too large index.
SetListWindow* SetListWindowManager::getWindow (int index) const
{
    const std::lock_guard lock (windowMutex);
    return juce::isPositiveAndBelow (index, (int) windows.size()) ? windows[(size_t) index].get() : nullptr;
}

juce::String SetListWindowManager::getWindowName (int index) const
{
    auto* window = getWindow (index);
    return window != nullptr ? window->getName() : juce::String();
}

void SetListWindowManager::bringWindowToFront (int index)
{
    if (auto* window = getWindow (index))
        window->toFront (true);
}

// Returns a copy made under the lock, so a later setClipboard does not disturb a paste in
// progress.
std::vector<SlotContents> SetListWindowManager::getClipboard() const
{
    const std::lock_guard lock (stateMutex);
    return clipboard;
}

void SetListWindowManager::setClipboard (std::vector<SlotContents> contents)
{
    const std::lock_guard lock (stateMutex);
    clipboard = std::move (contents);
}

bool SetListWindowManager::isClipboardEmpty() const
{
    const std::lock_guard lock (stateMutex);
    return clipboard.empty();
}

void SetListWindowManager::addListener (Listener* listener)
{
    listeners.add (listener);
}

void SetListWindowManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

SetListComponent* SetListWindowManager::findEditorById (std::int64_t editorId) const
{
    const std::lock_guard lock (windowMutex);
    for (auto& window : windows)
        if (window->getEditor().getEditorId() == editorId)
            return &window->getEditor();
    return nullptr;
}

void SetListWindowManager::objectValueChanged (Object*, std::int32_t)
{
    {
        const std::lock_guard lock (stateMutex);
        // Several changes before the next update collapse into one refresh, which reads the value
        // current at that time.
        refreshPending = true;
    }
    triggerAsyncUpdate();
}

void SetListWindowManager::handleAsyncUpdate()
{
    std::vector<SetListWindow*> closing;
    bool refresh = false;
    {
        const std::lock_guard lock (stateMutex);
        // Swapping empties the queue in one step and lets the windows be closed without holding
        // stateMutex. Requests arriving meanwhile wait for the next update.
        closing.swap (windowsToClose);
        refresh = refreshPending && getObject() != nullptr;
        refreshPending = false;
    }

    for (auto* window : closing)
    {
        std::unique_ptr<SetListWindow> owned;
        {
            const std::lock_guard lock (windowMutex);
            // The queued pointer is compared, not dereferenced, since its window may already be
            // gone. If a window was queued twice, the first pass deletes it and the second finds
            // no match and moves on.
            const auto found = std::find_if (windows.begin(), windows.end(), [window] (auto& w) { return w.get() == window; });
            if (found == windows.end())
                continue;
            owned = std::move (*found);
            windows.erase (found);
        }
        owned->getEditor().flushPendingWrite();
        owned.reset();
    }

    // Runs after the closing, so windows just removed are not updated.
    if (refresh)
        refreshActiveState();
}

void SetListWindowManager::refreshActiveState()
{
    const auto selector = getObject();
    const auto value = selector != nullptr ? selector->getValue() : Value();
    // With no selector, or a value that is not an Int64, the active row id becomes 0, and
    // listeners are told 0 as well.
    const std::int64_t activeRowId = value.getType() == Value::Type::Int64 ? value.toInt64() : 0;

    // The lock is taken afresh for each call and not held during setActive, so the count is read
    // again every round and getWindow may return null.
    for (int i = 0; i < getNumWindows(); ++i)
        if (auto* window = getWindow (i))
            window->getEditor().setActive (window->getEditor().getSetListRowId() == activeRowId);

    listeners.call ([activeRowId] (Listener& l) { l.activeSetListChanged (activeRowId); });
}
} // namespace Corvane::Common
