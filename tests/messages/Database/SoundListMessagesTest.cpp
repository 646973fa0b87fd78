#include "../Api/ApiSchema.h"

#include "Database/SoundList.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::wireHex;

namespace
{
const std::string file = "Database/SoundList.proto";
const std::string pfx = "ZubiProtocolMessage.";
} // namespace

TEST (SoundListMessages, Schema)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage", { "Storage/ObjectInfo.proto", "Bank/Program.proto", "Bank/Performance.proto" });
    CorvaneTest::expectArenasOnly (file);
    CorvaneTest::expectFileMessages (file, { "SoundList", "SoundLists", "SoundListBundle" });

    CorvaneTest::expectNestedMessages (pfx + "SoundList", { "Item" });
    CorvaneTest::expectEnum (pfx + "SoundList.Version", { { "CURRENT_VERSION", 0 } });
    CorvaneTest::expectMessage (pfx + "SoundList.Item", { scalar (1, "uuid", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage (pfx + "SoundList",
                                { scalar (1, "name", Type::TYPE_STRING), scalar (2, "is_system", Type::TYPE_BOOL),
                                  scalar (3, "note", Type::TYPE_STRING), message (4, "item", pfx + "SoundList.Item", true),
                                  scalar (5, "uuid", Type::TYPE_BYTES), scalar (6, "copied_from_uuid", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage (pfx + "SoundLists", { message (1, "list", pfx + "SoundList", true) });

    CorvaneTest::expectNestedMessages (pfx + "SoundListBundle", { "Item" });
    CorvaneTest::expectEnum (pfx + "SoundListBundle.Version", { { "CURRENT_VERSION", 0 } });
    CorvaneTest::expectMessage (pfx + "SoundListBundle.Item",
                                { message (1, "info", pfx + "ObjectInfo"),
                                  FieldSpec { 10, "performance", Type::TYPE_MESSAGE, pfx + "Performance", false, "sound_list_item" },
                                  FieldSpec { 11, "program", Type::TYPE_MESSAGE, pfx + "Program", false, "sound_list_item" } });
    CorvaneTest::expectMessage (pfx + "SoundListBundle", { scalar (1, "product_type", Type::TYPE_STRING),
                                                           message (2, "sound_list", pfx + "SoundList"),
                                                           message (3, "item", pfx + "SoundListBundle.Item", true) });
}

TEST (SoundListMessages, ANewSetListIsOnlyItsItems)
{
    // What the editor creates: 64 slots naming one performance, every other field left empty.
    const std::string init (16, '\x11');
    ZubiProtocolMessage::SoundList list;
    for (int slot = 0; slot < 64; ++slot)
        list.add_item()->set_uuid (init);

    std::string oneItem = "22 12 0a 10";
    for (int i = 0; i < 16; ++i)
        oneItem += " 11";
    std::string expected;
    for (int slot = 0; slot < 64; ++slot)
        expected += (slot == 0 ? "" : " ") + oneItem;
    EXPECT_EQ (wireHex (list), expected);

    ZubiProtocolMessage::SoundList back;
    ASSERT_TRUE (back.ParseFromString (list.SerializeAsString()));
    EXPECT_EQ (back.item_size(), 64);
    EXPECT_TRUE (back.name().empty());
    EXPECT_TRUE (back.copied_from_uuid().empty());
}
