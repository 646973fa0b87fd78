#pragma once

#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Thread/DeletedAtShutdown.h"

namespace Corvane
{
/** "Sound List Item": the shared descriptor of the items of sound lists. Its values are the
    row ids of programs and performances, with the texts and stored form of every row-id
    selector; changes are undoable. */
class SoundListItemParameterDescriptor : public DatabaseSelectorParameterDescriptor, public DeletedAtShutdown
{
public:
    /** The shared instance, made on the first call (the system root makes it at start). */
    static SoundListItemParameterDescriptor* getInstance();

    /** Forgets the shared instance when it is this one. */
    ~SoundListItemParameterDescriptor() override;

    /** Programs (4) and performances (5). */
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override;

private:
    SoundListItemParameterDescriptor();
};
} // namespace Corvane
