#pragma once

#include <google/protobuf/descriptor.h>

#include <string>
#include <utility>
#include <vector>

namespace CorvaneTest
{
/** One expected field of a message, in declaration order.
    `typeName` is the full name of a message or enum field's type ("ZubiProtocolMessage.Value"). */
struct FieldSpec
{
    int number;
    std::string name;
    google::protobuf::FieldDescriptor::Type type;
    std::string typeName = {};
    bool repeated = false;
    std::string oneof = {};
    bool packed = false;
};

/** One expected method of a service, in declaration order (types by full name). */
struct MethodSpec
{
    std::string name;
    std::string input;
    std::string output;
};

/** Checks that a registered file exists with this package and exactly these imports, in order. */
void expectFile (const std::string& registeredName, const std::string& package, const std::vector<std::string>& imports);

/** Checks a message's fields: count, declaration order, numbers, names, types, labels and oneofs. */
void expectMessage (const std::string& fullName, const std::vector<FieldSpec>& fields);

/** Checks an enum's values: count, order, names and numbers. */
void expectEnum (const std::string& fullName, const std::vector<std::pair<std::string, int>>& values);

/** Checks a service's methods: count, order, names, request and response types. */
void expectService (const std::string& fullName, const std::vector<MethodSpec>& methods);

/** Checks that exactly these fields of a message (by name) carry the option `deprecated`. */
void expectDeprecatedFields (const std::string& messageFullName, const std::vector<std::string>& fieldNames);

/** Checks a registered file's top-level message types: count, declaration order and names. */
void expectFileMessages (const std::string& registeredName, const std::vector<std::string>& names);

/** Checks the message types nested in a message: count, declaration order and names. */
void expectNestedMessages (const std::string& fullName, const std::vector<std::string>& names);

/** Checks that a registered file declares exactly one file option, cc_enable_arenas = true. */
void expectArenasOnly (const std::string& registeredName);

/** The message type registered under this full name, or nullptr (with a test failure). */
const google::protobuf::Descriptor* findMessage (const std::string& fullName);
} // namespace CorvaneTest
