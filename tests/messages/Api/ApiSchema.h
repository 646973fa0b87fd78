#pragma once

#include "SchemaCheck.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Short forms for the schema tables of the service, notification and database messages.
namespace ApiSchema
{
using CorvaneTest::FieldSpec;
using Type = google::protobuf::FieldDescriptor;

/** Field 1 of every response: the result code. */
inline FieldSpec result()
{
    return { 1, "result", Type::TYPE_ENUM, "ZubiProtocolMessage.QueryResult" };
}

/** A single scalar field. */
inline FieldSpec scalar (int number, const std::string& name, Type::Type type, const std::string& oneof = {})
{
    return { number, name, type, {}, false, oneof };
}

/** A repeated scalar field; numeric ones must be packed. */
inline FieldSpec list (int number, const std::string& name, Type::Type type)
{
    const bool numeric = type != Type::TYPE_STRING && type != Type::TYPE_BYTES;
    return { number, name, type, {}, true, {}, numeric };
}

/** A message field, by the full name of its type. */
inline FieldSpec message (int number, const std::string& name, const std::string& fullType, bool repeated = false)
{
    return { number, name, Type::TYPE_MESSAGE, fullType, repeated };
}

/** An enum field, by the full name of its type; repeated ones must be packed. */
inline FieldSpec enumField (int number, const std::string& name, const std::string& fullType, bool repeated = false)
{
    return { number, name, Type::TYPE_ENUM, fullType, repeated, {}, repeated };
}

/** Parses hex wire bytes into a fresh message of the prototype's type; null when they do not parse. */
inline std::unique_ptr<google::protobuf::Message> parse (const google::protobuf::Message& prototype, const std::string& hex)
{
    std::unique_ptr<google::protobuf::Message> parsed (prototype.New());
    if (! parsed->ParseFromString (CorvaneTest::fromHex (hex)))
        return nullptr;
    return parsed;
}
} // namespace ApiSchema
