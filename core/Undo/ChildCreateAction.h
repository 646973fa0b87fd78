#pragma once

#include "Undo/UndoableAction.h"

namespace Corvane
{
/** Creates children of a parent and deletes them again on undo. The new children load their
    default settings, or read a stored form when the action carries one. */
class ChildCreateAction : public UndoableAction
{
public:
    /** An action that creates count children of `parent` at index. */
    ChildCreateAction (ServerObject& parent, std::int32_t index, std::int32_t count);

    /** Creates the children (change type 1) and gives them their content; false when the parent
        is gone, nothing was created or a child could not read the stored form. */
    bool perform() override;
    /** Deletes the created children, found by the first one's name. */
    bool undo() override;
    /** Merges the creation of one child with a recall of that child into one creation. */
    std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

    /** The number of children; after a perform, the number actually created. */
    std::int32_t getCount() const noexcept { return count; }
    /** The name of the first created child; empty until performed. */
    const std::string& getChildName() const noexcept { return childName; }
    /** The stored form read into new children; empty when they load their default settings. */
    const std::string& getBuffer() const noexcept { return buffer; }

private:
    ChildCreateAction (ProductContext* product, std::string path, std::int32_t index, std::string childName, std::string buffer);

    ProductContext* product;
    std::string path;
    std::int32_t index;
    std::int32_t count;
    std::string childName;
    std::string buffer;
};
} // namespace Corvane
