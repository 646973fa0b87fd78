/*
 * Looks up schema files by path in the pool of generated descriptors and compares package, file
 * options and service names with a fixed table. A second pass walks from those files to their
 * messages, nested ones included, and checks that the default instances hold nothing. The tests
 * work through descriptors and reflection and name no message class of these schemas, so the
 * lookups depend on the schema code being linked into the test program and registering itself at
 * start-up.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;
using google::protobuf::MessageFactory;

struct RegisteredFile
{
    std::string name;
    // In declaration order, because the test compares whole vectors; an empty list means the file
    // must declare no service.
    std::vector<std::string> services;
};

// The files of the object, descriptor, event and undo services and the storage records.
const std::vector<RegisteredFile> files {
    { "API/Message/QueryResult.proto", {} },
    { "API/Message/ObjectPath.proto", {} },
    { "API/Message/ObjectMessages.proto", { "ObjectService" } },
    { "API/Message/ParameterDescriptorMessages.proto", { "ParameterDescriptorService" } },
    { "API/Message/EventMessages.proto", { "EventService" } },
    { "API/Message/UndoMessages.proto", { "UndoService" } },
    { "API/Message/UndoStatus.proto", {} },
    { "Storage/FileInfo.proto", {} },
    { "Storage/ObjectInfo.proto", {} },
    { "Storage/ExtendedFileInfo.proto", {} },
};

void collectMessages (const Descriptor* message, std::vector<const Descriptor*>& out)
{
    // Parent before children, to any depth of nesting.
    out.push_back (message);
    for (int i = 0; i < message->nested_type_count(); ++i)
        collectMessages (message->nested_type (i), out);
}
} // namespace

TEST (ServiceMessagesRegistration, EveryFileIsFoundByItsRegisteredName)
{
    for (const auto& expected : files)
    {
        const FileDescriptor* file = DescriptorPool::generated_pool()->FindFileByName (expected.name);
        // Stops the test at the first unknown path, since the next lines dereference the pointer;
        // later table entries then go unchecked.
        ASSERT_NE (file, nullptr) << expected.name;
        EXPECT_EQ (file->package(), "ZubiProtocolMessage") << expected.name;

        // Exactly one file option: arena support.
        google::protobuf::FileOptions arenasOnly;
        arenasOnly.set_cc_enable_arenas (true);
        // Comparing serialised options catches extra ones too: an option set beyond the arena flag
        // would add bytes.
        EXPECT_EQ (file->options().SerializeAsString(), arenasOnly.SerializeAsString()) << expected.name;

        std::vector<std::string> services;
        for (int i = 0; i < file->service_count(); ++i)
            services.push_back (file->service (i)->name());
        EXPECT_EQ (services, expected.services) << expected.name;
    }
}

TEST (ServiceMessagesRegistration, DefaultInstancesAreEmpty)
{
    for (const auto& expected : files)
    {
        const FileDescriptor* file = DescriptorPool::generated_pool()->FindFileByName (expected.name);
        ASSERT_NE (file, nullptr) << expected.name;
        std::vector<const Descriptor*> messages;
        for (int i = 0; i < file->message_type_count(); ++i)
            collectMessages (file->message_type (i), messages);
        for (const Descriptor* type : messages)
        {
            // The factory owns this shared, immutable default instance, so it is read but not
            // freed.
            const google::protobuf::Message* prototype = MessageFactory::generated_factory()->GetPrototype (type);
            ASSERT_NE (prototype, nullptr) << type->full_name();
            std::vector<const google::protobuf::FieldDescriptor*> set;
            prototype->GetReflection()->ListFields (*prototype, &set);
            EXPECT_TRUE (set.empty()) << type->full_name();
            for (int i = 0; i < type->oneof_decl_count(); ++i)
                EXPECT_EQ (prototype->GetReflection()->GetOneofFieldDescriptor (*prototype, type->oneof_decl (i)), nullptr)
                    << type->full_name();
            // Zero size also rules out unknown fields, which ListFields does not report.
            EXPECT_EQ (prototype->ByteSizeLong(), 0u) << type->full_name();
        }
    }
}
