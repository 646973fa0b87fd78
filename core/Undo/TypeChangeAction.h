#pragma once

#include "Undo/ValueChangeAction.h"

namespace Corvane
{
/** Switches the type of a dynamically typed object by setting its type parameter, which makes
    the object replace its child "Object". Each perform keeps the stored form of the typed object
    (or of a storable ancestor); undo reads it back, restoring the old type and content together. */
class TypeChangeAction : public ValueChangeAction
{
public:
    /** A type change of `typeParameter`, whose parent `typedObject` owns it, to `newType`. */
    TypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject, const Value& newType);

    /** Keeps the stored form, sets the type (change type 1) and loads the new object's defaults. */
    bool perform() override;
    /** Reads the kept stored form back and empties it. */
    bool undo() override;
    /** A type change from this action's old type to next's new type, keeping this action's snapshot. */
    std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

    /** The full path of the typed object. */
    const std::string& getTypedObjectPath() const noexcept { return typedObjectPath; }
    /** The full path of the object whose stored form the snapshot holds. */
    const std::string& getSnapshotPath() const noexcept { return snapshotPath; }
    /** The kept stored form; empty until a perform and after each undo. */
    const std::string& getSnapshot() const noexcept { return snapshot; }

protected:
    /** A type change doing what `first` and then `next` do: first's old value, paths and
        snapshot (moved), next's new value. */
    TypeChangeAction (TypeChangeAction& first, const TypeChangeAction& next);

    /** The typed object's full path. */
    std::string typedObjectPath;
    /** The path whose stored form the snapshot holds. */
    std::string snapshotPath;
    /** The kept stored form. */
    std::string snapshot;
};
} // namespace Corvane
