#pragma once

#include "common/Librarian/LibrarianItemAction.h"

namespace Corvane::Common
{
/** Writes edited object information of the inspector's selection; undo writes the information
    from before the edit. Both re-select the written rows. */
class UpdateMetadataAction : public LibrarianItemAction
{
public:
    /** Infos per update request. */
    static constexpr std::int32_t updateGroupSize = 10;
    /** Above this many objects the instrument shows "Transferring data" while they are written. */
    static constexpr std::size_t quietWriteLimit = 20;

    /** An action named `name` that writes `newInfos` and restores `oldInfos`. */
    UpdateMetadataAction (ApplicationContext& context, const juce::String& name, LibrarianListComponent& owner,
                          std::vector<ObjectInfo> oldInfos, std::vector<ObjectInfo> newInfos);

    /** The information written by perform. */
    const std::vector<ObjectInfo>& getNewInfos() const noexcept { return newInfos; }
    /** The information written by undo. */
    const std::vector<ObjectInfo>& getOldInfos() const noexcept { return oldInfos; }

protected:
    /** Writes the new infos. */
    bool doPerform() override;
    /** Writes the old infos. */
    bool doUndo() override;

private:
    bool write (const std::vector<ObjectInfo>& infos, const char* failureMessage);

    std::vector<ObjectInfo> oldInfos;
    std::vector<ObjectInfo> newInfos;
};
} // namespace Corvane::Common
