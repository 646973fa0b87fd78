#pragma once

#include "common/Parameter/ClientObjectListener.h"
#include "common/SetList/SlotContents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class SetListComponent;
class SetListWindow;

/** Owns the set-list windows, keeps the slot clipboard every editor shares, and follows the
    instrument's active set list: its "Set List Select" drives the editors' " (Active)" marks and
    the manager's listeners. Window work runs on the message thread. */
class SetListWindowManager : public ClientObjectListener, private juce::AsyncUpdater
{
public:
    /** Hears which set list the instrument runs. */
    class Listener
    {
    public:
        /** Destroys the listener. */
        virtual ~Listener() = default;
        /** The instrument's active set list is now the one of this row id (0 for none). */
        virtual void activeSetListChanged (std::int64_t rowId) = 0;
    };

    /** A manager with no windows, detached from any instrument. */
    SetListWindowManager (ApplicationContext& context, juce::MenuBarModel* menuBarModel);
    /** Detaches and closes every window. */
    ~SetListWindowManager() override;

    /** Follows the connected instrument's set-list selector. */
    void attachToInstrument();
    /** Stops following the instrument, closes every window (their pending writes go out first
        while the instrument is still there) and empties the clipboard. */
    void detachAndCloseAll();
    /** Closes every window at once, last first, writing their pending edits. */
    void closeAllWindows();

    /** Opens a new window for a set list (whether or not one is open) and returns it. */
    SetListWindow* openWindow (std::int64_t rowId);
    /** Makes the editor of a new window. */
    virtual std::unique_ptr<SetListComponent> createEditor (SetListWindow& window, std::int64_t rowId);
    /** Brings the set list's window to the front and focuses it, opening one when there is none. */
    SetListWindow* showWindowForSetList (std::int64_t rowId);
    /** The set list's open window, or null. */
    SetListWindow* findWindowForSetList (std::int64_t rowId) const;
    /** Closes a window after the current event has been handled; twice closes it once. */
    void closeWindow (SetListWindow* window);
    /** Any thread, after an item was deleted: queues the window of the set list `rowId` for
        closing, and other editors show " Init Performance" in the slots that held `uuid`. */
    void itemDeleted (std::int64_t rowId, const Uuid& uuid);

    /** The number of open windows. */
    int getNumWindows() const;
    /** The open window of an index (opening order), or null. */
    SetListWindow* getWindow (int index) const;
    /** The name (title) of the open window of an index; empty when there is none. */
    juce::String getWindowName (int index) const;
    /** Brings the open window of an index to the front; nothing when there is none. */
    void bringWindowToFront (int index);
    /** Whether the manager follows an instrument. */
    bool isConnected() const { return getObject() != nullptr; }

    /** The slot clipboard's contents. */
    std::vector<SlotContents> getClipboard() const;
    /** Replaces the slot clipboard. */
    void setClipboard (std::vector<SlotContents> contents);
    /** Whether the slot clipboard is empty. */
    bool isClipboardEmpty() const;

    /** Adds a listener; nothing when it is listed already. */
    void addListener (Listener* listener);
    /** Removes a listener; safe while the listeners are being told. */
    void removeListener (Listener* listener);

    /** The editor whose identity a drag carries, when it is still open; null otherwise. */
    SetListComponent* findEditorById (std::int64_t editorId) const;

    /** The application context. */
    ApplicationContext& getContext() const noexcept { return context; }

    /** Marks the selector's change for the message thread. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;

private:
    ApplicationContext& context;
    juce::MenuBarModel* menuBarModel;
    std::vector<std::unique_ptr<SetListWindow>> windows;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    mutable std::recursive_mutex windowMutex;
    mutable std::mutex stateMutex;
    bool refreshPending = false;
    std::vector<SetListWindow*> windowsToClose;
    std::vector<SlotContents> clipboard;

    void handleAsyncUpdate() override;
    void refreshActiveState();
    void deleteWindowsLastFirst();

    JUCE_DECLARE_NON_COPYABLE (SetListWindowManager)
};
} // namespace Corvane::Common
