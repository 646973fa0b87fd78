#pragma once

#include "common/Librarian/LibrarianItemAction.h"

namespace Corvane::Common
{
/** Copies items under new names and without write protection, and selects the copies; undo
    keeps the copies' images (with their rating) so that redo brings back the same copies. */
class DuplicateAction : public LibrarianItemAction
{
public:
    /** Source ids per duplicate request. */
    static constexpr std::int32_t duplicateGroupSize = 10;

    /** Duplicates `sourceUuids` of `owner`'s list. */
    DuplicateAction (ApplicationContext& context, const juce::String& name, LibrarianListComponent& owner, std::vector<Uuid> sourceUuids);

    /** The UUIDs of the copies made by the first perform. */
    const std::vector<Uuid>& getResultUuids() const noexcept { return resultUuids; }

protected:
    /** The first time copies the sources; later, imports the copies kept by undo. */
    bool doPerform() override;
    /** Keeps the copies' images, then deletes them. */
    bool doUndo() override;

private:
    bool duplicateSources (RowIdSet& copies);
    bool restoreCopies (RowIdSet& copies);

    std::vector<Uuid> sourceUuids;
    std::vector<Uuid> resultUuids;
    std::vector<std::string> savedItems;
    bool firstRun = true;
};
} // namespace Corvane::Common
