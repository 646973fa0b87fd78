/*
 * Writes one of two stored lists of object information to the library, the new one for perform and
 * the old one for undo, both through write.
 */
#include "common/Librarian/UpdateMetadataAction.h"

#include "Library/SoundLibraryBatches.h"

#include <algorithm>

namespace Corvane::Common
{
UpdateMetadataAction::UpdateMetadataAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list,
                                            std::vector<ObjectInfo> before, std::vector<ObjectInfo> after)
    : LibrarianItemAction (owningContext, name, list), oldInfos (std::move (before)), newInfos (std::move (after))
{
    // 20 objects leave this false and 21 set it; undo works with the same flag.
    transfersData = newInfos.size() > quietWriteLimit;
}

bool UpdateMetadataAction::doPerform()
{
    return write (newInfos, "Failed to update metadata");
}

bool UpdateMetadataAction::doUndo()
{
    return write (oldInfos, "Failed to restore metadata");
}

bool UpdateMetadataAction::write (const std::vector<ObjectInfo>& infos, const char* failureMessage)
{
    auto library = getLibrary();
    RowIdSet written;

    // An empty list succeeds without needing a library.
    if (! infos.empty() && (library == nullptr || ! updateObjectInfos (*library, infos, written, updateGroupSize)))
    {
        alert ("Update Metadata Error", failureMessage);
        return false;
    }

    // Reached only after a successful write, so a failure leaves the selection alone.
    checkpoint();
    selectInOwner (written);
    return true;
}
} // namespace Corvane::Common
