/*
 * Checks ServerMessages.proto: first the file's declarations, then the fields of each payload,
 * then the ServerPublishMessage envelope that carries one payload at a time in a oneof. The last
 * two tests leave the descriptors and work on bytes. One fixes the exact encoding of chosen
 * notices, the other shows what a reader accepts and what it refuses. Together they protect peers
 * built from another state of the schema, which know a notice by its field number alone.
 */
#include "ApiSchema.h"

#include "API/Message/ServerMessages.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::ServerPublishMessage;

namespace
{
const std::string file = "API/Message/ServerMessages.proto";
const std::string pfx = "ZubiProtocolMessage.";
} // namespace

TEST (ServerMessages, FileAndDeclarationOrder)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage",
                             { "API/Message/ObjectPath.proto", "API/Message/UndoStatus.proto", "Database/SoundDatabase.proto",
                               "Database/SoundDatabaseRecord.proto", "Parameter/Value.proto", "Storage/ObjectInfo.proto" });
    CorvaneTest::expectArenasOnly (file);
    CorvaneTest::expectFileMessages (
        file, { "ServerPing", "ServerQuitting", "NotifyObjectDeleted", "NotifyObjectRenamed", "NotifyObjectValueAboutToChange",
                "NotifyObjectValueChanged", "NotifyObjectEnablementChanged", "NotifyObjectValueDescriptorReassigned",
                "NotifyObjectInfoChanged", "NotifyObjectRecallStarted", "NotifyObjectRecallCompleted", "NotifyObjectDatabaseIdChanged",
                "NotifyObjectChildAboutToChange", "NotifyObjectChildAdded", "NotifyObjectChildRemoved", "NotifyObjectChildRearranged",
                "NotifyObjectChildChanged", "NotifyParameterDescriptorChanged", "NotifyUndoStatusChanged", "NotifySoundLibrarySoundAdded",
                "NotifySoundLibrarySoundRemoved", "NotifySoundLibrarySoundChanged", "NotifySoundLibrarySampleCollectionAdded",
                "NotifySoundLibrarySampleCollectionRemoved", "NotifySoundDatabaseViewUpdated",
                "NotifySoundLibrarySampleCollectionPreloadChanged", "NotifyPerformanceMixerFeedback", "NotifyCheckpoint",
                "NotifySynthRunningChanged", "NotifyPanelLayerSelectionChanged", "ServerPublishMessageHeader", "ServerPublishMessage" });

    // FindFileByName returns null for a file the pool does not hold, so the ASSERT below ends the
    // test before the pointer is used.
    const auto* descriptor = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (file);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_EQ (descriptor->service_count(), 0);
    // Counts top-level enums only. The header's Constants enum is nested in its message, so it is
    // looked up by its longer name below and does not raise this count to 2.
    ASSERT_EQ (descriptor->enum_type_count(), 1);
    CorvaneTest::expectEnum (pfx + "ServerConstants", { { "UNUSED", 0 }, { "SERVER_HEARTBEAT_INTERVAL_MS", 1000 } });
    // A header holds a single int64: one tag byte and at most ten varint bytes, 11 in all, which
    // stays under the 16 given here.
    CorvaneTest::expectEnum (pfx + "ServerPublishMessageHeader.Constants", { { "SERVER_UNUSED", 0 }, { "MAX_MESSAGE_SIZE_BYTES", 16 } });
}

TEST (ServerMessages, Payloads)
{
    // With no fields of their own, these notices say everything through the chosen envelope case.
    // NotifyObjectDeleted, for one, leaves it to the envelope's object_id to tell which object is
    // meant.
    for (const char* empty : { "ServerPing", "ServerQuitting", "NotifyObjectDeleted", "NotifyObjectValueAboutToChange",
                               "NotifyObjectRecallStarted", "NotifyObjectRecallCompleted", "NotifyParameterDescriptorChanged",
                               "NotifySoundDatabaseViewUpdated" })
        CorvaneTest::expectMessage (pfx + empty, {});

    CorvaneTest::expectMessage (pfx + "NotifyObjectRenamed", { scalar (1, "name", Type::TYPE_STRING) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectValueChanged",
                                { message (1, "value", pfx + "Value"), scalar (2, "value_as_text", Type::TYPE_STRING) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectEnablementChanged", { scalar (1, "enabled", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectValueDescriptorReassigned", { scalar (1, "value_descriptor_id", Type::TYPE_INT64) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectInfoChanged", { message (1, "info", pfx + "ObjectInfo") });
    CorvaneTest::expectMessage (pfx + "NotifyObjectDatabaseIdChanged",
                                { scalar (1, "uuid", Type::TYPE_BYTES), scalar (2, "row_id", Type::TYPE_INT64),
                                  scalar (3, "copied_from_uuid", Type::TYPE_BYTES), scalar (4, "copied_from_row_id", Type::TYPE_INT64) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectChildAboutToChange",
                                { scalar (1, "child_index", Type::TYPE_INT32), scalar (2, "child_object_id", Type::TYPE_INT64) });
    // An addition sends the first index and a list of ids, while the removal below sends a start
    // and a count. A receiver that needs the removed ids must have kept its own list of children.
    CorvaneTest::expectMessage (pfx + "NotifyObjectChildAdded",
                                { scalar (1, "start_index", Type::TYPE_INT32), list (2, "child_object_id", Type::TYPE_INT64) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectChildRemoved",
                                { scalar (1, "start_index", Type::TYPE_INT32), scalar (2, "num_objects", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectChildRearranged", { list (1, "index", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (pfx + "NotifyObjectChildChanged",
                                { scalar (1, "child_index", Type::TYPE_INT32), scalar (2, "new_child_object_id", Type::TYPE_INT64),
                                  scalar (3, "old_child_object_id", Type::TYPE_INT64) });
    CorvaneTest::expectMessage (pfx + "NotifyUndoStatusChanged", { message (1, "status", pfx + "UndoStatus") });
    for (const char* rows : { "NotifySoundLibrarySoundAdded", "NotifySoundLibrarySoundRemoved", "NotifySoundLibrarySoundChanged" })
        CorvaneTest::expectMessage (pfx + rows, { list (1, "id_range", Type::TYPE_INT64) });
    // The uuids are strings here but bytes in the preload notice below, so here they must be valid
    // UTF-8, while there they may hold any byte.
    for (const char* collections : { "NotifySoundLibrarySampleCollectionAdded", "NotifySoundLibrarySampleCollectionRemoved" })
        CorvaneTest::expectMessage (pfx + collections, { list (1, "name", Type::TYPE_STRING), list (2, "uuid", Type::TYPE_STRING) });
    CorvaneTest::expectMessage (pfx + "NotifySoundLibrarySampleCollectionPreloadChanged",
                                { scalar (1, "uuid", Type::TYPE_BYTES), scalar (2, "preload", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "NotifyPerformanceMixerFeedback", { list (1, "feedback_object_id", Type::TYPE_INT64) });
    CorvaneTest::expectMessage (pfx + "NotifyCheckpoint", { scalar (1, "checkpoint_id", Type::TYPE_UINT32) });
    CorvaneTest::expectMessage (pfx + "NotifySynthRunningChanged", { scalar (1, "running", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "NotifyPanelLayerSelectionChanged", { scalar (1, "layer_index", Type::TYPE_UINT32) });
    // object_id has the same number and type as in the envelope, so envelope bytes can also be
    // parsed as this header to get the id alone; the remaining fields then count as unknown.
    // Changing one side only would break that.
    CorvaneTest::expectMessage (pfx + "ServerPublishMessageHeader", { scalar (1, "object_id", Type::TYPE_INT64) });
}

TEST (ServerMessages, EnvelopeCases)
{
    // All cases sit in the oneof server_message_type, so setting one clears whichever was set
    // before. The false marks a field that is not repeated.
    const auto c = [] (int number, const char* name, const char* payload)
    { return FieldSpec { number, name, Type::TYPE_MESSAGE, pfx + payload, false, "server_message_type" }; };
    // Peers match a case by number, not by name, so these numbers must stay put: a receiver
    // without the number sees an unknown field and reports no case. Numbers up to 15 have a
    // one-byte tag; the others here take two. Some case names differ from their payloads:
    // object_child_deleted carries NotifyObjectChildRemoved, and panel_layer_selected carries
    // NotifyPanelLayerSelectionChanged.
    CorvaneTest::expectMessage (pfx + "ServerPublishMessage",
                                { scalar (1, "object_id", Type::TYPE_INT64),
                                  scalar (2, "notice_number", Type::TYPE_UINT64),
                                  c (10, "server_quitting", "ServerQuitting"),
                                  c (11, "server_ping", "ServerPing"),
                                  c (20, "object_deleted", "NotifyObjectDeleted"),
                                  c (21, "object_enablement_changed", "NotifyObjectEnablementChanged"),
                                  c (22, "object_renamed", "NotifyObjectRenamed"),
                                  c (40, "object_value_about_to_change", "NotifyObjectValueAboutToChange"),
                                  c (41, "object_value_changed", "NotifyObjectValueChanged"),
                                  c (42, "object_value_descriptor_reassigned", "NotifyObjectValueDescriptorReassigned"),
                                  c (43, "object_info_changed", "NotifyObjectInfoChanged"),
                                  c (44, "object_database_id_changed", "NotifyObjectDatabaseIdChanged"),
                                  c (45, "object_recall_started", "NotifyObjectRecallStarted"),
                                  c (46, "object_recall_completed", "NotifyObjectRecallCompleted"),
                                  c (60, "object_child_changed", "NotifyObjectChildChanged"),
                                  c (61, "object_child_added", "NotifyObjectChildAdded"),
                                  c (62, "object_child_deleted", "NotifyObjectChildRemoved"),
                                  c (64, "object_child_rearranged", "NotifyObjectChildRearranged"),
                                  c (80, "parameter_descriptor_changed", "NotifyParameterDescriptorChanged"),
                                  c (100, "undo_status_changed", "NotifyUndoStatusChanged"),
                                  c (300, "sound_library_sound_added", "NotifySoundLibrarySoundAdded"),
                                  c (301, "sound_library_sound_removed", "NotifySoundLibrarySoundRemoved"),
                                  c (302, "sound_library_sound_changed", "NotifySoundLibrarySoundChanged"),
                                  c (303, "sound_library_sample_collection_added", "NotifySoundLibrarySampleCollectionAdded"),
                                  c (304, "sound_library_sample_collection_removed", "NotifySoundLibrarySampleCollectionRemoved"),
                                  c (305, "sound_database_view_updated", "NotifySoundDatabaseViewUpdated"),
                                  c (306, "sound_library_sample_collection_preload_changed", "NotifySoundLibrarySampleCollectionPreloadChanged"),
                                  c (400, "performance_mixer_feedback", "NotifyPerformanceMixerFeedback"),
                                  c (600, "checkpoint", "NotifyCheckpoint"),
                                  c (601, "synth_running_changed", "NotifySynthRunningChanged"),
                                  c (700, "panel_layer_selected", "NotifyPanelLayerSelectionChanged") });
}

// The expected bytes read as object_id, case tag, payload length, payload. notice_number stays 0
// in these messages and is therefore not written.
TEST (ServerMessages, EnvelopeWireForm)
{
    // The first checkpoint of a server has id 0: the payload is present but empty on the wire.
    ServerPublishMessage checkpoint;
    checkpoint.set_object_id (1);
    // Calling mutable_checkpoint() is enough to select the case. The tag is 600 * 8 + 2 = 4802,
    // written low seven bits first as c2 25, and 00 is the payload length.
    checkpoint.mutable_checkpoint();
    EXPECT_EQ (wireHex (checkpoint), "08 01 c2 25 00");
    ServerPublishMessage readBack;
    ASSERT_TRUE (readBack.ParseFromString (checkpoint.SerializeAsString()));
    // The case survives the trip although the payload is empty. A reader has to look at the case,
    // since an id of 0 is also what an absent checkpoint returns.
    EXPECT_EQ (readBack.server_message_type_case(), ServerPublishMessage::kCheckpoint);
    EXPECT_EQ (readBack.checkpoint().checkpoint_id(), 0u);

    checkpoint.mutable_checkpoint()->set_checkpoint_id (7);
    EXPECT_EQ (wireHex (checkpoint), "08 01 c2 25 02 08 07");

    // Rows 5, 6, 7 and 10 travel as the packed run boundaries 5, 8, 10, 11.
    ServerPublishMessage added;
    added.set_object_id (1);
    // Boundaries come in pairs, a first row and one past the last: 5 and 8 stand for 5, 6, 7, and
    // 10 and 11 for row 10 alone. Packing puts the four varints behind a single tag and length, 0a
    // 04.
    for (std::int64_t b : { 5, 8, 10, 11 })
        added.mutable_sound_library_sound_added()->add_id_range (b);
    EXPECT_EQ (wireHex (added), "08 01 e2 12 06 0a 04 05 08 0a 0b");

    ServerPublishMessage rearranged;
    rearranged.set_object_id (12);
    // The 0 inside the list is written as 00. Default values are dropped for singular fields only;
    // dropping one here would lose a position.
    for (int i : { 2, 0, 1 })
        rearranged.mutable_object_child_rearranged()->add_index (i);
    EXPECT_EQ (wireHex (rearranged), "08 0c 82 04 05 0a 03 02 00 01");

    ServerPublishMessage value;
    value.set_object_id (2);
    // The 5 goes out as 0a, which is 10, because int_value is zigzag encoded: 5 becomes 2 * 5. The
    // Value is thus 10 0a, wrapped in 0a 02, and the text follows as 12 01 35.
    value.mutable_object_value_changed()->mutable_value()->set_int_value (5);
    value.mutable_object_value_changed()->set_value_as_text ("5");
    EXPECT_EQ (wireHex (value), "08 02 ca 02 07 0a 02 10 0a 12 01 35");

    ServerPublishMessage removed;
    removed.set_object_id (3);
    // start_index stays 0 and is not written, so removing the first child shows only the count, 10
    // 01. A missing start_index has to be read as 0.
    removed.mutable_object_child_deleted()->set_num_objects (1);
    EXPECT_EQ (wireHex (removed), "08 03 f2 03 02 10 01");

    ServerPublishMessage layer;
    layer.set_object_id (1);
    layer.mutable_panel_layer_selected()->set_layer_index (2);
    EXPECT_EQ (wireHex (layer), "08 01 e2 2b 02 08 02");
}

TEST (ServerMessages, ReadersToleranceAndStrictness)
{
    // A case this client does not know, or none at all, still parses with its object id.
    ServerPublishMessage unknown;
    // ba 3e is 62 * 128 + 58 = 7994, that is field 999 with wire type 2, a number the envelope
    // does not define.
    ASSERT_TRUE (unknown.ParseFromString (fromHex ("08 05 ba 3e 00")));
    EXPECT_EQ (unknown.object_id(), 5);
    // Code that switches over the case therefore needs a branch for the value that says none is
    // set.
    EXPECT_EQ (unknown.server_message_type_case(), ServerPublishMessage::SERVER_MESSAGE_TYPE_NOT_SET);

    ServerPublishMessage none;
    ASSERT_TRUE (none.ParseFromString (fromHex ("08 05")));
    EXPECT_EQ (none.server_message_type_case(), ServerPublishMessage::SERVER_MESSAGE_TYPE_NOT_SET);

    // A new name that is not valid UTF-8 makes the whole notice unparsable.
    ServerPublishMessage renamed;
    // b2 01 is case 22, object_renamed, and 03 is the length of 0a 01 ff. The bad string inside
    // the payload fails the outer parse too. The same object can be used again on the next line
    // because ParseFromString clears it first.
    EXPECT_FALSE (renamed.ParseFromString (fromHex ("08 02 b2 01 03 0a 01 ff")));
    EXPECT_TRUE (renamed.ParseFromString (fromHex ("08 02 b2 01 03 0a 01 41")));
    EXPECT_EQ (renamed.object_renamed().name(), "A");

    // Bytes that are no envelope at all are refused.
    EXPECT_FALSE (ServerPublishMessage().ParseFromString (fromHex ("ff ff ff")));
}
