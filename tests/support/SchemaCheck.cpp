/*
 * Compares protobuf schemas, as compiled into the test program, with expectations written out in
 * the tests. Each check looks up a descriptor by name in the generated pool, reports a failure and
 * returns if it is absent, and otherwise compares its parts in declaration order. Reordering a
 * schema therefore fails a check even when the wire format stays the same. The failures are
 * non-fatal, so one run shows every difference a check finds, and the calling test continues.
 */
#include "SchemaCheck.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

namespace CorvaneTest
{
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

const google::protobuf::Descriptor* findMessage (const std::string& fullName)
{
    // The generated pool knows the types whose generated code is linked into the program, so a
    // null result can also mean that the code was not linked. Callers have to test for null
    // themselves, because ADD_FAILURE does not stop them.
    const auto* message = DescriptorPool::generated_pool()->FindMessageTypeByName (fullName);
    if (message == nullptr)
        ADD_FAILURE() << "message not registered: " << fullName;
    return message;
}

void expectFile (const std::string& registeredName, const std::string& package, const std::vector<std::string>& imports)
{
    // The name is the path the file had when protoc compiled it, the same form in which other
    // files import it.
    const auto* file = DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
    {
        ADD_FAILURE() << "file not registered: " << registeredName;
        return;
    }
    EXPECT_EQ (file->package(), package) << registeredName;
    EXPECT_EQ (file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3) << registeredName;
    std::vector<std::string> actual;
    for (int i = 0; i < file->dependency_count(); ++i)
        actual.push_back (file->dependency (i)->name());
    EXPECT_EQ (actual, imports) << "imports of " << registeredName;
}

void expectMessage (const std::string& fullName, const std::vector<FieldSpec>& fields)
{
    const auto* message = findMessage (fullName);
    if (message == nullptr)
        return;
    EXPECT_EQ (message->field_count(), static_cast<int> (fields.size())) << "field count of " << fullName;
    // Stops at the shorter list, since a difference in length is already reported: 3 fields
    // against 2 specs give one count failure, then fields 0 and 1 are compared. A field inserted
    // in the middle makes the later ones fail too, as they are matched by position.
    for (int i = 0; i < message->field_count() && i < static_cast<int> (fields.size()); ++i)
    {
        const FieldDescriptor* f = message->field (i);
        const FieldSpec& e = fields[static_cast<size_t> (i)];
        const std::string where = fullName + " field #" + std::to_string (i) + " (" + e.name + ")";
        EXPECT_EQ (f->name(), e.name) << where;
        EXPECT_EQ (f->number(), e.number) << where;
        EXPECT_EQ (f->type(), e.type) << where << ": type " << f->type_name();
        EXPECT_EQ (f->is_repeated(), e.repeated) << where;
        // Message and enum fields must name their type in full, package included; for a scalar
        // field the spec's type name has to stay empty.
        if (f->message_type() != nullptr)
            EXPECT_EQ (f->message_type()->full_name(), e.typeName) << where;
        else if (f->enum_type() != nullptr)
            EXPECT_EQ (f->enum_type()->full_name(), e.typeName) << where;
        else
            EXPECT_TRUE (e.typeName.empty()) << where << " is not a message or enum field";
        // Leaves out the synthetic oneof that protoc makes for a proto3 optional field, so such a
        // field is expected with an empty oneof name, like a plain one.
        const auto* oneof = f->real_containing_oneof();
        EXPECT_EQ (oneof != nullptr ? oneof->name() : std::string(), e.oneof) << where << ": oneof";
        // Checked on request alone: proto3 packs repeated numeric fields by default, so a spec
        // without the flag accepts either form.
        if (e.packed)
            EXPECT_TRUE (f->is_packed()) << where << ": packed";
    }
}

// Values are matched in the order they are declared, not by number, and an alias counts as a value
// of its own.
void expectEnum (const std::string& fullName, const std::vector<std::pair<std::string, int>>& values)
{
    const auto* type = DescriptorPool::generated_pool()->FindEnumTypeByName (fullName);
    if (type == nullptr)
    {
        ADD_FAILURE() << "enum not registered: " << fullName;
        return;
    }
    EXPECT_EQ (type->value_count(), static_cast<int> (values.size())) << "value count of " << fullName;
    for (int i = 0; i < type->value_count() && i < static_cast<int> (values.size()); ++i)
    {
        EXPECT_EQ (type->value (i)->name(), values[static_cast<size_t> (i)].first) << fullName << " #" << i;
        EXPECT_EQ (type->value (i)->number(), values[static_cast<size_t> (i)].second) << fullName << " #" << i;
    }
}

// Methods are matched by position; their names and their full request and response type names are
// compared, not whether they stream.
void expectService (const std::string& fullName, const std::vector<MethodSpec>& methods)
{
    const auto* service = DescriptorPool::generated_pool()->FindServiceByName (fullName);
    if (service == nullptr)
    {
        ADD_FAILURE() << "service not registered: " << fullName;
        return;
    }
    EXPECT_EQ (service->method_count(), static_cast<int> (methods.size())) << "method count of " << fullName;
    for (int i = 0; i < service->method_count() && i < static_cast<int> (methods.size()); ++i)
    {
        const auto* m = service->method (i);
        const MethodSpec& e = methods[static_cast<size_t> (i)];
        EXPECT_EQ (m->name(), e.name) << fullName << " method #" << i;
        EXPECT_EQ (m->input_type()->full_name(), e.input) << fullName << "." << e.name;
        EXPECT_EQ (m->output_type()->full_name(), e.output) << fullName << "." << e.name;
    }
}

// The list must be complete and in declaration order, so an empty one asserts that no field of the
// message is deprecated.
void expectDeprecatedFields (const std::string& messageFullName, const std::vector<std::string>& fieldNames)
{
    const auto* message = findMessage (messageFullName);
    if (message == nullptr)
        return;
    std::vector<std::string> actual;
    for (int i = 0; i < message->field_count(); ++i)
        if (message->field (i)->options().deprecated())
            actual.push_back (message->field (i)->name());
    EXPECT_EQ (actual, fieldNames) << "deprecated fields of " << messageFullName;
}

// Covers top-level messages; nested ones belong in expectNestedMessages.
void expectFileMessages (const std::string& registeredName, const std::vector<std::string>& names)
{
    const auto* file = DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
    {
        ADD_FAILURE() << "file not registered: " << registeredName;
        return;
    }
    std::vector<std::string> actual;
    for (int i = 0; i < file->message_type_count(); ++i)
        actual.push_back (file->message_type (i)->name());
    EXPECT_EQ (actual, names) << "messages of " << registeredName;
}

// A map field adds a nested entry type that the schema does not spell out: a map called my_values
// brings MyValuesEntry, which must be listed too.
void expectNestedMessages (const std::string& fullName, const std::vector<std::string>& names)
{
    const auto* message = findMessage (fullName);
    if (message == nullptr)
        return;
    std::vector<std::string> actual;
    for (int i = 0; i < message->nested_type_count(); ++i)
        actual.push_back (message->nested_type (i)->name());
    EXPECT_EQ (actual, names) << "nested messages of " << fullName;
}

void expectArenasOnly (const std::string& registeredName)
{
    const auto* file = DescriptorPool::generated_pool()->FindFileByName (registeredName);
    if (file == nullptr)
    {
        ADD_FAILURE() << "file not registered: " << registeredName;
        return;
    }
    google::protobuf::FileOptions arenasOnly;
    arenasOnly.set_cc_enable_arenas (true);
    // Comparing the serialised options catches any further option without naming it. A file that
    // leaves cc_enable_arenas out fails as well, even where true is the default, because an unset
    // field is not serialised.
    EXPECT_EQ (file->options().SerializeAsString(), arenasOnly.SerializeAsString()) << "options of " << registeredName;
}
} // namespace CorvaneTest
