/*
 * Tests the JSON reader and writer for MIDI-CI Property Exchange. The reading side pulls single
 * values out of header text and falls back to a default where the text does not fit, and the
 * request and reply header parsers are checked for the same behaviour. The writing side is
 * compared as exact text, so key order and blanks count as part of the result. Names pass through
 * escaping, and program lists are cut to the rows that exist.
 */
#include "MIDI/MidiCiJson.h"

#include <gtest/gtest.h>

using Corvane::Midi::MidiCi::MidiCiJson;
using Corvane::Midi::MidiCi::RemoteDevice;
using Corvane::Midi::MidiCi::ResourceEntry;
using Corvane::Midi::MidiCi::SchemaResourceEntry;

TEST (MidiCiJson, RequestHeadersNeedBracesAndAResource)
{
    // The last text has a resource but no braces, and the second has braces but no resource. Both
    // leave all fields at their defaults, even the offset and limit that could be read.
    for (const std::string text : { "{}", "{\"offset\":5,\"limit\":3}", "\"resource\":\"DeviceInfo\"" })
    {
        const auto header = MidiCiJson::parseRequestHeader (text);
        EXPECT_EQ (header.resource, "") << text;
        EXPECT_EQ (header.mutualEncoding, "ASCII");
        EXPECT_EQ (header.offset, -1);
        EXPECT_EQ (header.limit, -1);
        EXPECT_FALSE (header.setPartial);
    }

    // Here setPartial is the quoted text "true", which counts as true just like the bare word
    // tested further down.
    const auto full = MidiCiJson::parseRequestHeader (
        "{\"resource\":\"ProgramList\",\"resId\":\"bank\",\"offset\":5,\"limit\":12,\"setPartial\":\"true\",\"mutualEncoding\":\"Mcoded7\"}");
    EXPECT_EQ (full.resource, "ProgramList");
    EXPECT_EQ (full.resId, "bank");
    EXPECT_EQ (full.offset, 5);
    EXPECT_EQ (full.limit, 12);
    EXPECT_TRUE (full.setPartial);
    EXPECT_EQ (full.mutualEncoding, "Mcoded7");
}

TEST (MidiCiJson, NumberAndFlagReadersTakeTheDefaultForAnythingOdd)
{
    struct Case
    {
        const char* json;
        std::int32_t expected;
    };
    // The reader expects the digits directly after the colon and a number that fits an int32. The
    // default is -1, so the -7 case also shows that negative numbers are read and not mistaken for
    // a failure.
    const Case numbers[] = {
        { "{\"offset\": 5}", -1 },            // a blank after the colon
        { "{\"offset\":5}", 5 },              // last value before the brace
        { "{\"offset\":-7,\"x\":1}", -7 },
        { "{\"offset\":99999999999}", -1 },   // past int32
        { "{\"offset\":-}", -1 },
        { "{\"offset\"}", -1 },
        { "{\"other\":4}", -1 },
    };
    for (const auto& c : numbers)
        EXPECT_EQ (MidiCiJson::getJsonInt (c.json, "offset", -1), c.expected) << c.json;

    // The number 1 is not a flag, so the default comes back. In the last of these three checks the
    // default is true, which proves that false was really read from the text.
    EXPECT_FALSE (MidiCiJson::getJsonBool ("{\"setPartial\":1}", "setPartial", false));
    EXPECT_TRUE (MidiCiJson::getJsonBool ("{\"setPartial\":true}", "setPartial", false));
    EXPECT_FALSE (MidiCiJson::getJsonBool ("{\"setPartial\":false}", "setPartial", true));
    EXPECT_EQ (MidiCiJson::getJsonString ("{\"resId\":5}", "resId", "none"), "none");

    const auto reply = MidiCiJson::parseReplyHeader ("{\"status\":200,\"message\":\"ok\",\"cacheTime\":30}");
    EXPECT_EQ (reply.status, 200);
    EXPECT_EQ (reply.message, "ok");
    EXPECT_EQ (reply.cacheTime, 30);
    // Without braces the status is not picked up, although a number follows the colon.
    EXPECT_EQ (MidiCiJson::parseReplyHeader ("status:200").status, -1);
}

TEST (MidiCiJson, WritersMatchByteForByte)
{
    EXPECT_EQ (MidiCiJson::makeReplyHeader (404), "{\"status\":404}");
    EXPECT_EQ (MidiCiJson::makeSubscriptionReplyHeader ("sub1", 200), "{\"status\":200,\"subscribeId\":\"sub1\"}");

    EXPECT_EQ (MidiCiJson::makeResourceListJson ({ { "DeviceInfo", false }, { "ChannelList", true } }, {}),
               "[{\"resource\":\"DeviceInfo\"},{\"resource\":\"ChannelList\",\"canSubscribe\":true}]");
    EXPECT_EQ (MidiCiJson::makeResourceListJson ({}, { { "X", "T", "id", 1, true } }), "");
    // For a plain resource canSubscribe is written only when true, whereas a schema resource
    // writes it either way. The blank after "schema": is part of the expected bytes.
    EXPECT_EQ (MidiCiJson::makeResourceListJson ({ { "A", false } }, { { "X", "Title", "x-id", 7, false } }),
               "[{\"resource\":\"A\"},{\"resource\":\"X\",\"canSet\":\"none\",\"canSubscribe\":false,"
               "\"schema\": {\"title\":\"Title\",\"type\":\"object\",\"$ref\":\"midi+jsonschema://x-id\"}}]");

    RemoteDevice device;
    EXPECT_EQ (MidiCiJson::makeDeviceInfoJson (device), "");
    // The eleven bytes split into 3 for the manufacturer, 2 for the family, 2 for the model and 4
    // for the version, so 0x7D, 0, 0 becomes [125,0,0] and 3, 0, 0, 0 becomes the versionId.
    device.identity = { 0x7D, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0 };
    device.manufacturer = "Maker";
    device.family = "Fam";
    device.model = "Mod";
    device.version = "1.0";
    EXPECT_EQ (MidiCiJson::makeDeviceInfoJson (device),
               "{\"manufacturerId\":[125,0,0],\"manufacturer\":\"Maker\",\"familyId\":[1,0],\"family\":\"Fam\",\"modelId\":[2,0],"
               "\"model\":\"Mod\",\"versionId\":[3,0,0,0],\"version\":\"1.0\"}");

    // The numbers 0, 1 and 5 form bankPC. The program list is the first link, and the extra
    // resource names follow it as links without a resId or title.
    EXPECT_EQ (MidiCiJson::makeChannelListJson ("Part 1", 1, "Piano", 0, 1, 5, "list", "Programs", { "X" }),
               "[{\"title\":\"Part 1\",\"channel\":1,\"programTitle\":\"Piano\",\"bankPC\":[0,1,5],\"links\":[{\"resource\":\"ProgramList\","
               "\"resId\":\"list\",\"title\":\"Programs\"},{\"resource\":\"X\"}]}]");
}

TEST (MidiCiJson, NamesAreEscapedAndPlainNamesStayTheSame)
{
    EXPECT_EQ (MidiCiJson::escape ("Grand Piano 1"), "Grand Piano 1");
    EXPECT_EQ (MidiCiJson::escape ("a\"b\\c\n"), "a\\\"b\\\\c\\u000a");
    RemoteDevice device;
    device.identity[0] = 1;
    device.model = "The \"Big\" One";
    EXPECT_NE (MidiCiJson::makeDeviceInfoJson (device).find ("\"model\":\"The \\\"Big\\\" One\""), std::string::npos);
}

TEST (MidiCiJson, ProgramListsAreClampedToTheList)
{
    std::vector<std::int64_t> rows (10);
    // Row ids run from 100 to 109, so an id can't be confused with its index from 0 to 9 in the
    // output.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::int64_t> (100 + i);
    // Failing for row 104 shows that a row which can't be read still keeps its place in the list,
    // without shifting the program numbers after it.
    const auto reader = [] (std::int64_t row, MidiCiJson::ProgramInfo& program) {
        if (row == 104)
            return false;
        program.title = "P" + std::to_string (row);
        if (row == 103)
        {
            program.categories = { "Keys", "Pads" };
            program.tags = { "soft" };
        }
        return true;
    };

    // Offset 3 and limit 2 select rows 103 and 104. The last bankPC number is the index in the
    // whole list, 3 and 4, not the position within the reply.
    EXPECT_EQ (MidiCiJson::makeProgramListJson (rows, 3, 2, reader),
               "[{\"title\":\"P103\",\"bankPC\":[0,0,3],\"category\":[\"Keys\", \"Pads\"],\"tags\":[\"soft\"]},"
               "{\"title\":\"\",\"bankPC\":[0,0,4]}]");
    // An offset equal to the size is already past the last row.
    EXPECT_EQ (MidiCiJson::makeProgramListJson (rows, 10, 5, reader), "[]");
    EXPECT_EQ (MidiCiJson::makeProgramListJson (rows, 2, -1, reader), "[]");
    // A negative offset is moved to 0 and the limit of 1 stays as it is, so one row is written.
    EXPECT_EQ (MidiCiJson::makeProgramListJson (rows, -5, 1, reader), "[{\"title\":\"P100\",\"bankPC\":[0,0,0]}]");
    // Both numbers are the int32 maximum, so their sum does not fit an int32. The result must
    // still be an empty list.
    EXPECT_EQ (MidiCiJson::makeProgramListJson (rows, 2147483647, 2147483647, reader), "[]");
}
