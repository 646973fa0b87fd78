#pragma once

#include "Bank/Program.pb.h"
#include "Storage/StorableServerObject.h"

#include <memory>

namespace Corvane
{
class InstrumentTrack;
class Program;

/** The child "Program" of an instrument track: it owns the track's current program through a
    shared pointer and stands in for it in the object tree. Clients read and edit the paths below
    it, and it answers with the program's children, database identity and stored form. Replacing
    the program swaps the pointer while the container, its id and its place in the tree stay. */
class ProgramContainer : public StorableServerObject<ZubiProtocolMessage::Program, ServerObject, 0>
{
public:
    /** The container of `track`, with a new program named "Program" for the track. */
    explicit ProgramContainer (InstrumentTrack& track);
    /** The program leaves the track and goes with its last reference. */
    ~ProgramContainer() override;

    /** "Program". */
    const char* getTypeName() const override { return "Program"; }
    /** The program's stored version. */
    std::int32_t getTypeVersion() const override;

    /** Asks the track for a program change from these bytes; the program is replaced through the
        track. False when the track could not take the request. */
    bool readFromBuffer (const std::string& bytes) override;
    /** Reads one stored program into the current program at once. */
    bool readFromStream (CodedStreamInput& input) override;
    /** Asks the track for its default program. */
    bool loadDefaultSettings() override;

    /** The current program's stored form. */
    void writeToMessage (ZubiProtocolMessage::Program& message) override;
    /** Reads into the current program. */
    void readFromMessage (const ZubiProtocolMessage::Program& message) override;

    /** The program's object information. */
    ZubiProtocolMessage::ObjectInfo* getObjectInfo() override;
    /** Copies the program's object information. */
    bool copyObjectInfo (ZubiProtocolMessage::ObjectInfo& into) override;
    /** Replaces the program's object information (which names the program). */
    void setObjectInfo (const ZubiProtocolMessage::ObjectInfo& info) override;
    /** The program's. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The program's. */
    Uuid getObjectUuid() const override;
    /** The program's. */
    std::int64_t getDatabaseId() const override;
    /** The program's. */
    Uuid getLoadedUuid() const override;
    /** The program's. */
    std::int64_t getLoadedRowId() const override;
    /** The program's. */
    std::int64_t writeToDatabase (std::int64_t rowId, const Uuid* newUuid) override;
    /** The program's. */
    std::unique_ptr<StoredObjectWrite> beginWriteToDatabase (std::int64_t rowId, const Uuid* newUuid) override;
    /** Not applied directly: an undoable step through the undo manager (false without one) whose
        recall is the applied form; applied: a program change of the track from that row, true
        before the program has changed. */
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override;

    /** The program's children. */
    std::int32_t getNumChildren() const override;
    /** The program's child. */
    ServerObject* getChild (std::int32_t index) const override;
    /** Runs the change directly. */
    void runWithEngineSafety (const std::function<void()>& function) override { function(); }

    /** The new program is attached to the track (trimmed to what the performance allows) and
        named "Program". */
    void adoptProgram (Program& program);
    /** On the engine: the incoming program becomes the current one, under the track; the caller
        is left holding the outgoing one. */
    void swapProgram (std::shared_ptr<Program>& sharedProgram);

    /** The current program. */
    Program& getProgram() const noexcept { return *program; }
    /** A new reference to the current program. */
    std::shared_ptr<Program> getSharedProgram() const { return program; }
    /** The owning track. */
    InstrumentTrack& getTrack() const noexcept { return track; }

private:
    InstrumentTrack& track;
    std::shared_ptr<Program> program;
};
} // namespace Corvane
