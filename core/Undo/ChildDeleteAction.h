#pragma once

#include "Undo/UndoableAction.h"

#include <vector>

namespace Corvane
{
/** Deletes children of a parent, keeping their stored forms, and recreates them on undo. When a
    child cannot be stored, the nearest storable ancestor is kept whole instead. */
class ChildDeleteAction : public UndoableAction
{
public:
    /** An action that deletes count children of `parent` from index. */
    ChildDeleteAction (ServerObject& parent, std::int32_t index, std::int32_t count);

    /** Keeps the stored forms (first perform only) and deletes the children (change type 1). */
    bool perform() override;
    /** Recreates the children from their stored forms, or restores the kept ancestor. */
    bool undo() override;

    /** The parent found by the action's path, or null. */
    ServerObject* findParent() const;

    /** The path of the ancestor kept whole; empty when the children were kept one by one. */
    const std::string& getAncestorPath() const noexcept { return ancestorPath; }
    /** The kept stored forms; empty before the first perform and after a successful undo. */
    const std::vector<std::string>& getKeptData() const noexcept { return keptData; }

protected:
    /** The product context. */
    ProductContext* product;
    /** The parent's full path. */
    std::string path;
    /** Where the deleted children started. */
    std::int32_t index;
    /** How many children. */
    std::int32_t count;
    /** The ancestor kept whole instead of the children, or empty. */
    std::string ancestorPath;
    /** One stored form per child, or exactly one of the ancestor. */
    std::vector<std::string> keptData;
};
} // namespace Corvane
