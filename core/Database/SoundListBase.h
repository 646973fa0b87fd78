#pragma once

#include "Library/DatabaseObject.h"
#include "Object/ServerObject.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"

#include "Database/SoundList.pb.h"

#include <cstdint>
#include <string>

namespace Corvane
{
/** Base of the instrument's sound lists (set lists): a stored sound of the sound database with a
    name ("Name"), free notes ("Notes", at most 1024 bytes), a system flag and a snapshot buffer.
    The concrete list keeps the items, as children of its child "Items", and writes and reads the
    whole message with `writeCommonFields` and `readCommonFields`. */
class SoundListBase : public StorableServerObject<ZubiProtocolMessage::SoundList, DatabaseObject<ServerObject>, 0>
{
public:
    /** One slot of a sound list: the row id of a program or performance, 0 for an empty slot.
        Stored by the UUID of its row, so that it finds the same sound in another database. */
    class Item
        : public StorableServerObject<ZubiProtocolMessage::SoundList_Item, ParameterBaseWithValue<std::int64_t>, 0>
    {
    public:
        /** An empty item named `name` (the text must outlive it) with the shared "Sound List Item"
            descriptor. */
        explicit Item (const char* name);

        /** The row's UUID as 16 bytes; 16 zero bytes for 0 or a row that is gone. */
        void writeToMessage (ZubiProtocolMessage::SoundList_Item& message) override;
        /** The row id of the row holding the UUID (0 when none does); a field of another length
            than 16 bytes leaves the item as it is. */
        void readFromMessage (const ZubiProtocolMessage::SoundList_Item& message) override;
    };

    /** A list named `name` (the text must outlive it) with empty "Name" and "Notes". */
    explicit SoundListBase (const char* name);
    /** Empties the snapshot and detaches "Name" and "Notes". */
    ~SoundListBase() override;

    /** 0. */
    std::int32_t getTypeVersion() const override { return 0; }
    /** Sound List (16), ending in 0. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The product's name code goes into the record. */
    void fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info) override;

    /** Writes the name, the notes, the system flag and the copied-from UUID. */
    void writeCommonFields (ZubiProtocolMessage::SoundList& message);
    /** Takes the name (not into a system list), the notes and the copied-from UUID; the system
        flag is never read. */
    void readCommonFields (const ZubiProtocolMessage::SoundList& message);

    /** Keeps a serialized copy of the whole list. */
    void storeSnapshot();
    /** Reads the list back from the copy once, then drops the copy; nothing without one. */
    void restoreSnapshot();

    /** Whether this is a system list, whose name no message changes. */
    bool isSystemList() const noexcept { return isSystem; }

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Notes". */
    ParameterBaseWithValue<std::string>& getNotesParameter() noexcept { return notesParameter; }

protected:
    /** Marks the list as a system list; only concrete lists decide this. */
    void setSystemList (bool system) noexcept { isSystem = system; }

private:
    ParameterBaseWithValue<std::string> nameParameter;
    ParameterBaseWithValue<std::string> notesParameter;
    bool isSystem = false;
    std::string snapshot;
};
} // namespace Corvane
