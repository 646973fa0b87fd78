#include "Database/DatabaseSelectorParameterDescriptorBase.h"

#include "Library/SoundLibrary.h"

namespace Corvane
{
DatabaseSelectorParameterDescriptorBase::DatabaseSelectorParameterDescriptorBase (const char* name, std::int32_t type, bool allowsUndoFlag)
    : ServerParameterDescriptor (name), dataType (type), undoable (allowsUndoFlag)
{
    SoundLibrary::getInstance()->addListener (this);
}

DatabaseSelectorParameterDescriptorBase::~DatabaseSelectorParameterDescriptorBase()
{
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->removeListener (this);
}

void DatabaseSelectorParameterDescriptorBase::soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }
void DatabaseSelectorParameterDescriptorBase::soundsRemoved (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }
void DatabaseSelectorParameterDescriptorBase::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }

void DatabaseSelectorParameterDescriptorBase::announceChange()
{
    forEachListener ([] (ParameterDescriptor::Listener& listener, ParameterDescriptor& descriptor) { listener.parameterDescriptorChanged (descriptor); });
}
} // namespace Corvane
