/*
 * Turns the program's services into single blocking calls for tests. Each method fills a request,
 * sends it through a stub on this connection's channel with the connection's deadline, and hands
 * back the result code, the whole response or a value drawn from it. An error that the program
 * answers with is therefore a return value, while a call without an answer leaves as an exception.
 * The constructor registers the client before a test can make any other call.
 */
#include "InstrumentConnection.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

namespace CorvaneServerTest
{
using namespace ZubiProtocolMessage;

// Registration is a call like the others: without an answer it throws and no connection comes into
// being. An answer that carries no client id leaves the id at 0, which is what isRegistered tests.
InstrumentConnection::InstrumentConnection (rpcz::application& application, int port, const std::string& clientName,
                                            std::int32_t callDeadlineMs)
    : channel (application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port))), deadline (callDeadlineMs)
{
    ClientAddRequest request;
    request.set_client_name (clientName);
    ClientAddResponse response;
    clients().Add (request, &response, deadline);
    clientId = response.client_id();
}

ObjectPath InstrumentConnection::pathTo (const std::string& path)
{
    ObjectPath objectPath;
    objectPath.set_path (path);
    return objectPath;
}

// Returns the response whole, so the caller checks its result before relying on the value, the
// object id or the child ids.
GetDigestResponse InstrumentConnection::digest (const std::string& path)
{
    GetDigestRequest request;
    *request.mutable_object_path() = pathTo (path);
    GetDigestResponse response;
    objects().GetDigest (request, &response, deadline);
    return response;
}

QueryResult InstrumentConnection::setValue (const std::string& path, const Value& value)
{
    SetValueRequest request;
    *request.mutable_object_path() = pathTo (path);
    *request.mutable_value() = value;
    // Marks the change as a user's action, as createChildren does too.
    request.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
    SetValueResponse response;
    objects().SetValue (request, &response, deadline);
    return response.result();
}

CreateChildResponse InstrumentConnection::createChildren (const std::string& path, std::int32_t index, std::int32_t count)
{
    CreateChildRequest request;
    *request.mutable_object_path() = pathTo (path);
    request.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
    request.set_start_index (index);
    request.set_num_objects (count);
    CreateChildResponse response;
    objects().CreateChildObject (request, &response, deadline);
    return response;
}

// A refusal and an empty stored form both come back as an empty string; the result code itself is
// not passed on.
std::string InstrumentConnection::writeToBuffer (const std::string& path)
{
    WriteToBufferRequest request;
    *request.mutable_object_path() = pathTo (path);
    WriteToBufferResponse response;
    objects().WriteToBuffer (request, &response, deadline);
    return response.result() == RESULT_OK ? response.buffer() : std::string();
}

QueryResult InstrumentConnection::readFromBuffer (const std::string& path, const std::string& buffer, bool undoable)
{
    ReadFromBufferRequest request;
    *request.mutable_object_path() = pathTo (path);
    request.set_buffer (buffer);
    request.set_should_be_undoable (undoable);
    ReadFromBufferResponse response;
    objects().ReadFromBuffer (request, &response, deadline);
    return response.result();
}

QueryResult InstrumentConnection::copyFromDatabase (const std::string& path, std::int64_t rowId)
{
    CopyFromDatabaseRequest request;
    *request.mutable_object_path() = pathTo (path);
    request.set_database_row_id (rowId);
    CopyFromDatabaseResponse response;
    objects().CopyFromDatabase (request, &response, deadline);
    return response.result();
}

// The row and the UUID are set in the request even at their defaults, 0 and empty. The UUID goes
// in as raw bytes, not as the base64 text that deleteSounds takes.
WriteToDatabaseResponse InstrumentConnection::writeToDatabase (const std::string& path, std::int64_t rowId, const std::string& newUuid)
{
    WriteToDatabaseRequest request;
    *request.mutable_object_path() = pathTo (path);
    request.set_database_row_id (rowId);
    request.set_new_uuid (newUuid);
    WriteToDatabaseResponse response;
    objects().WriteToDatabase (request, &response, deadline);
    return response;
}

// Takes two calls, because DeleteSound works on row ids: the first turns the UUIDs into rows, the
// second deletes those rows.
QueryResult InstrumentConnection::deleteSounds (const std::vector<std::string>& uuidTexts)
{
    GetRowIdsForUuidsRequest lookUp;
    // The lookup wants the binary form, so each text is decoded to a UUID and then written out as
    // its bytes.
    for (const auto& text : uuidTexts)
        lookUp.add_uuid (Corvane::uuidToBinaryString (Corvane::base64ToUuid (text)));
    GetRowIdsForUuidsResponse ids;
    sounds().GetRowIdsForUuids (lookUp, &ids, deadline);
    DeleteSoundRequest request;
    for (const auto id : ids.row_id())
    {
        // A range is a pair of numbers, the first row and the one after the last. Rows 7 and 12
        // become 7, 8, 12, 13, so rows that lie between them stay.
        request.add_id_range (id);
        request.add_id_range (id + 1);
    }
    DeleteSoundResponse response;
    sounds().DeleteSound (request, &response, deadline);
    // A failed lookup is reported ahead of the deletion's own result, since the deletion then had
    // no reliable rows to work on.
    return ids.result() != RESULT_OK ? ids.result() : response.result();
}

QueryResult InstrumentConnection::writeToFile (const std::string& path, const std::string& filePath)
{
    WriteToFileRequest request;
    *request.mutable_object_path() = pathTo (path);
    request.set_file_path (filePath);
    WriteToFileResponse response;
    objects().WriteToFile (request, &response, deadline);
    return response.result();
}

// One call writes one buffer at its offset; a caller with a longer file sends several, moving the
// offset on by the bytes already sent.
QueryResult InstrumentConnection::writeFile (const std::string& filePath, std::uint64_t offset, const std::string& bytes)
{
    WriteFileRequest request;
    request.set_file_path (filePath);
    request.set_file_offset_bytes (offset);
    request.set_buffer (bytes);
    WriteFileResponse response;
    files().WriteFile (request, &response, deadline);
    return response.result();
}

QueryResult InstrumentConnection::deleteFile (const std::string& filePath, bool recursive)
{
    DeleteFileRequest request;
    request.set_file_path (filePath);
    request.set_recursive (recursive);
    DeleteFileResponse response;
    files().DeleteFile (request, &response, deadline);
    return response.result();
}

// The result codes of both requests are dropped, so a refused note goes unnoticed here and only an
// unanswered one shows, as an exception.
void InstrumentConnection::note (std::int32_t channel, std::int32_t key, std::int32_t velocity)
{
    if (velocity > 0)
    {
        NoteOnRequest request;
        request.set_channel (channel);
        request.set_note (key);
        request.set_velocity (velocity);
        NoteOnResponse response;
        events().NoteOn (request, &response, deadline);
    }
    else
    {
        // Velocity 0 takes this branch, following the MIDI custom that a note-on of velocity 0
        // ends the note. The request carries no velocity.
        NoteOffRequest request;
        request.set_channel (channel);
        request.set_note (key);
        NoteOffResponse response;
        events().NoteOff (request, &response, deadline);
    }
}

QueryResult InstrumentConnection::rawMidi (const std::string& bytes)
{
    RawMidiMessageRequest request;
    // The string carries its own length, so zero bytes within the message are kept.
    request.set_midi_message (bytes);
    RawMidiMessageResponse response;
    events().RawMidiMessage (request, &response, deadline);
    return response.result();
}

// False means that the program answered with an error or without a product name. A program that
// does not answer at all makes this throw instead, so a caller that wants to go on must catch it.
bool InstrumentConnection::identifies()
{
    ClientIdentifyServerResponse response;
    clients().IdentifyServer ({}, &response, deadline);
    return response.result() == RESULT_OK && ! response.product_name().empty();
}
} // namespace CorvaneServerTest
