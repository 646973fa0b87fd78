/*
 * Checks the translation of values between a source descriptor and a target range, either linearly
 * or through a table of pairs. The helpers build protocol messages, the factory turns them into
 * remapping objects, and the tests map values both ways with the source descriptor passed in on
 * each call. The last test puts several remappings in a list, looks them up by source name and
 * writes them back to messages. Transform types the factory does not know give a null pointer,
 * which the list leaves out.
 */
#include "API/Client/ParameterDescriptorRemapping.pb.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/ParameterDescriptorLinearRemapping.h"
#include "Parameter/ParameterDescriptorRemappingList.h"
#include "Parameter/ParameterDescriptorTableRemapping.h"

#include <gtest/gtest.h>

using namespace Corvane;
using Message = ZubiProtocolMessage::ParameterDescriptorRemapping;

namespace
{
/** A source descriptor with a fixed value range. */
class RangeDescriptor : public ParameterDescriptor
{
public:
    // The range keeps the Value type it is given, so the same class serves as an integer and as a
    // float source.
    RangeDescriptor (Value minimum, Value maximum) : min (std::move (minimum)), max (std::move (maximum)) {}
    Value getMinValue() const override { return min; }
    Value getMaxValue() const override { return max; }
    ParameterType getType() const override { return NUMERIC_INT; }
    Value convertTextToValue (const std::string&) const override { return {}; }
    std::string convertValueToText (const Value&) const override { return {}; }

private:
    Value min, max;
};

// The source range is not part of the message, which carries just the source's name; the range
// comes from the descriptor given to the mapping calls.
Message linearMessage (Value toMin, Value toMax, ZubiProtocolMessage::ParameterDescriptor_Type type = ZubiProtocolMessage::ParameterDescriptor::NUMERIC_INT)
{
    Message m;
    m.set_remap_from_descriptor_name ("Source");
    m.set_transform_type (Message::TRANSFORM_LINEAR);
    auto* to = m.mutable_remap_to_descriptor();
    toMin.toMessage (*to->mutable_min_value());
    toMax.toMessage (*to->mutable_max_value());
    to->set_type (type);
    return m;
}

// The pairs are added in the order given and duplicates are kept, so the tests can check how
// reading sorts and merges them.
Message tableMessage (std::initializer_list<std::pair<Value, Value>> pairs)
{
    Message m;
    m.set_remap_from_descriptor_name ("Table");
    m.set_transform_type (Message::TRANSFORM_TABLE);
    for (const auto& [from, to] : pairs)
    {
        auto* entry = m.add_transform_table();
        from.toMessage (*entry->mutable_from());
        to.toMessage (*entry->mutable_to());
    }
    return m;
}
} // namespace

TEST (ParameterDescriptorRemapping, LinearBetweenIntRanges)
{
    const RangeDescriptor source (Value::makeInt (0), Value::makeInt (127));
    const auto remapping = ParameterDescriptorRemapping::createFromMessage (linearMessage (Value::makeInt (0), Value::makeInt (100)));
    ASSERT_NE (remapping, nullptr);
    EXPECT_EQ (remapping->getTransformType(), ParameterDescriptorRemapping::TRANSFORM_LINEAR);
    EXPECT_EQ (remapping->getRemapFromName(), "Source");
    // The addresses are compared, so an integer target has to use the shared converter instance
    // and not an equal one of its own.
    EXPECT_EQ (remapping->getTextConverter(), &IntegerNumberParameterTextConverter<0>::getInstance());

    // Results round to the nearest integer: 64 * 100 / 127 = 50.4 gives 50, and back 50 * 127 /
    // 100 = 63.5 gives 64. Several source values share one target value, so a round trip need not
    // return the starting value: 1 maps back to 1.27, which becomes 1.
    const struct
    {
        std::int32_t in;
        bool forward;
        std::int32_t out;
    } cases[] = {
        { 127, true, 100 }, { 64, true, 50 }, { 0, true, 0 }, { 50, false, 64 }, { 100, false, 127 }, { 1, false, 1 },
    };
    for (const auto& c : cases)
    {
        const auto result = c.forward ? remapping->mapValue (source, Value::makeInt (c.in)) : remapping->mapValueBack (source, Value::makeInt (c.in));
        EXPECT_EQ (result, Value::makeInt (c.out)) << c.in << (c.forward ? " forward" : " back");
    }
    // For a linear remapping the convert calls agree with the map calls: to target is forward, to
    // source is back.
    EXPECT_EQ (remapping->convertToTarget (source, Value::makeInt (127)), Value::makeInt (100));
    EXPECT_EQ (remapping->convertToSource (source, Value::makeInt (50)), Value::makeInt (64));
}

TEST (ParameterDescriptorRemapping, LinearFloatsAndEmptyRanges)
{
    const RangeDescriptor source (Value::makeFloat (-1.0f), Value::makeFloat (1.0f));
    const auto remapping = ParameterDescriptorRemapping::createFromMessage (linearMessage (Value::makeFloat (0.0f), Value::makeFloat (10.0f)));
    // 0 is halfway through -1 to 1, giving 5 of 0 to 10. Back, 2.5 is a quarter of the way, giving
    // -1 + 0.25 * 2 = -0.5.
    EXPECT_EQ (remapping->mapValue (source, Value::makeFloat (0.0f)), Value::makeFloat (5.0f));
    EXPECT_EQ (remapping->mapValueBack (source, Value::makeFloat (2.5f)), Value::makeFloat (-0.5f));

    // Ranges without extent answer the other range's minimum instead of dividing by zero.
    const RangeDescriptor flat (Value::makeInt (3), Value::makeInt (3));
    // The flat range is the source here, so the answer is the target's minimum, 10. In the second
    // case the target is flat and mapping back gives the source's minimum, 0.
    const auto toInts = ParameterDescriptorRemapping::createFromMessage (linearMessage (Value::makeInt (10), Value::makeInt (20)));
    EXPECT_EQ (toInts->mapValue (flat, Value::makeInt (3)), Value::makeInt (10));
    const auto toFlat = ParameterDescriptorRemapping::createFromMessage (linearMessage (Value::makeInt (7), Value::makeInt (7)));
    const RangeDescriptor normal (Value::makeInt (0), Value::makeInt (10));
    EXPECT_EQ (toFlat->mapValueBack (normal, Value::makeInt (7)), Value::makeInt (0));

    // Texts in the target need no integer converter.
    const auto strings = ParameterDescriptorRemapping::createFromMessage (
        linearMessage (Value::makeInt (0), Value::makeInt (3), ZubiProtocolMessage::ParameterDescriptor::STRING_LIST));
    EXPECT_EQ (strings->getTextConverter(), nullptr);
}

TEST (ParameterDescriptorRemapping, TableLookups)
{
    const RangeDescriptor source (Value::makeInt (0), Value::makeInt (127));
    const auto remapping = ParameterDescriptorRemapping::createFromMessage (
        tableMessage ({ { Value::makeInt (2), Value::makeInt (20) }, { Value::makeInt (1), Value::makeInt (10) } }));
    ASSERT_NE (remapping, nullptr);
    EXPECT_EQ (remapping->getTransformType(), ParameterDescriptorRemapping::TRANSFORM_TABLE);

    // In a table, mapValueBack goes from the "from" side to the "to" side, and mapValue searches
    // the "to" side for its "from". A miss differs too: mapValueBack returns the input unchanged,
    // so 3 stays 3, while mapValue falls back to an entry of the table.
    EXPECT_EQ (remapping->mapValueBack (source, Value::makeInt (2)), Value::makeInt (20));
    EXPECT_EQ (remapping->mapValueBack (source, Value::makeInt (3)), Value::makeInt (3));
    EXPECT_EQ (remapping->mapValue (source, Value::makeInt (20)), Value::makeInt (2));
    EXPECT_EQ (remapping->mapValue (source, Value::makeInt (30)), Value::makeInt (1)); // lowest key's from
    EXPECT_EQ (remapping->mapValue (source, Value::makeInt64 (10)), Value::makeInt (1)); // tags must match

    // Written back in ascending key order, whatever the order read.
    Message written;
    // Entries were read as 2, 1 and are written as 1, 2, so a message may come back in another
    // order though its pairs are the same.
    remapping->toMessage (written);
    ASSERT_EQ (written.transform_table_size(), 2);
    EXPECT_EQ (written.transform_table (0).from().int_value(), 1);
    EXPECT_EQ (written.transform_table (1).from().int_value(), 2);
    EXPECT_EQ (written.transform_type(), Message::TRANSFORM_TABLE);
    EXPECT_EQ (written.remap_from_descriptor_name(), "Table");
}

TEST (ParameterDescriptorRemapping, TableKeysCollide)
{
    // The factory returns the base type, and the cast is needed to reach the table itself. It
    // gives null for any other kind of remapping, which the assertion below catches before the
    // table is used.
    const auto remapping = std::dynamic_pointer_cast<ParameterDescriptorTableRemapping> (ParameterDescriptorRemapping::createFromMessage (
        tableMessage ({ { Value::makeInt (5), Value::makeInt (50) },
                        { Value::makeInt (5), Value::makeInt (55) },
                        { Value (std::string_view ("text")), Value::makeInt (1) },
                        { Value::makeInt (0), Value::makeInt (2) } })));
    ASSERT_NE (remapping, nullptr);
    const auto& table = remapping->getTable();
    // Four pairs leave two entries, because the two pairs for 5 share one key and the text shares
    // key 0 with the integer 0.
    ASSERT_EQ (table.size(), 2u);
    EXPECT_EQ (table.at (5).second, Value::makeInt (55));
    // A non-int from files under key 0, keeps the first from and takes the last to.
    EXPECT_EQ (table.at (0).first, Value (std::string_view ("text")));
    EXPECT_EQ (table.at (0).second, Value::makeInt (2));
}

TEST (ParameterDescriptorRemapping, UnknownTransformTypeGivesNone)
{
    Message m = linearMessage (Value::makeInt (0), Value::makeInt (1));
    // The cast makes an enum value that the factory has no case for; the rest of the message is a
    // valid linear remapping, so the type alone causes the null result.
    m.set_transform_type (static_cast<Message::TransformType> (2));
    EXPECT_EQ (ParameterDescriptorRemapping::createFromMessage (m), nullptr);

    // An absent remap-to descriptor reads as an empty one.
    Message bare;
    bare.set_transform_type (Message::TRANSFORM_LINEAR);
    const auto remapping = ParameterDescriptorRemapping::createFromMessage (bare);
    ASSERT_NE (remapping, nullptr);
    EXPECT_EQ (remapping->getRemapToDescriptor().getType(), ParameterDescriptor::NUMERIC_INT);
    // A missing minimum reads as a null Value and not as integer 0, so code that uses the target's
    // range must expect null.
    EXPECT_TRUE (remapping->getRemapToDescriptor().getMinValue().isNull());
}

TEST (ParameterDescriptorRemappingList, FindsByExactNameAndRoundTrips)
{
    google::protobuf::RepeatedPtrField<Message> messages;
    *messages.Add() = linearMessage (Value::makeInt (0), Value::makeInt (100));
    auto unknown = linearMessage (Value::makeInt (0), Value::makeInt (1));
    unknown.set_transform_type (static_cast<Message::TransformType> (7));
    *messages.Add() = unknown;
    *messages.Add() = tableMessage ({ { Value::makeInt (1), Value::makeInt (10) } });

    ParameterDescriptorRemappingList list;
    // This entry is there to be replaced: reading the messages discards what the list held before,
    // so the table found later is the one from the messages.
    list.add (ParameterDescriptorRemapping::createFromMessage (tableMessage ({})));
    list.readFromMessages (messages);
    // Three messages give two remappings, as the one with the unknown type is skipped without
    // stopping the read. The others keep their message order, which the indices below rely on.
    ASSERT_EQ (list.getRemappings().size(), 2u);

    EXPECT_EQ (list.findByName ("Source"), list.getRemappings()[0]);
    EXPECT_EQ (list.findByName ("Table"), list.getRemappings()[1]);
    // The lookup is case sensitive and does not accept a prefix.
    EXPECT_EQ (list.findByName ("source"), nullptr);
    EXPECT_EQ (list.findByName ("Sourc"), nullptr);

    // auto copies the pointer out of the list, so the object is still held here after the list
    // drops it.
    const auto first = list.getRemappings()[0];
    // Adding an entry that is already in the list, or a null pointer, changes nothing.
    list.add (first);
    list.add (nullptr);
    EXPECT_EQ (list.getRemappings().size(), 2u);

    google::protobuf::RepeatedPtrField<Message> written;
    list.writeToMessages (written);
    ASSERT_EQ (written.size(), 2);
    EXPECT_EQ (written[0].remap_from_descriptor_name(), "Source");
    EXPECT_EQ (written[0].remap_to_descriptor().max_value().int_value(), 100);
    EXPECT_EQ (written[1].transform_table_size(), 1);

    // Removal goes by the object's address and not by its name.
    list.remove (first.get());
    EXPECT_EQ (list.findByName ("Source"), nullptr);
    EXPECT_EQ (list.getRemappings().size(), 1u);
}
