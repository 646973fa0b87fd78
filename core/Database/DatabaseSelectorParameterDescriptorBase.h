#pragma once

#include "Library/SoundLibraryBase.h"
#include "Parameter/ServerParameterDescriptor.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** Base of the descriptors whose values name one sound of the sound database, by row id or by
    UUID: it keeps the data type it selects and whether changes are undoable, and as a listener of
    the sound library it tells its own listeners that its texts changed whenever sounds are added,
    removed or changed. It joins the library's listener list when built and leaves it when
    destroyed. */
class DatabaseSelectorParameterDescriptorBase : public ServerParameterDescriptor, public SoundLibraryBase::Listener
{
public:
    /** A selector of sounds of this data type; the name text must outlive it. */
    DatabaseSelectorParameterDescriptorBase (const char* name, std::int32_t dataType, bool allowsUndo);
    /** Leaves the library's listener list. */
    ~DatabaseSelectorParameterDescriptorBase() override;

    /** The flag given at construction. */
    bool allowsUndo() const override { return undoable; }
    /** The data type given at construction. */
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override { return { dataType }; }

    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsAdded (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsRemoved (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;

private:
    const std::int32_t dataType;
    const bool undoable;

    void announceChange();
};
} // namespace Corvane
