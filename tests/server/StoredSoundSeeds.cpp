/*
 * Turns the program's own sounds into test data, using its services for every library access.
 * Collected seeds are exported files; copying gives one a fresh identity in memory, and filling
 * imports such copies in batches. Failures while collecting drop the object concerned, whereas
 * failures while copying or filling throw.
 */
#include "StoredSoundSeeds.h"

#include "Storage/ObjectDescription.h"

#include "Storage/ObjectInfo.pb.h"

#include <stdexcept>

namespace CorvaneServerTest
{
using namespace ZubiProtocolMessage;

std::vector<std::string> StoredSoundSeeds::collect (InstrumentConnection& client)
{
    GetDeepDigestRequest request;
    *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
    GetDeepDigestResponse digests;
    client.objects().GetDeepDigest (request, &digests, InstrumentConnection::deadlineMs);

    std::vector<std::string> seeds;
    for (const auto& digest : digests.digest())
    {
        // An object without a database type has no place in the library and gives no seed.
        if (digest.database_type_size() == 0)
            continue;
        WriteToDatabaseRequest write;
        *write.mutable_object_path() = InstrumentConnection::pathTo (digest.full_path());
        WriteToDatabaseResponse written;
        client.objects().WriteToDatabase (write, &written, InstrumentConnection::deadlineMs);
        if (written.result() != RESULT_OK || written.database_row_id() == 0)
            continue;

        ExportToBufferRequest exportRequest;
        exportRequest.add_row_id (written.database_row_id());
        ExportToBufferResponse exported;
        client.sounds().ExportToBuffer (exportRequest, &exported, InstrumentConnection::deadlineMs);
        // One row was asked for, so exactly one buffer is expected. Other answers are skipped, and
        // the result can hold fewer seeds than there are objects.
        if (exported.result() == RESULT_OK && exported.buffer_size() == 1)
            seeds.push_back (exported.buffer (0));
    }
    return seeds;
}

std::string StoredSoundSeeds::copyOf (const std::string& sound, const std::string& name, std::mt19937_64& random)
{
    ObjectInfo info;
    if (! Corvane::readObjectInfoFromBuffer (sound, info))
        throw std::runtime_error ("a seed without object information");
    std::string uuid (16, '\0');
    // Each draw gives one byte, its lowest 8 bits. A generator in the same state yields the same
    // UUIDs again.
    for (auto& byte : uuid)
        byte = static_cast<char> (random());
    // Not a reserved UUID: those start with the maker's tag.
    uuid[0] = static_cast<char> (uuid[0] | 0x80);
    info.set_uuid (uuid);
    info.set_name (name);
    std::string copy;
    if (! Corvane::replaceObjectInfoInBuffer (copy, sound, info))
        throw std::runtime_error ("a seed whose object information cannot be replaced");
    return copy;
}

std::vector<std::int64_t> StoredSoundSeeds::fill (InstrumentConnection& client, const std::vector<std::string>& seeds, int count,
                                                  const std::string& prefix, std::mt19937_64& random)
{
    std::vector<std::int64_t> rowIds;
    ImportFromBufferRequest request;
    std::size_t bytes = 0;
    const auto send = [&] {
        if (request.buffer_size() == 0)
            return;
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        if (response.result() != RESULT_OK)
            throw std::runtime_error ("the program refused copies of its own sounds");
        for (const auto& record : response.imported_record())
            rowIds.push_back (record.row_id());
        // The request is reused for the next batch; without this, copies already imported would be
        // sent again.
        request.clear_buffer();
        bytes = 0;
    };
    for (int n = 0; n < count; ++n)
    {
        // The seeds must not be empty when count is above 0, as the remainder would divide by
        // zero. Three seeds and a count of 5 take seeds 0, 1, 2, 0, 1.
        const auto& seed = seeds[static_cast<std::size_t> (n) % seeds.size()];
        // The test comes before the copy is added. With seeds of 400000 bytes, two make 800000 and
        // a third would pass 1048576, so the two are sent first. A seed above the limit on its own
        // still goes out, alone.
        if (bytes + seed.size() > (1u << 20))
            send();
        *request.add_buffer() = copyOf (seed, prefix + " " + std::to_string (n), random);
        bytes += seed.size();
    }
    // Sends the last, partly filled batch; with a count of 0 the request is empty and nothing is
    // sent.
    send();
    return rowIds;
}
} // namespace CorvaneServerTest
