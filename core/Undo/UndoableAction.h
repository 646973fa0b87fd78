#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class ProductContext;
class ServerObject;

/** A change that knows how to perform itself and how to take itself back. Actions keep no
    pointers to the objects they change: they keep the product context and the object's full
    path and find the object again for every step, so a step fails when the object is gone. */
class UndoableAction
{
public:
    /** The weight of every action in an undo manager's budget. */
    static constexpr std::int32_t unitsPerAction = 10;

    /** Destroys the action. */
    virtual ~UndoableAction() = default;

    /** Does (or redoes) the change; true on success. */
    virtual bool perform() = 0;

    /** Takes the change back; true on success. */
    virtual bool undo() = 0;

    /** The action's weight in the undo manager's budget: 10. */
    virtual std::int32_t getSizeInUnits() const;

    /** An action doing what this one and `next` do together, or null when they cannot be merged
        (the default). */
    virtual std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next);

protected:
    /** The object at the full path, found through the product context's object server; null
        when it is gone (or there is no product context or object server). */
    static ServerObject* findObject (ProductContext* product, const std::string& fullPath);
};
} // namespace Corvane
