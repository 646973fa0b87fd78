#pragma once

#include "common/Librarian/LibrarianItemAction.h"

#include <functional>

namespace Corvane::Common
{
/** Deletes items by UUID, keeping their stored images (with their rating) so that undo brings
    them back; moves the instrument's active set list away from a deleted one and selects the
    row after the deleted ones. */
class DeleteAction : public LibrarianItemAction
{
public:
    /** Ids per delete request. */
    static constexpr std::size_t deleteGroupSize = 100;

    /** Deletes `uuids` of `owner`'s list and then selects `selectAfterId`. */
    DeleteAction (ApplicationContext& context, const juce::String& name, LibrarianListComponent& owner, std::vector<Uuid> uuids,
                  std::int64_t selectAfterId);

    /** Whether deleting these ids leaves at least one set list; otherwise, or when the set lists
        cannot be counted, an alert says so and false. Any thread. */
    static bool setListsRemainAfterDeleting (ApplicationContext& context, const std::vector<std::int64_t>& ids);
    /** The same check, telling refuse (title, message) why it refuses instead of an alert. */
    static bool setListsRemainAfterDeleting (ApplicationContext& context, const std::vector<std::int64_t>& ids,
                                             const std::function<void (const juce::String&, const juce::String&)>& refuse);

    /** The stored images of the deleted items. */
    const std::vector<std::string>& getSavedItems() const noexcept { return savedItems; }

protected:
    /** Backs the items up, deletes them, moves the active set list and selects the next row. */
    bool doPerform() override;
    /** Imports the backup again and selects the restored items. */
    bool doUndo() override;

private:
    std::vector<Uuid> uuids;
    std::vector<std::string> savedItems;
    std::int64_t selectAfterId = 0;
};
} // namespace Corvane::Common
