#pragma once

#include "common/Widgets/DatabaseFavoriteButton.h"

#include "Library/SoundLibraryBase.h"

#include <memory>
#include <mutex>

namespace Corvane::Common
{
class ApplicationContext;

/** The favourite toggle of one selected stored object: shows and writes the rating of its
    database record (5 is a favourite, 0 is not) and follows changes of that record. */
class DatabaseSingleObjectFavoriteButton : public DatabaseFavoriteButton,
                                           public SoundLibraryBase::Listener,
                                           private juce::AsyncUpdater
{
public:
    /** Listens to the context's sound library, when it has one. */
    explicit DatabaseSingleObjectFavoriteButton (ApplicationContext& context);
    /** Leaves the library and drops a pending update. */
    ~DatabaseSingleObjectFavoriteButton() override;

    /** Writes rating 5 (state on) or 0 into the selected object's record. */
    void favoriteStateChanged (int newState) override;
    /** Follows this object; the state is the given mark or, without one, read from its record. */
    void setFavoriteObject (DatabaseSelectableObject* selectable, std::optional<bool> favorite = std::nullopt) override;
    /** Reads the selected object's record; the state follows its rating when the read succeeds. */
    void refresh();

    /** Keeps the changed ranges for the message thread (this may run on the client's thread). */
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** The library is gone. */
    void soundLibraryDeleted (SoundLibraryBase& library) override;

private:
    void handleAsyncUpdate() override;
    bool readSelectedRecord (std::int64_t& rowId, SoundLibraryBase::Record& record);
    std::shared_ptr<SoundLibraryBase> getLibrary();

    ApplicationContext& context;
    DatabaseSelectableObject* selectable = nullptr;
    std::mutex mutex;
    /** Held while listened to, so that it outlives a connection ending before this button goes. */
    std::shared_ptr<SoundLibraryBase> library;
    SoundLibraryBase::RowIdSet changedRows;
};
} // namespace Corvane::Common
