#pragma once

#include "common/Librarian/DelayedAction.h"
#include "common/SetList/SlotContents.h"

#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class SetListWindow;
class SetListWindowManager;

/** The editor of one set list: its 64 slots A1..D16 and its name. Slots are rearranged by drag
    and drop and edited through commands; every change is an undoable action of the librarian's
    history and reaches the instrument 100 ms after the last one. It follows the sound library:
    changed performances show their new names, a change of the set list itself reloads it. */
class SetListComponent : public juce::Component,
                         public juce::ApplicationCommandTarget,
                         public juce::DragAndDropContainer,
                         private juce::TextEditor::Listener,
                         private SoundLibraryBase::Listener,
                         private juce::AsyncUpdater
{
public:
    /** Command ids besides JUCE's standard editing ones. */
    enum CommandIds
    {
        importSetListCommand = 6,
        exportSetListCommand = 7,
        insertBeforeCommand = 14,
        cutAndShiftCommand = 15,
        selectOnSynthCommand = 18,
        closeWindowCommand = 21
    };

    /** The drag description's first element for slots dragged out of a set-list editor. */
    static constexpr int slotDragKind = 1;
    /** The drag description's first element for database rows of performances. */
    static constexpr int databaseRowDragKind = 0;

    class SetListCellBase;
    class SetListCell;
    class SetListSpaceBeforeCell;

    /** Makes the cells and the name field, registers the commands, loads the set list of the row
        id and follows the sound library. */
    SetListComponent (ApplicationContext& context, SetListWindow& window, std::int64_t rowId, const juce::String& selectOnSynthName);
    /** Stops following the sound library (waiting for a notification in flight); a pending
        write is dropped unless `flushPendingWrite` ran. */
    ~SetListComponent() override;

    /** Fills the background. */
    void paint (juce::Graphics& g) override;
    /** Lays out the name row and the four columns of slots. */
    void resized() override;

    /** The first parent that is a command target. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** The editor's commands. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** Texts, keys and enabled state of a command. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Runs a command. */
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** Reads a set list's stored content: its object information and 64 slots named after their
        performances (" Init Performance" for one that is gone). Alerts and answers false when it
        cannot be read or is not a set list of 64 items. */
    static bool readSetListContent (ApplicationContext& context, std::int64_t rowId, ZubiProtocolMessage::ObjectInfo& info,
                                    SetListSlots& slots);
    /** Parses a set list's stored content into its object information and 64 slot UUIDs; false
        when it is not a set list of exactly 64 items. */
    static bool parseSetListContent (const std::string& buffer, ZubiProtocolMessage::ObjectInfo& info, std::array<Uuid, numSetListSlots>& uuids);

    /** Reads the set list from the instrument into the cells, the name and the title. */
    bool loadSetList();
    /** Writes the set list to the instrument, and the live set list when it is the active one. */
    bool writeSetList();
    /** Writes now when a write is pending (the window is about to close). */
    void flushPendingWrite();
    /** Loads the first selected slot on the instrument. */
    void selectOnSynth();

    //==============================================================================
    /** Sets the name field's text (no notification) and the current name. */
    void setSetListName (const juce::String& name);
    /** "Set List: " + name, + " (Active)" when active, as the window's title. */
    void updateTitle();
    /** Gives a slot new contents; nothing when they are equal. */
    void setSlotContents (int index, const SlotContents& contents);
    /** A slot's contents. */
    const SlotContents& getSlotContents (int index) const;
    /** Queues, from any thread, `name` for every slot that holds `uuid` (the slots keep the
        UUID); the editor shows it on the message thread. A deleted performance uses this. */
    void queueNameForSlotsHolding (const Uuid& uuid, const juce::String& name);
    /** All 64 slots. */
    SetListSlots getAllSlotContents() const;
    /** Selects or deselects a slot; selecting makes it the anchor. */
    void setSlotSelected (int index, bool selected);
    /** Whether a slot is selected. */
    bool isSlotSelected (int index) const;
    /** Selects or deselects every slot in index order. */
    void setAllSelected (bool selected);
    /** The number of selected slots. */
    int getNumSelected() const;
    /** The lowest selected index, or -1. */
    int getFirstSelectedIndex() const;
    /** The slot most recently selected, -1 before any. */
    int getAnchorIndex() const noexcept { return anchorIndex; }
    /** Starts (again) the 100 ms write timer. */
    void startWriteTimer();
    /** Whether a write waits on the timer. */
    bool isWritePending() const noexcept { return writeTimer.isPending(); }

    /** Marks the set list as the instrument's active one or not, and updates the title. */
    void setActive (bool active);
    /** Whether this is the instrument's active set list. */
    bool isActiveSetList() const noexcept { return isActive; }
    /** The set list's row id. */
    std::int64_t getSetListRowId() const noexcept { return setListRowId; }
    /** The set list's UUID (null until loaded). */
    const Uuid& getSetListUuid() const noexcept { return setListUuid; }
    /** The name as last loaded or set by an action. */
    const juce::String& getCurrentName() const noexcept { return currentName; }
    /** The value identifying this editor inside a drag description. */
    std::int64_t getEditorId() const noexcept { return editorId; }
    /** The window that holds the editor. */
    SetListWindow& getWindow() const noexcept { return window; }
    /** The manager of the window. */
    SetListWindowManager& getManager() const;
    /** The application context. */
    ApplicationContext& getContext() const noexcept { return context; }
    /** The slot cell of an index. */
    SetListCell& getCell (int index) const;
    /** The drop strip above the slot of an index. */
    SetListSpaceBeforeCell& getSpaceBeforeCell (int index) const;
    /** The name field. */
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }

    /** "Select On Synth". */
    virtual juce::String getDefaultSelectOnSynthName() const { return "Select On Synth"; }

    /** The slots a drop onto slot `target` (or before it) leaves, the items dropped and whether
        it moved them: dragged indexes of this editor, or the items from elsewhere. */
    static SetListSlots computeDrop (const SetListSlots& current, const std::vector<SlotContents>& items,
                                     const std::vector<int>& movedIndexes, int target, bool insertBefore, const SlotContents& initContents);
    /** The contents of a slot nothing else fills. */
    SlotContents getInitContents() const;

    /** Runs a drop of a drag description onto slot `target` (before it when `insertBefore`). */
    void dropItems (const juce::var& description, int target, bool insertBefore, bool altHeld);
    /** Starts dragging the selected slots from a cell. */
    void startSlotDrag (const juce::MouseEvent& event);
    /** A plain, Shift or Ctrl click on a slot as the mouse gives it. */
    void slotClicked (int index, const juce::ModifierKeys& modifiers);

private:
    struct NameFilter;

    ApplicationContext& context;
    SetListWindow& window;
    std::array<std::unique_ptr<SetListCell>, numSetListSlots> cells;
    std::array<std::unique_ptr<SetListSpaceBeforeCell>, numSetListSlots> spaceBeforeCells;
    juce::Label nameLabel { "Name", "Name" };
    juce::TextEditor nameEditor { "Name" };
    juce::String currentName;
    struct PendingSlotName
    {
        juce::String name;
        Uuid uuid;
        int index = 0;
    };

    std::mutex refreshLock;
    SoundLibraryBase::RowIdSet pendingChangedRows;
    bool reloadPending = false;
    // The slots' UUIDs as other threads may read them, under refreshLock.
    std::array<Uuid, numSetListSlots> lockedSlotUuids;
    std::vector<PendingSlotName> pendingSlotNames;
    bool followingLibrary = false;
    int anchorIndex = -1;
    Uuid setListUuid;
    bool isActive = false;
    /** The live set list's items while this set list is active, held so that their 64 proxies
        are fetched from the instrument once, not at every write. */
    ObjectReference<Object> liveItems;
    std::int64_t setListRowId;
    juce::String selectOnSynthName;
    std::int64_t editorId;
    DelayedAction writeTimer;
    /** Held while followed, so that it outlives a connection ending before this list goes. */
    std::shared_ptr<SoundLibraryBase> library;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void soundsAdded (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    void soundLibraryDeleted (SoundLibraryBase& library) override;
    void handleAsyncUpdate() override;

    bool isAvailable() const;
    bool isIdle() const;
    void commandStatesChanged();
    void performContentsAction (const SetListSlots& newSlots, int firstIndex, int count, const juce::String& name);
    void copySelection();
    void cutOrDelete (bool cut);
    void cutAndShift();
    void pasteOrInsert (bool insert);
    void showContextMenu();
    void refreshChangedSlots (const SoundLibraryBase::RowIdSet& rows);

    JUCE_DECLARE_WEAK_REFERENCEABLE (SetListComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetListComponent)
};

/** A slot cell or a drop strip: accepts drags of set-list slots and of performance rows. */
class SetListComponent::SetListCellBase : public juce::Component, public juce::DragAndDropTarget
{
public:
    /** A cell of a slot index of an editor. */
    SetListCellBase (SetListComponent& editor, int index, bool isSpaceBefore);

    /** Whether the drag is one of slots or of performance rows. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    /** Shows the hover. */
    void itemDragEnter (const SourceDetails& details) override;
    /** Clears the hover. */
    void itemDragExit (const SourceDetails& details) override;
    /** Clears the hover and hands the drop to the editor. */
    void itemDropped (const SourceDetails& details) override;

    /** Whether a drag hovers over the cell. */
    bool isDragHover() const noexcept { return dragHover; }
    /** The slot index. */
    int getIndex() const noexcept { return index; }

protected:
    /** The owning editor. */
    SetListComponent& editor;
    /** A drag hovers over the cell. */
    bool dragHover = false;
    /** The cell is a drop strip. */
    const bool isSpaceBefore;
    /** The slot index. */
    const int index;
};

/** The cell of one slot: its name ("A1:") and its performance's name. */
class SetListComponent::SetListCell : public SetListCellBase
{
public:
    /** The cell of a slot index. */
    SetListCell (SetListComponent& editor, int index);
    /** Detaches its labels' mouse listening. */
    ~SetListCell() override;

    /** The slot's contents. */
    const SlotContents& getContents() const noexcept { return contents; }
    /** Takes new contents; nothing when equal. */
    void setContents (const SlotContents& newContents);
    /** Whether the slot is selected. */
    bool isSelected() const noexcept { return selected; }
    /** Selects or deselects it; selecting makes it the editor's anchor. */
    void setSelected (bool shouldBeSelected);
    /** The title label ("A1:"). */
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    /** The name label. */
    juce::Label& getNameLabel() noexcept { return cellNameLabel; }

    /** Fill, outline and selection. */
    void paint (juce::Graphics& g) override;
    /** Title and name side by side. */
    void resized() override;
    /** Forgets an earlier drag. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Starts a drag past 5 pixels. */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** Selects, extends, toggles or opens the context menu. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Selects on synth when the preference asks for it. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    SlotContents contents;
    juce::Label titleLabel { "CellTitle" };
    juce::Label cellNameLabel { "CellName" };
    bool selected = false;
    bool dragStarted = false;
};

/** The drop strip above a slot: a drop here inserts before the slot. */
class SetListComponent::SetListSpaceBeforeCell : public SetListCellBase
{
public:
    /** The strip above a slot index. */
    SetListSpaceBeforeCell (SetListComponent& editor, int index);
    /** The hover fill. */
    void paint (juce::Graphics& g) override;
};
} // namespace Corvane::Common
