#include "common/SetList/SetListComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianBusyBracket.h"
#include "common/Librarian/ScopedDeviceBusy.h"
#include "common/SetList/ModifySetListActionChangeNameAction.h"
#include "common/SetList/ModifySetListContentsAction.h"
#include "common/SetList/SetListWindow.h"
#include "common/SetList/SetListWindowManager.h"
#include "common/Widgets/InstrumentCharacterSet.h"

#include "API/Client/Client.h"
#include "Database/SoundList.pb.h"
#include "Object/ObjectDirectory.h"
#include "Parameter/Value.h"
#include "Storage/MessageFile.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>

namespace Corvane::Common
{
namespace
{
constexpr const char* soundListTypeName = "SoundList";
constexpr int writeDelayMs = 100;

std::int64_t nextEditorId()
{
    static std::atomic<std::int64_t> counter { 0 };
    return ++counter;
}

std::shared_ptr<SoundLibraryBase> libraryOf (const ApplicationContext& context)
{
    auto* directory = context.getObjectDirectory();
    return directory != nullptr ? directory->shareSoundLibrary() : nullptr;
}

juce::String productPath (const ApplicationContext& context, const char* suffix)
{
    return "|" + context.getProductName() + suffix;
}

ObjectReference<Object> findObject (const ApplicationContext& context, const juce::String& path)
{
    auto* directory = context.getObjectDirectory();
    return directory != nullptr ? directory->findObjectByPath (path.toStdString()) : ObjectReference<Object>();
}

/** The row ids of the UUIDs (0 for one not stored); false when the lookup fails. */
bool rowIdsOf (SoundLibraryBase& library, const SetListSlots& slots, std::vector<std::int64_t>& rowIds)
{
    std::vector<Uuid> uuids;
    uuids.reserve (slots.size());
    for (auto& slot : slots)
        uuids.push_back (slot.uuid);
    return library.getRowIdsForUuids (uuids, rowIds) && rowIds.size() == slots.size();
}

/** The names of the stored rows among the ids, by row id; empty when the read fails. */
std::map<std::int64_t, juce::String> namesOfRows (SoundLibraryBase& library, const std::vector<std::int64_t>& rowIds)
{
    std::vector<std::int64_t> wanted;
    for (auto id : rowIds)
        if (id != 0)
            wanted.push_back (id);
    std::sort (wanted.begin(), wanted.end());
    wanted.erase (std::unique (wanted.begin(), wanted.end()), wanted.end());

    std::map<std::int64_t, juce::String> names;
    google::protobuf::RepeatedPtrField<SoundLibraryBase::Record> records;
    if (wanted.empty() || ! library.readMultipleRecords (wanted, records))
        return names;
    for (auto& record : records)
        names[record.id()] = juce::String::fromUTF8 (record.info().name().c_str());
    return names;
}

juce::String withPlural (const juce::String& name, int count)
{
    return count > 1 ? name + "s" : name;
}
} // namespace

//==============================================================================
SetListComponent::SetListComponent (ApplicationContext& applicationContext, SetListWindow& owningWindow, std::int64_t rowId,
                                    const juce::String& selectOnSynthCommandName)
    : context (applicationContext),
      window (owningWindow),
      setListRowId (rowId),
      selectOnSynthName (selectOnSynthCommandName),
      editorId (nextEditorId()),
      writeTimer ([this] { writeSetList(); })
{
    for (int i = 0; i < numSetListSlots; ++i)
    {
        spaceBeforeCells[(size_t) i] = std::make_unique<SetListSpaceBeforeCell> (*this, i);
        addAndMakeVisible (*spaceBeforeCells[(size_t) i]);
        cells[(size_t) i] = std::make_unique<SetListCell> (*this, i);
        addAndMakeVisible (*cells[(size_t) i]);
    }

    nameLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (nameLabel);
    nameEditor.setMultiLine (false);
    nameEditor.setInputRestrictions (maximumNameLength, instrumentCharacterSet);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    if (auto* commands = context.getCommandManager())
        commands->registerAllCommandsForTarget (this);

    loadSetList();

    if ((library = libraryOf (context)) != nullptr)
    {
        library->addListener (this);
        followingLibrary = true;
    }
}

SetListComponent::~SetListComponent()
{
    writeTimer.cancel();
    std::shared_ptr<SoundLibraryBase> followed;
    {
        const std::lock_guard lock (refreshLock);
        followed = followingLibrary ? library : nullptr;
        followingLibrary = false;
    }
    if (followed != nullptr)
        followed->removeListener (this);
    // A notification already running holds the lock: wait for it before the members go.
    const std::lock_guard lock (refreshLock);
    cancelPendingUpdate();
}

//==============================================================================
void SetListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff262626));
}

void SetListComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto top = std::min (h, 8);
    const auto labelW = std::min (w, 75);
    const auto headerH = std::min (h - top, 30);
    nameLabel.setBounds (0, top, labelW, headerH);
    const auto indent = std::min (w - labelW, 3);
    nameEditor.setBounds (labelW + 8 + indent, top + (headerH - 22) / 2, w - labelW - indent - 16, 22);

    const auto rest = h - top - headerH;
    const auto gap = std::min (rest, 8);
    const auto gridTop = top + headerH + gap;
    const auto gridBottom = gridTop + rest - gap;
    const auto slotH = (rest - 144) / 16;

    int x = 0;
    for (int column = 0; column < 4; ++column)
    {
        x += std::min (std::max (0, w - x), 8);
        const auto columnW = std::min (std::max (60, (w - 40) / 4), std::max (0, w - x));
        int y = gridTop;
        for (int row = 0; row < 16; ++row)
        {
            const auto index = column * 16 + row;
            const auto spaceH = std::min (8, std::max (0, gridBottom - y));
            spaceBeforeCells[(size_t) index]->setBounds (x, y, columnW, spaceH);
            y += spaceH;
            const auto cellH = std::min (std::max (0, slotH), std::max (0, gridBottom - y));
            cells[(size_t) index]->setBounds (x, y, columnW, cellH);
            y += cellH;
        }
        x += columnW;
    }
}

//==============================================================================
juce::ApplicationCommandTarget* SetListComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void SetListComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const juce::CommandID id : std::initializer_list<juce::CommandID> { importSetListCommand, exportSetListCommand, closeWindowCommand, insertBeforeCommand, cutAndShiftCommand,
                         selectOnSynthCommand, juce::StandardApplicationCommandIDs::del, juce::StandardApplicationCommandIDs::cut,
                         juce::StandardApplicationCommandIDs::copy, juce::StandardApplicationCommandIDs::paste,
                         juce::StandardApplicationCommandIDs::selectAll, juce::StandardApplicationCommandIDs::deselectAll })
        commands.add (id);
}

void SetListComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    using juce::ModifierKeys;
    const auto ready = isAvailable() && isIdle();
    const auto n = getNumSelected();
    const auto ctrl = ModifierKeys::commandModifier;

    switch (commandID)
    {
        case importSetListCommand:
            result.setInfo ("Import Set List...", "Import Set List", "General", 0);
            result.addDefaultKeypress ('i', ctrl);
            result.setActive (ready);
            break;
        case exportSetListCommand:
            result.setInfo ("Export Set List...", "Export Set List", "General", 0);
            result.addDefaultKeypress ('i', ctrl | ModifierKeys::shiftModifier);
            result.setActive (ready && n > 0);
            break;
        case closeWindowCommand:
            result.setInfo ("Close Current Set List Window", "Close the current Set List window", "Windows", 0);
            result.addDefaultKeypress ('w', ctrl);
            break;
        case insertBeforeCommand:
            result.setInfo ("Insert Before", "Insert before selected slot", "Editing", 0);
            result.setActive (ready && n > 0);
            break;
        case cutAndShiftCommand:
            result.setInfo ("Cut and Shift Slots", "Cut selected slots and shift the remaining slots into the empty space", "Editing", 0);
            result.addDefaultKeypress ('x', ctrl | ModifierKeys::altModifier);
            result.setActive (ready && n > 0);
            break;
        case selectOnSynthCommand:
            result.setInfo (selectOnSynthName, "Select set list on synth", "General", 0);
            result.setActive (ready && n == 1);
            break;
        case juce::StandardApplicationCommandIDs::del:
            result.setInfo ("Delete", "Delete selected slots", "Editing", 0);
            result.setActive (ready && n > 0);
            break;
        case juce::StandardApplicationCommandIDs::cut:
            result.setInfo ("Cut", "Cut selected slots", "Editing", 0);
            result.addDefaultKeypress ('x', ctrl);
            result.setActive (ready && n > 0);
            break;
        case juce::StandardApplicationCommandIDs::copy:
            result.setInfo ("Copy", "Copy selected slots", "Editing", 0);
            result.addDefaultKeypress ('c', ctrl);
            result.setActive (ready && n > 0);
            break;
        case juce::StandardApplicationCommandIDs::paste:
            result.setInfo ("Paste", "Paste selected slots", "Editing", 0);
            result.addDefaultKeypress ('v', ctrl);
            result.setActive (ready && n > 0 && ! getManager().isClipboardEmpty());
            break;
        case juce::StandardApplicationCommandIDs::selectAll:
            result.setInfo ("Select All", "Select all slots", "Editing", 0);
            result.addDefaultKeypress ('a', ctrl);
            result.setActive (ready);
            break;
        case juce::StandardApplicationCommandIDs::deselectAll:
            result.setInfo ("Deselect All", "Deselect all slots", "Editing", 0);
            result.setActive (ready && n > 0);
            break;
        default:
            break;
    }
}

bool SetListComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case insertBeforeCommand: pasteOrInsert (true); break;
        case cutAndShiftCommand: cutAndShift(); break;
        case selectOnSynthCommand: selectOnSynth(); break;
        case closeWindowCommand: getManager().closeWindow (&window); break;
        case juce::StandardApplicationCommandIDs::del: cutOrDelete (false); break;
        case juce::StandardApplicationCommandIDs::cut: cutOrDelete (true); break;
        case juce::StandardApplicationCommandIDs::copy: copySelection(); break;
        case juce::StandardApplicationCommandIDs::paste: pasteOrInsert (false); break;
        case juce::StandardApplicationCommandIDs::selectAll: setAllSelected (true); break;
        case juce::StandardApplicationCommandIDs::deselectAll: setAllSelected (false); break;
        default: break;
    }
    return true;
}

//==============================================================================
bool SetListComponent::parseSetListContent (const std::string& buffer, ZubiProtocolMessage::ObjectInfo& info,
                                            std::array<Uuid, numSetListSlots>& uuids)
{
    ZubiProtocolMessage::SoundList message;
    if (! readMessageFromBuffer (buffer, message, soundListTypeName, 0, &info) || message.item_size() != numSetListSlots)
        return false;
    for (int i = 0; i < numSetListSlots; ++i)
    {
        const auto& bytes = message.item (i).uuid();
        uuids[(size_t) i] = Uuid::fromBytes (bytes.data(), bytes.size());
    }
    return true;
}

bool SetListComponent::readSetListContent (ApplicationContext& context, std::int64_t rowId, ZubiProtocolMessage::ObjectInfo& info,
                                           SetListSlots& slots)
{
    auto library = libraryOf (context);
    std::string buffer;
    if (library == nullptr || ! library->exportToBuffer (rowId, buffer, false))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Read Error", "Unable to read Set List");
        return false;
    }

    std::array<Uuid, numSetListSlots> uuids;
    if (! parseSetListContent (buffer, info, uuids))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Read Error", "Unrecognized Set List data");
        return false;
    }

    for (int i = 0; i < numSetListSlots; ++i)
        slots[(size_t) i] = { initPerformanceName, uuids[(size_t) i] };

    std::vector<std::int64_t> rowIds;
    if (rowIdsOf (*library, slots, rowIds))
    {
        const auto names = namesOfRows (*library, rowIds);
        for (int i = 0; i < numSetListSlots; ++i)
            if (const auto found = names.find (rowIds[(size_t) i]); found != names.end())
                slots[(size_t) i].name = found->second;
    }
    return true;
}

bool SetListComponent::loadSetList()
{
    ZubiProtocolMessage::ObjectInfo info;
    SetListSlots slots;
    if (! readSetListContent (context, setListRowId, info, slots))
        return false;

    for (int i = 0; i < numSetListSlots; ++i)
        setSlotContents (i, slots[(size_t) i]);
    setListUuid = Uuid::fromBytes (info.uuid().data(), info.uuid().size());
    setSetListName (juce::String::fromUTF8 (info.name().c_str()));

    {
        const auto selector = findObject (context, productPath (context, "|Set List Select"));
        const auto value = selector != nullptr ? selector->getValue() : Value();
        isActive = value.getType() == Value::Type::Int64 && value.toInt64() == setListRowId;
        if (! isActive)
            liveItems = nullptr;
    }
    updateTitle();
    return true;
}

bool SetListComponent::writeSetList()
{
    const ScopedDeviceBusy busy (context.getClient(), true, ScopedDeviceBusy::transferringDataText, true);

    auto* directory = context.getObjectDirectory();
    auto soundLibrary = libraryOf (context);
    SoundLibraryBase::Record record;
    if (soundLibrary == nullptr || ! soundLibrary->readRecord (setListRowId, record))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Write Error", "Unable to retrieve Set List info");
        return false;
    }

    auto info = record.info();
    info.set_name (nameEditor.getText().toStdString());
    info.set_product (directory->getProductNameCode());
    const auto now = (std::uint64_t) std::time (nullptr);
    if (info.created_unix_time() == 0)
        info.set_created_unix_time (now);
    info.set_last_modified_unix_time (now);
    info.set_last_accessed_unix_time (now);

    const auto slots = getAllSlotContents();
    ZubiProtocolMessage::SoundList message;
    for (auto& slot : slots)
    {
        const auto& bytes = slot.uuid.getBytes();
        message.add_item()->set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    }

    std::string buffer;
    if (! writeMessageToBuffer (buffer, message, soundListTypeName, 0, &info))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Write Error", "Unable to prepare Set List");
        return false;
    }

    SoundLibraryBase::ImportOptions options;
    SoundLibraryBase::ImportResult result;
    if (! soundLibrary->importFromBuffer (std::vector<std::string> { buffer }, options, result))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Write Error", "Unable to write Set List");
        return false;
    }

    if (! isActive)
        return true;

    const auto slotObject = findObject (context, productPath (context, "|Set List Slot"));
    const std::int32_t currentSlot = slotObject != nullptr ? slotObject->getValue().getInt() : -1;
    if (const auto liveName = findObject (context, productPath (context, "|Set List|Name")))
        liveName->setValue (Value::makeText (nameEditor.getText().toStdString()), ChangeType::direct);

    if (liveItems == nullptr)
        liveItems = findObject (context, productPath (context, "|Set List|Items"));
    const auto& items = liveItems;
    std::vector<std::int64_t> rowIds;
    if (items == nullptr || ! rowIdsOf (*soundLibrary, slots, rowIds))
        return true;
    for (int k = 0; k < numSetListSlots && k < items->getNumChildren(); ++k)
    {
        const auto rowId = rowIds[(size_t) k];
        auto* item = items->getChild (k);
        // An item that already holds its row costs the instrument an edit for nothing.
        if (rowId == 0 || item == nullptr || item->getValue().toInt64() == rowId)
            continue;
        if (k == currentSlot && slotObject != nullptr)
            slotObject->setValue (Value::makeInt (-1), ChangeType::direct);
        item->setValue (Value::makeInt64 (rowId), ChangeType::direct);
    }
    return true;
}

void SetListComponent::flushPendingWrite()
{
    if (! writeTimer.isPending())
        return;
    writeTimer.cancel();
    if (isAvailable())
        writeSetList();
}

void SetListComponent::selectOnSynth()
{
    const ScopedDeviceBusy busy (context.getClient(), true, {}, false);
    const auto j = getFirstSelectedIndex();
    auto soundLibrary = libraryOf (context);

    if (! isActive && j >= 0 && soundLibrary != nullptr)
    {
        if (const auto selector = findObject (context, "|Current Performance|Select"))
        {
            std::int64_t rowId = 0;
            auto found = soundLibrary->getRowIdForUuid (getSlotContents (j).uuid, rowId);
            if (found && rowId == 0)
                found = soundLibrary->getRowIdForUuid (context.getDefaultPerformanceUuid(), rowId);
            if (found && rowId != 0)
                selector->setValue (Value::makeInt64 (rowId), ChangeType::direct);
        }
    }

    if (const auto slotObject = findObject (context, productPath (context, "|Set List Slot")))
        slotObject->setValue (Value::makeInt (isActive ? j : -1), ChangeType::direct);
}

//==============================================================================
void SetListComponent::setSetListName (const juce::String& name)
{
    nameEditor.setText (name, false);
    currentName = name;
}

void SetListComponent::updateTitle()
{
    window.setName ("Set List: " + nameEditor.getText() + (isActive ? " (Active)" : ""));
}

void SetListComponent::setSlotContents (int index, const SlotContents& contents)
{
    cells[(size_t) index]->setContents (contents);
    const std::lock_guard lock (refreshLock);
    lockedSlotUuids[(size_t) index] = contents.uuid;
}

void SetListComponent::queueNameForSlotsHolding (const Uuid& uuid, const juce::String& name)
{
    bool queued = false;
    {
        const std::lock_guard lock (refreshLock);
        for (int i = 0; i < numSetListSlots; ++i)
            if (lockedSlotUuids[(size_t) i] == uuid)
            {
                pendingSlotNames.push_back ({ name, uuid, i });
                queued = true;
            }
    }
    if (queued)
        triggerAsyncUpdate();
}

const SlotContents& SetListComponent::getSlotContents (int index) const
{
    return cells[(size_t) index]->getContents();
}

SetListSlots SetListComponent::getAllSlotContents() const
{
    SetListSlots slots;
    for (int i = 0; i < numSetListSlots; ++i)
        slots[(size_t) i] = getSlotContents (i);
    return slots;
}

void SetListComponent::setSlotSelected (int index, bool selected)
{
    cells[(size_t) index]->setSelected (selected);
}

bool SetListComponent::isSlotSelected (int index) const
{
    return cells[(size_t) index]->isSelected();
}

void SetListComponent::setAllSelected (bool selected)
{
    for (int i = 0; i < numSetListSlots; ++i)
        setSlotSelected (i, selected);
}

int SetListComponent::getNumSelected() const
{
    return (int) std::count_if (cells.begin(), cells.end(), [] (auto& cell) { return cell->isSelected(); });
}

int SetListComponent::getFirstSelectedIndex() const
{
    for (int i = 0; i < numSetListSlots; ++i)
        if (isSlotSelected (i))
            return i;
    return -1;
}

void SetListComponent::startWriteTimer()
{
    writeTimer.restart (writeDelayMs);
}

void SetListComponent::setActive (bool active)
{
    isActive = active;
    if (! isActive)
        liveItems = nullptr;
    updateTitle();
}

SetListWindowManager& SetListComponent::getManager() const
{
    return window.getManager();
}

SetListComponent::SetListCell& SetListComponent::getCell (int index) const
{
    return *cells[(size_t) index];
}

SetListComponent::SetListSpaceBeforeCell& SetListComponent::getSpaceBeforeCell (int index) const
{
    return *spaceBeforeCells[(size_t) index];
}

SlotContents SetListComponent::getInitContents() const
{
    return { initPerformanceName, context.getDefaultPerformanceUuid() };
}

//==============================================================================
SetListSlots SetListComponent::computeDrop (const SetListSlots& current, const std::vector<SlotContents>& items,
                                            const std::vector<int>& movedIndexes, int target, bool insertBefore,
                                            const SlotContents& initContents)
{
    auto slots = current;
    for (auto index : movedIndexes)
        slots[(size_t) index] = initContents;

    const auto n = (int) items.size();
    if (insertBefore)
    {
        // The moved slots leave first; the target is deliberately not adjusted for them.
        for (int i = numSetListSlots - 1; i >= 0; --i)
            if (i < numSetListSlots - 1 && std::find (movedIndexes.begin(), movedIndexes.end(), i) != movedIndexes.end())
                std::move (slots.begin() + i + 1, slots.end(), slots.begin() + i);

        if (target + n <= numSetListSlots - 1)
            std::move_backward (slots.begin() + target, slots.end() - n, slots.end());
    }

    for (int k = 0; k < n && target + k < numSetListSlots; ++k)
        slots[(size_t) (target + k)] = items[(size_t) k];
    return slots;
}

void SetListComponent::dropItems (const juce::var& description, int target, bool insertBefore, bool altHeld)
{
    const auto* list = description.getArray();
    if (list == nullptr || list->isEmpty())
        return;

    const auto current = getAllSlotContents();
    setAllSelected (false);

    std::vector<SlotContents> items;
    std::vector<int> moved;
    bool isMove = false;
    const auto kind = (int) list->getReference (0);

    if (kind == databaseRowDragKind)
    {
        auto soundLibrary = libraryOf (context);
        std::vector<std::int64_t> rowIds;
        for (int i = 1; i < list->size(); ++i)
            rowIds.push_back ((juce::int64) list->getReference (i));
        google::protobuf::RepeatedPtrField<SoundLibraryBase::Record> records;
        if (soundLibrary == nullptr || rowIds.empty() || ! soundLibrary->readMultipleRecords (rowIds, records))
            return;
        std::map<std::int64_t, const SoundLibraryBase::Record*> byId;
        for (auto& record : records)
            byId[record.id()] = &record;
        for (auto id : rowIds)
        {
            const auto found = byId.find (id);
            if (found == byId.end())
                return;
            const auto& info = found->second->info();
            items.push_back ({ juce::String::fromUTF8 (info.name().c_str()), Uuid::fromBytes (info.uuid().data(), info.uuid().size()) });
        }
    }
    else if (kind == slotDragKind && list->size() >= 2)
    {
        auto* source = getManager().findEditorById ((juce::int64) list->getReference (1));
        if (source == nullptr)
            return;
        isMove = source == this && ! altHeld;
        for (int i = 2; i < list->size(); ++i)
        {
            const auto index = (int) list->getReference (i);
            if (! juce::isPositiveAndBelow (index, numSetListSlots))
                return;
            items.push_back (source->getSlotContents (index));
            if (isMove)
                moved.push_back (index);
        }
    }
    else
        return;

    const auto slots = computeDrop (current, items, moved, target, insertBefore, getInitContents());
    if (slots == current)
        return;

    const auto n = (int) items.size();
    const juce::String name = insertBefore ? (isMove ? "Move and Insert Before Slot" : "Insert Before Slot") : (isMove ? "Move Slot" : "Copy Slot");
    performContentsAction (slots, target, n, withPlural (name, n));
}

void SetListComponent::performContentsAction (const SetListSlots& newSlots, int firstIndex, int count, const juce::String& name)
{
    auto* undoManager = context.getLibrarianUndoManager();
    if (undoManager == nullptr)
        return;
    undoManager->beginNewTransaction();
    if (undoManager->perform (new ModifySetListContentsAction (*this, newSlots, firstIndex, count)))
        undoManager->setCurrentTransactionName (name);
}

void SetListComponent::copySelection()
{
    const LibrarianBusyBracket busy (context);
    std::vector<SlotContents> copied;
    for (int i = 0; i < numSetListSlots; ++i)
        if (isSlotSelected (i))
            copied.push_back (getSlotContents (i));
    getManager().setClipboard (std::move (copied));
}

void SetListComponent::cutOrDelete (bool cut)
{
    const LibrarianBusyBracket busy (context);
    auto slots = getAllSlotContents();
    std::vector<SlotContents> removed;
    const auto n = getNumSelected();
    for (int i = 0; i < numSetListSlots; ++i)
        if (isSlotSelected (i))
        {
            removed.push_back (slots[(size_t) i]);
            slots[(size_t) i] = getInitContents();
        }
    if (cut)
        getManager().setClipboard (removed);
    if (n > 0)
        performContentsAction (slots, 0, 0, withPlural (cut ? "Cut Slot" : "Delete Slot", n));
}

void SetListComponent::cutAndShift()
{
    const LibrarianBusyBracket busy (context);
    auto slots = getAllSlotContents();
    std::vector<SlotContents> removed;
    for (int i = 0; i < numSetListSlots; ++i)
        if (isSlotSelected (i))
            removed.push_back (slots[(size_t) i]);
    getManager().setClipboard (removed);

    for (int i = numSetListSlots - 1; i >= 0; --i)
        if (isSlotSelected (i))
        {
            std::move (slots.begin() + i + 1, slots.end(), slots.begin() + i);
            slots.back() = getInitContents();
        }
    const auto n = (int) removed.size();
    if (n > 0)
        performContentsAction (slots, 0, 0, withPlural ("Cut and Shift Slot", n));
}

void SetListComponent::pasteOrInsert (bool insert)
{
    const LibrarianBusyBracket busy (context);
    const auto clipboard = getManager().getClipboard();
    const auto m = (int) clipboard.size();
    const auto j = getFirstSelectedIndex();
    if (m == 0 || j < 0)
        return;

    const auto current = getAllSlotContents();
    auto slots = current;
    if (insert && j + m < numSetListSlots)
        std::move_backward (slots.begin() + j, slots.end() - m, slots.end());
    for (int k = 0; k < m && j + k < numSetListSlots; ++k)
        slots[(size_t) (j + k)] = clipboard[(size_t) k];

    if (slots != current)
        performContentsAction (slots, j, m, withPlural (insert ? "Insert Slot" : "Paste Slot", m));
}

//==============================================================================
void SetListComponent::startSlotDrag (const juce::MouseEvent& event)
{
    juce::Array<juce::var> description { slotDragKind, (juce::int64) editorId };
    juce::Rectangle<int> area;
    for (int i = 0; i < numSetListSlots; ++i)
        if (isSlotSelected (i))
        {
            description.add (i);
            area = area.isEmpty() ? cells[(size_t) i]->getBounds() : area.getUnion (cells[(size_t) i]->getBounds());
        }
    if (area.isEmpty())
        return;

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (image);
        for (int i = 0; i < numSetListSlots; ++i)
            if (isSlotSelected (i))
            {
                auto& cell = *cells[(size_t) i];
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (cell.getPosition() - area.getPosition());
                g.beginTransparencyLayer (0.4f);
                cell.paintEntireComponent (g, false);
                g.endTransparencyLayer();
            }
    }

    const auto mouse = event.getEventRelativeTo (this).getPosition();
    const auto offset = area.getPosition() - mouse;
    startDragging (juce::var (description), event.eventComponent, juce::ScaledImage (image), true, &offset, &event.source);
}

void SetListComponent::slotClicked (int index, const juce::ModifierKeys& modifiers)
{
    if (modifiers.isShiftDown() && anchorIndex != -1)
    {
        const auto step = index >= anchorIndex ? 1 : -1;
        for (int i = anchorIndex;; i += step)
        {
            setSlotSelected (i, true);
            if (i == index)
                break;
        }
        anchorIndex = index;
        return;
    }
    if (modifiers.isCommandDown() || modifiers.isShiftDown())
    {
        setSlotSelected (index, modifiers.isCommandDown() ? ! isSlotSelected (index) : true);
        return;
    }

    setAllSelected (false);
    setSlotSelected (index, true);
    const auto* settings = context.getSettings();
    if (settings != nullptr && settings->getValue ("PerformanceSelection") == "Select in list also selects on synth")
        selectOnSynth();
}

void SetListComponent::showContextMenu()
{
    auto* commands = context.getCommandManager();
    if (commands == nullptr)
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    for (const auto id : { (int) juce::StandardApplicationCommandIDs::del, (int) juce::StandardApplicationCommandIDs::cut, (int) cutAndShiftCommand,
                           (int) juce::StandardApplicationCommandIDs::copy, (int) juce::StandardApplicationCommandIDs::paste, (int) insertBeforeCommand })
        menu.addCommandItem (commands, id);
    menu.addSeparator();
    menu.addCommandItem (commands, selectOnSynthCommand);
    menu.showMenuAsync (juce::PopupMenu::Options());
}

//==============================================================================
void SetListComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    nameEditor.giveAwayKeyboardFocus();
    const auto newName = nameEditor.getText();
    if (newName == currentName)
        return;
    auto* undoManager = context.getLibrarianUndoManager();
    if (undoManager == nullptr)
        return;
    undoManager->beginNewTransaction();
    if (undoManager->perform (new ModifySetListActionChangeNameAction (*this, newName, currentName)))
        undoManager->setCurrentTransactionName ("Change Set List Name");
}

void SetListComponent::soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rowIds)
{
    {
        const std::lock_guard lock (refreshLock);
        if (! followingLibrary)
            return;
        for (std::size_t r = 0; r < rowIds.getNumRanges(); ++r)
            pendingChangedRows.addRange (rowIds.getRangeStart (r), rowIds.getRangeEnd (r));
    }
    triggerAsyncUpdate();
}

void SetListComponent::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rowIds)
{
    {
        const std::lock_guard lock (refreshLock);
        if (! followingLibrary)
            return;
        if (rowIds.contains (setListRowId))
            reloadPending = true;
        else
            for (std::size_t r = 0; r < rowIds.getNumRanges(); ++r)
                pendingChangedRows.addRange (rowIds.getRangeStart (r), rowIds.getRangeEnd (r));
    }
    triggerAsyncUpdate();
}

void SetListComponent::soundLibraryDeleted (SoundLibraryBase&)
{
    const std::lock_guard lock (refreshLock);
    followingLibrary = false;
    library = nullptr;
}

void SetListComponent::handleAsyncUpdate()
{
    SoundLibraryBase::RowIdSet rows;
    std::vector<PendingSlotName> names;
    bool reload = false;
    {
        const std::lock_guard lock (refreshLock);
        std::swap (rows, pendingChangedRows);
        std::swap (names, pendingSlotNames);
        reload = reloadPending;
        reloadPending = false;
    }
    if (reload)
    {
        loadSetList();
        return;
    }
    for (const auto& pending : names)
        // A slot given other contents since keeps them.
        if (getSlotContents (pending.index).uuid == pending.uuid)
            setSlotContents (pending.index, { pending.name, pending.uuid });
    if (! rows.isEmpty())
        refreshChangedSlots (rows);
}

void SetListComponent::refreshChangedSlots (const SoundLibraryBase::RowIdSet& rows)
{
    auto soundLibrary = libraryOf (context);
    const auto slots = getAllSlotContents();
    std::vector<std::int64_t> rowIds;
    if (soundLibrary == nullptr || ! rowIdsOf (*soundLibrary, slots, rowIds))
        return;
    for (auto& id : rowIds)
        if (! rows.contains (id))
            id = 0;
    const auto names = namesOfRows (*soundLibrary, rowIds);
    // Read now, on the message thread, with the slots as they are: a slot replaced meanwhile keeps its new performance.
    for (int i = 0; i < numSetListSlots; ++i)
        if (const auto found = names.find (rowIds[(size_t) i]); found != names.end())
            setSlotContents (i, { found->second, slots[(size_t) i].uuid });
}

bool SetListComponent::isAvailable() const
{
    return context.hasClient() && context.isConnected();
}

bool SetListComponent::isIdle() const
{
    return ! context.isBusy();
}

void SetListComponent::commandStatesChanged()
{
    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();
}
} // namespace Corvane::Common
