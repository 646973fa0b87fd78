#pragma once

#include "Undo/RecallActionBase.h"

namespace Corvane
{
/** Reads a stored form into an object as one undoable step. */
class ReadFromBufferAction : public RecallActionBase
{
public:
    /** A recall that reads `bytes` (copied) into the object. */
    ReadFromBufferAction (ServerObject& object, const std::string& bytes);

    /** The stored form to read. */
    const std::string* getBufferToRead() const override;
    /** The object's `readFromBuffer` of the stored form. */
    bool applyRecall (ServerObject& object) override;

private:
    std::string buffer;
};
} // namespace Corvane
