#pragma once

#include "common/Application/UndoRedoThreadAction.h"

#include "Library/SoundLibraryBase.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Common
{
class LibrarianListComponent;

/** What the librarian's undoable item operations share: the list that started them, the sound
    library they work through and the steps they all take on their thread (alerts on the message
    thread, checkpoints before selecting, exports and imports in the library's request sizes). */
class LibrarianItemAction : public UndoRedoThreadAction
{
public:
    /** Ids as the library takes them. */
    using RowIdSet = SoundLibraryBase::RowIdSet;
    /** A record's object information. */
    using ObjectInfo = SoundLibraryBase::ObjectInfo;

    /** Images per import request. */
    static constexpr std::int32_t importGroupSize = 10;

    /** An action of `context` named `name` for the list `owner`. */
    LibrarianItemAction (ApplicationContext& context, const juce::String& name, LibrarianListComponent& owner);

    /** Shows a warning alert of `context` on the message thread; any thread. */
    static void alertAsync (ApplicationContext& context, const juce::String& title, const juce::String& message);

protected:
    /** The context's sound library, held by the caller while it works so that a connection
        ending meanwhile only makes its calls fail; null without one. */
    std::shared_ptr<SoundLibraryBase> getLibrary() const;
    /** Shows a warning alert on the message thread; any thread. Raised by the run itself, it
        waits for the run's end. */
    void alert (const juce::String& title, const juce::String& message)
    {
        if (isOwnThread())
            warnAfterRun (title, message);
        else
            alertAsync (context, title, message);
    }
    /** Waits up to 1000 ms for the instrument's notifications so far, when connected. */
    void checkpoint();
    /** Queues the open editor window of a set list for closing, when there is one. Any thread. */
    void closeSetListWindow (std::int64_t rowId);
    /** Selects these records in the owner's list, when it still exists. */
    void selectInOwner (const RowIdSet& ids);
    /** The row ids of UUIDs, in their order; false when the call failed. */
    bool rowIdsOf (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& ids);
    /** Exports each id's stored image, one id per request, keeping the rating; false on the first failure. */
    bool exportItems (const std::vector<std::int64_t>& ids, std::vector<std::string>& images);
    /** Imports images in groups with every import option off; the imported records' ids and UUIDs
        are appended. False on the first failure. */
    bool importItems (const std::vector<std::string>& images, RowIdSet& ids, std::vector<Uuid>* uuids = nullptr);

    /** The list that started the action; null once it went. */
    juce::Component::SafePointer<LibrarianListComponent> owner;
};
} // namespace Corvane::Common
