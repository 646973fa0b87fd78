#pragma once

#include "Undo/UndoableAction.h"

namespace Corvane
{
/** Base of the actions that replace an object's state in one step (reading stored data,
    loading default settings, copying from the database). The first perform keeps the object's
    stored form; undo reads it back. */
class RecallActionBase : public UndoableAction
{
public:
    /** A recall of this object. */
    explicit RecallActionBase (ServerObject& object);

    /** Keeps the stored form (first perform only), then recalls; false when the object is gone,
        the stored form could not be taken or the recall failed. */
    bool perform() override;
    /** Reads the kept stored form back; the snapshot stays for a redo. */
    bool undo() override;

    /** The stored form this recall reads, if any; null by default. */
    virtual const std::string* getBufferToRead() const;
    /** The recall step itself. */
    virtual bool applyRecall (ServerObject& object) = 0;

    /** The full path of the recalled object. */
    const std::string& getPath() const noexcept { return path; }
    /** The object's stored form before the first recall; empty until then. */
    const std::string& getSnapshot() const noexcept { return snapshot; }

protected:
    /** The product context. */
    ProductContext* product;
    /** The object's full path. */
    std::string path;
    /** The stored form taken before the first recall. */
    std::string snapshot;
    /** The result of the last recall step. */
    bool recallSucceeded = false;
};
} // namespace Corvane
