#pragma once

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "API/Message/UndoMessages.rpcz.h"
#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** One client of an instrument program on 127.0.0.1: a channel of its own, registered with the
    client service, with the blocking stubs of the services and a few calls that tests make often.
    Every call waits up to its deadline; one that is not answered throws `rpcz::rpc_error`. One
    thread uses one connection. */
class InstrumentConnection
{
public:
    /** The deadline of every call: far above any normal answer on a loaded machine. */
    static constexpr std::int32_t deadlineMs = 60000;

    /** Connects to the program's port and registers under the name; `isRegistered` tells whether
        that worked. Calls wait up to `callDeadlineMs`. */
    InstrumentConnection (rpcz::application& application, int port, const std::string& clientName,
                          std::int32_t callDeadlineMs = deadlineMs);

    /** True once `Add` answered with a client id. */
    bool isRegistered() const noexcept { return clientId != 0; }

    /** The stubs of the services, on this connection's channel. */
    ZubiProtocolMessage::ClientService_Stub clients() { return ZubiProtocolMessage::ClientService_Stub (channel.get(), false); }
    ZubiProtocolMessage::ObjectService_Stub objects() { return ZubiProtocolMessage::ObjectService_Stub (channel.get(), false); }
    ZubiProtocolMessage::EventService_Stub events() { return ZubiProtocolMessage::EventService_Stub (channel.get(), false); }
    ZubiProtocolMessage::UndoService_Stub undo() { return ZubiProtocolMessage::UndoService_Stub (channel.get(), false); }
    ZubiProtocolMessage::FileSystemService_Stub files() { return ZubiProtocolMessage::FileSystemService_Stub (channel.get(), false); }
    ZubiProtocolMessage::SoundLibraryService_Stub sounds() { return ZubiProtocolMessage::SoundLibraryService_Stub (channel.get(), false); }
    ZubiProtocolMessage::ParameterDescriptorService_Stub descriptors()
    {
        return ZubiProtocolMessage::ParameterDescriptorService_Stub (channel.get(), false);
    }
    /** The product's own service, which the test instrument serves. */
    ZubiProtocolMessage::CommonProduct::ProductService_Stub product()
    {
        return ZubiProtocolMessage::CommonProduct::ProductService_Stub (channel.get(), false);
    }

    /** The digest of the object at the path. */
    ZubiProtocolMessage::GetDigestResponse digest (const std::string& path);
    /** Sets the value of the object at the path as a user would. */
    ZubiProtocolMessage::QueryResult setValue (const std::string& path, const ZubiProtocolMessage::Value& value);
    /** Creates count children at index as a user would; the response names them. */
    ZubiProtocolMessage::CreateChildResponse createChildren (const std::string& path, std::int32_t index, std::int32_t count);
    /** The stored form of the object at the path; empty when it has none. */
    std::string writeToBuffer (const std::string& path);
    /** Reads a stored form into the object at the path, undoably or not. */
    ZubiProtocolMessage::QueryResult readFromBuffer (const std::string& path, const std::string& buffer, bool undoable);
    /** Copies a stored sound, by its row, into the object at the path (a "Load" of the librarian). */
    ZubiProtocolMessage::QueryResult copyFromDatabase (const std::string& path, std::int64_t rowId);
    /** Saves the object at the path as a stored sound: into a row (0: a new one), under a UUID's
        16 bytes when given (a "Save" of the librarian). */
    ZubiProtocolMessage::WriteToDatabaseResponse writeToDatabase (const std::string& path, std::int64_t rowId = 0,
                                                                  const std::string& newUuid = {});
    /** Deletes the stored sounds of these UUIDs (base64 texts, as the rows hold them) in one
        `DeleteSound`, each row a run of its own. */
    ZubiProtocolMessage::QueryResult deleteSounds (const std::vector<std::string>& uuidTexts);
    /** Writes the object at the path to a file of the data folder. */
    ZubiProtocolMessage::QueryResult writeToFile (const std::string& path, const std::string& filePath);
    /** Writes bytes at the offset of a file through the file-system service. */
    ZubiProtocolMessage::QueryResult writeFile (const std::string& filePath, std::uint64_t offset, const std::string& bytes);
    /** Deletes a file or folder through the file-system service. */
    ZubiProtocolMessage::QueryResult deleteFile (const std::string& filePath, bool recursive);
    /** Sends a note-on (velocity above 0) or a note-off (velocity 0) on a MIDI channel 1 to 16. */
    void note (std::int32_t channel, std::int32_t key, std::int32_t velocity);
    /** Sends one raw MIDI message. */
    ZubiProtocolMessage::QueryResult rawMidi (const std::string& bytes);
    /** Whether the program still identifies itself. */
    bool identifies();

    /** A path as the object service takes it. */
    static ZubiProtocolMessage::ObjectPath pathTo (const std::string& path);

private:
    std::unique_ptr<rpcz::rpc_channel> channel;
    std::int32_t deadline;
    std::int64_t clientId = 0;
};
} // namespace CorvaneServerTest
