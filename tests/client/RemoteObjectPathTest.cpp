// Display paths of remote objects, worked out from the paths alone: no instrument needed.
#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"
#include "API/Message/ObjectMessages.pb.h"

#include <gtest/gtest.h>

namespace CorvaneClientTest
{
namespace
{
using Corvane::ObjectReference;
using Corvane::RemoteObject;

ObjectReference<RemoteObject> makeProxy (Corvane::Client& client, std::int64_t id)
{
    ZubiProtocolMessage::GetDigestResponse digest;
    digest.set_object_id (id);
    return ObjectReference<RemoteObject> (new RemoteObject (client, digest));
}
} // namespace

TEST (RemoteObjectDisplayPaths, ShowThePathBelowTheBase)
{
    struct Row
    {
        const char* base;
        const char* path;
        const char* expected;
    };

    const Row rows[] = {
        { "|A|B", "|A|B|Layers|0|Filter Matrix|Cutoff", "Layers: 1: Cutoff" },
        { "|A|B", "|A|B|Object|3|Level", "4: Level" },
        { "|A|B", "|A|B|007", "8" },
        { "|A|B", "|A|B|18446744073709551614", "18446744073709551615" },
        // Numbers that do not fit, or whose successor does not, are shown as they stand.
        { "|A|B", "|A|B|123456789012345678901234|Level", "123456789012345678901234: Level" },
        { "|A|B", "|A|B|18446744073709551615", "18446744073709551615" },
        { "|A|B", "|A|B|2a|-1", "2a: -1" },
        { "|A|B", "|A|B|Filter Matrix", "" },
        // The base's own path and anything above it show nothing.
        { "|A|B", "|A|B", "" },
        { "|A|B|C|D", "|A|B", "" },
        // Only the length of the base counts, not its names.
        { "|X|Y", "|A|B|Cutoff", "Cutoff" },
    };

    Corvane::Sonav8::SonavexClient client;
    auto object = makeProxy (client, 1);
    auto base = makeProxy (client, 2);

    for (const auto& row : rows)
    {
        object->setFullPath (row.path);
        base->setFullPath (row.base);
        EXPECT_EQ (object->getDisplayPath (base.get()), row.expected) << row.path << " below " << row.base;
    }

    // Without a base the path is shown from its first name on.
    object->setFullPath ("|A|0");
    EXPECT_EQ (object->getDisplayPath (nullptr), "A: 1");
}
} // namespace CorvaneClientTest
