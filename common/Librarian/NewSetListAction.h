#pragma once

#include "common/Librarian/LibrarianItemAction.h"

namespace Corvane::Common
{
/** Creates an empty set list named "New Set List" (or the next free "New Set List_N") and selects
    it; undo deletes it, and redo recreates it with the same UUID and name. */
class NewSetListAction : public LibrarianItemAction
{
public:
    /** The name of new set lists. */
    static constexpr const char* baseName = "New Set List";

    /** A new set list for `owner`'s list. */
    NewSetListAction (ApplicationContext& context, const juce::String& name, LibrarianListComponent& owner);

    /** The name of a new set list given the names of the set lists starting with "New Set List":
        the base name when there are none, else "_" and one more than the largest number after the
        base name and its separator, at least 2. */
    static juce::String chooseName (const std::vector<std::string>& existingNames);

    /** The UUID of the created set list; null before the first perform. */
    const Uuid& getCreatedUuid() const noexcept { return createdUuid; }
    /** The name of the created set list; empty before the first perform. */
    const juce::String& getCreatedName() const noexcept { return createdName; }

protected:
    /** Creates the set list. */
    bool doPerform() override;
    /** Deletes the set list. */
    bool doUndo() override;

private:
    bool readExistingNames (std::vector<std::string>& names);

    Uuid createdUuid;
    juce::String createdName;
};
} // namespace Corvane::Common
