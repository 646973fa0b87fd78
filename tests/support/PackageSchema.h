#pragma once

#include "SchemaCheck.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Short forms for the schema tables of the stored-object messages of package ZubiProtocolMessage.
namespace CorvaneTest::PackageSchema
{
using CorvaneTest::FieldSpec;
using Type = google::protobuf::FieldDescriptor;
using EnumValues = std::vector<std::pair<std::string, int>>;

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

/** A single field whose type is an enum of the package, such as "StepType". */
inline FieldSpec enumField (int number, const std::string& name, const std::string& type)
{
    return { number, name, Type::TYPE_ENUM, "ZubiProtocolMessage." + type };
}

/** Checks a schema file of the package: proto3, arena support as its only file option, no
    service or extension, and exactly these imports in order. */
inline void expectFile (const std::string& registeredName, const std::vector<std::string>& imports)
{
    CorvaneTest::expectFile (registeredName, "ZubiProtocolMessage", imports);
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
        return;
    google::protobuf::FileOptions onlyArenas;
    onlyArenas.set_cc_enable_arenas (true);
    EXPECT_EQ (file->options().SerializeAsString(), onlyArenas.SerializeAsString()) << registeredName;
    EXPECT_EQ (file->service_count(), 0) << registeredName;
    EXPECT_EQ (file->extension_count(), 0) << registeredName;
}

/** The full names of a file's top-level messages and enums, messages first, in declaration order. */
inline std::vector<std::string> topLevelTypes (const std::string& registeredName)
{
    std::vector<std::string> names;
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
        return names;
    for (int i = 0; i < file->message_type_count(); ++i)
        names.push_back (file->message_type (i)->full_name());
    for (int i = 0; i < file->enum_type_count(); ++i)
        names.push_back (file->enum_type (i)->full_name());
    return names;
}

/** The short names of a file's top-level messages (or enums), in order of declaration. */
inline std::vector<std::string> topLevelNames (const std::string& registeredName, bool enums)
{
    std::vector<std::string> names;
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
        return names;
    const int count = enums ? file->enum_type_count() : file->message_type_count();
    for (int i = 0; i < count; ++i)
        names.push_back (enums ? file->enum_type (i)->name() : file->message_type (i)->name());
    return names;
}

/** The single-value enum `Version` { CURRENT_VERSION = 0 } nested in a message. */
inline void expectCurrentVersionOnly (const std::string& messageFullName)
{
    CorvaneTest::expectEnum (messageFullName + ".Version", { { "CURRENT_VERSION", 0 } });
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
} // namespace CorvaneTest::PackageSchema
