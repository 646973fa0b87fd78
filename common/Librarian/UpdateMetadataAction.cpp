#include "common/Librarian/UpdateMetadataAction.h"

#include <algorithm>

namespace Corvane::Common
{
UpdateMetadataAction::UpdateMetadataAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list,
                                            std::vector<ObjectInfo> before, std::vector<ObjectInfo> after)
    : LibrarianItemAction (owningContext, name, list), oldInfos (std::move (before)), newInfos (std::move (after))
{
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

    for (std::size_t start = 0; start < infos.size(); start += updateGroupSize)
    {
        const auto end = std::min (infos.size(), start + updateGroupSize);
        RowIdSet updated;

        if (library == nullptr
            || ! library->updateObjectInfo (std::vector<ObjectInfo> (infos.begin() + (std::ptrdiff_t) start, infos.begin() + (std::ptrdiff_t) end),
                                            updated))
        {
            alert ("Update Metadata Error", failureMessage);
            return false;
        }

        for (std::size_t r = 0; r < updated.getNumRanges(); ++r)
            written.addRange (updated.getRangeStart (r), updated.getRangeEnd (r));
    }

    checkpoint();
    selectInOwner (written);
    return true;
}
} // namespace Corvane::Common
