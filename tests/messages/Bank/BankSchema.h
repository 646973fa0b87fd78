#pragma once

#include "SchemaCheck.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Short forms for the schema tables of the stored sound objects.
namespace BankSchema
{
using CorvaneTest::FieldSpec;
using Type = google::protobuf::FieldDescriptor;

/** A single field whose type is a message of the package, such as "IntParameter". */
inline FieldSpec message (int number, const std::string& name, const std::string& type, const std::string& oneof = {})
{
    return { number, name, Type::TYPE_MESSAGE, "ZubiProtocolMessage." + type, false, oneof };
}

/** A repeated field whose type is a message of the package. */
inline FieldSpec repeated (int number, const std::string& name, const std::string& type)
{
    return { number, name, Type::TYPE_MESSAGE, "ZubiProtocolMessage." + type, true };
}

/** A single scalar field. */
inline FieldSpec scalar (int number, const std::string& name, Type::Type type)
{
    return { number, name, type };
}

/** A single field whose type is an enum of the package. */
inline FieldSpec enumField (int number, const std::string& name, const std::string& type)
{
    return { number, name, Type::TYPE_ENUM, "ZubiProtocolMessage." + type };
}

/** Checks a schema file of the package with these imports, in order, and arena support. */
inline void expectFile (const std::string& registeredName, const std::vector<std::string>& imports)
{
    CorvaneTest::expectFile (registeredName, "ZubiProtocolMessage", imports);
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (registeredName);
    ASSERT_NE (file, nullptr) << registeredName;
    EXPECT_TRUE (file->options().cc_enable_arenas()) << registeredName;
}

/** Parses hex wire bytes into a fresh message of the prototype's type and serialises it again;
    the bytes must come back unchanged. */
inline void expectRoundTrip (const google::protobuf::Message& prototype, const std::string& hex)
{
    std::unique_ptr<google::protobuf::Message> parsed (prototype.New());
    ASSERT_TRUE (parsed->ParseFromString (CorvaneTest::fromHex (hex))) << prototype.GetTypeName() << ": " << hex;
    EXPECT_EQ (CorvaneTest::wireHex (*parsed), CorvaneTest::toHex (CorvaneTest::fromHex (hex))) << prototype.GetTypeName();
}

/** True when hex wire bytes parse as a message of the prototype's type. */
inline bool parses (const google::protobuf::Message& prototype, const std::string& hex)
{
    std::unique_ptr<google::protobuf::Message> parsed (prototype.New());
    return parsed->ParseFromString (CorvaneTest::fromHex (hex));
}
} // namespace BankSchema
