/*
 * Keeps a fixed node in the track's object tree while the program behind it can be exchanged.
 * Calls for children, identity and stored form go straight to the current program, but loading
 * from bytes, a database row or the defaults becomes a request to the track. A replacement has two
 * steps here: adoptProgram fits the new program to the track, and swapProgram makes it current.
 */
#include "Performance/ProgramContainer.h"

#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Undo/CopyFromDatabaseAction.h"
#include "Undo/UndoManagerBase.h"

namespace Corvane
{
ProgramContainer::ProgramContainer (InstrumentTrack& owner)
    : StorableServerObject ("Program"), track (owner),
      program (std::make_shared<Program> ("Program", owner.getSelectorProduct(), &owner))
{
    program->setParentObject (&track);
    program->setContainer (this);
}

ProgramContainer::~ProgramContainer()
{
    // Holders of a shared reference can outlive this container, so both pointers are cleared
    // before the reference is dropped.
    program->setParentObject (nullptr);
    program->setContainer (nullptr);
    program.reset();
}

std::int32_t ProgramContainer::getTypeVersion() const { return program->getTypeVersion(); }

bool ProgramContainer::readFromBuffer (const std::string& bytes) { return track.requestProgramFromData (bytes); }

// Changes the program now in place, whereas readFromBuffer hands its bytes to the track.
bool ProgramContainer::readFromStream (CodedStreamInput& input) { return StorableServerObject::readFromStream (input); }

bool ProgramContainer::loadDefaultSettings() { return track.requestDefaultProgram(); }

void ProgramContainer::writeToMessage (ZubiProtocolMessage::Program& message) { program->writeToMessage (message); }

void ProgramContainer::readFromMessage (const ZubiProtocolMessage::Program& message) { program->readFromMessage (message); }

ZubiProtocolMessage::ObjectInfo* ProgramContainer::getObjectInfo() { return program->getObjectInfo(); }
bool ProgramContainer::copyObjectInfo (ZubiProtocolMessage::ObjectInfo& into) { return program->copyObjectInfo (into); }
void ProgramContainer::setObjectInfo (const ZubiProtocolMessage::ObjectInfo& info) { program->setObjectInfo (info); }
const std::int32_t* ProgramContainer::getDatabaseDataTypes() const { return program->getDatabaseDataTypes(); }
Uuid ProgramContainer::getObjectUuid() const { return program->getObjectUuid(); }
std::int64_t ProgramContainer::getDatabaseId() const { return program->getDatabaseId(); }
Uuid ProgramContainer::getLoadedUuid() const { return program->getLoadedUuid(); }
std::int64_t ProgramContainer::getLoadedRowId() const { return program->getLoadedRowId(); }
std::int64_t ProgramContainer::writeToDatabase (std::int64_t rowId, const Uuid* newUuid) { return program->writeToDatabase (rowId, newUuid); }
std::unique_ptr<StoredObjectWrite> ProgramContainer::beginWriteToDatabase (std::int64_t rowId, const Uuid* newUuid)
{
    return program->beginWriteToDatabase (rowId, newUuid);
}

bool ProgramContainer::copyFromDatabase (std::int64_t rowId, bool applyDirectly)
{
    // A user's copy is one undoable step whose recall is the track's program change.
    if (! applyDirectly)
    {
        // The action gets this container rather than the program, so it does not depend on which
        // program is current when it runs.
        auto* undoManager = getUndoManager();
        return undoManager != nullptr && undoManager->perform (std::make_unique<CopyFromDatabaseAction> (*this, rowId), {});
    }
    return track.requestProgramFromDatabase (rowId);
}

std::int32_t ProgramContainer::getNumChildren() const { return program->getNumChildren(); }

// The same index leads into the new program after swapProgram, so a child pointer taken earlier
// still belongs to the outgoing one.
ServerObject* ProgramContainer::getChild (std::int32_t index) const { return program->getChild (index); }

void ProgramContainer::adoptProgram (Program& incoming)
{
    incoming.attachToTrack (&track);
    incoming.rename ("Program");
}

void ProgramContainer::swapProgram (std::shared_ptr<Program>& sharedProgram)
{
    // The links move while `program` still names the outgoing one, and the pointers are exchanged
    // last. The exchange destroys nothing, since the outgoing program lives on in the caller's
    // pointer. `sharedProgram` must not be null.
    program->setParentObject (nullptr);
    program->setContainer (nullptr);
    sharedProgram->setParentObject (&track);
    sharedProgram->setContainer (this);
    program.swap (sharedProgram);
}
} // namespace Corvane
