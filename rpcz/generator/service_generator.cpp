#include "service_generator.h"

#include <google/protobuf/compiler/cpp/names.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <map>
#include <memory>

namespace rpcz
{
namespace
{
using google::protobuf::FileDescriptor;
using google::protobuf::MethodDescriptor;
using google::protobuf::ServiceDescriptor;
using google::protobuf::io::Printer;
using Variables = std::map<std::string, std::string>;

std::string strip_proto (const std::string& file_name)
{
    const std::string suffix = ".proto";
    if (file_name.size() >= suffix.size() && file_name.compare (file_name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return file_name.substr (0, file_name.size() - suffix.size());
    return file_name;
}

std::string cpp_namespace (const std::string& package)
{
    std::string result;
    for (char c : package)
        result += c == '.' ? std::string ("::") : std::string (1, c);
    return result;
}

Variables method_variables (const MethodDescriptor* method)
{
    using google::protobuf::compiler::cpp::QualifiedClassName;
    return { { "method", method->name() },
             { "index", std::to_string (method->index()) },
             { "in", QualifiedClassName (method->input_type()) },
             { "out", QualifiedClassName (method->output_type()) } };
}

Variables service_variables (const ServiceDescriptor* service)
{
    return { { "name", service->name() },
             { "full_name", service->full_name() },
             { "service_index", std::to_string (service->index()) } };
}

void open_namespace (Printer& out, const FileDescriptor* file)
{
    if (! file->package().empty())
        out.Print ("namespace $ns$\n{\n", "ns", cpp_namespace (file->package()));
}

void close_namespace (Printer& out, const FileDescriptor* file)
{
    if (! file->package().empty())
        out.Print ("} // namespace $ns$\n", "ns", cpp_namespace (file->package()));
}

void generate_header_service (Printer& out, const ServiceDescriptor* service)
{
    const Variables vars = service_variables (service);
    out.Print (vars,
               "/** Service base of $full_name$. An implementation derives from it and overrides the\n"
               "    methods it serves; every other method answers METHOD_NOT_IMPLEMENTED. */\n"
               "class $name$ : public ::rpcz::service\n"
               "{\n"
               "protected:\n"
               "    $name$() = default;\n"
               "\n"
               "public:\n"
               "    ~$name$() override = default;\n"
               "    $name$ (const $name$&) = delete;\n"
               "    $name$& operator= (const $name$&) = delete;\n"
               "\n"
               "    /** The service's descriptor, looked up once in the generated pool. */\n"
               "    static const ::google::protobuf::ServiceDescriptor* descriptor();\n"
               "\n"
               "    const ::google::protobuf::ServiceDescriptor* GetDescriptor() override;\n"
               "    const ::google::protobuf::Message& GetRequestPrototype (const ::google::protobuf::MethodDescriptor* method) const override;\n"
               "    const ::google::protobuf::Message& GetResponsePrototype (const ::google::protobuf::MethodDescriptor* method) const override;\n"
               "    void call_method (const ::google::protobuf::MethodDescriptor* method, const ::google::protobuf::Message& request,\n"
               "                      ::rpcz::server_channel* channel) override;\n");
    for (int i = 0; i < service->method_count(); ++i)
    {
        out.Print (method_variables (service->method (i)),
                   "\n"
                   "    /** Serves $method$ (method $index$); answer through `response` exactly once. */\n"
                   "    virtual void $method$ (const $in$& request, ::rpcz::reply<$out$> response);\n");
    }
    out.Print ("};\n\n");

    out.Print (vars,
               "/** Client stub of $full_name$. Each method has a blocking form, with a deadline in\n"
               "    milliseconds (-1: none), which throws rpcz::rpc_error unless the call ends OK, and an\n"
               "    asynchronous form, which completes on an RPC worker thread. */\n"
               "class $name$_Stub\n"
               "{\n"
               "public:\n"
               "    /** A stub calling the service under its short name; deletes `channel` when it owns it. */\n"
               "    explicit $name$_Stub (::rpcz::rpc_channel* channel, bool owns_channel = false);\n"
               "\n"
               "    /** A stub calling a service registered under `service_name`. */\n"
               "    $name$_Stub (::rpcz::rpc_channel* channel, const ::std::string& service_name, bool owns_channel = false);\n"
               "\n"
               "    /** A stub calling a service registered under `service_name`. */\n"
               "    $name$_Stub (::rpcz::rpc_channel* channel, const char* service_name, bool owns_channel = false);\n"
               "\n"
               "    ~$name$_Stub();\n"
               "    $name$_Stub (const $name$_Stub&) = delete;\n"
               "    $name$_Stub& operator= (const $name$_Stub&) = delete;\n");
    for (int i = 0; i < service->method_count(); ++i)
    {
        out.Print (method_variables (service->method (i)),
                   "\n"
                   "    /** Sends $method$ and returns at once; `response` and `call` must outlive the call. */\n"
                   "    void $method$ (const $in$& request, $out$* response, ::rpcz::rpc* call, ::rpcz::closure* done);\n"
                   "\n"
                   "    /** Calls $method$ and waits for the response or the deadline. */\n"
                   "    void $method$ (const $in$& request, $out$* response, ::std::int32_t deadline_ms);\n");
    }
    out.Print ("\n"
               "private:\n"
               "    ::rpcz::rpc_channel* channel_;\n"
               "    ::std::string service_name_;\n"
               "    bool owns_channel_;\n"
               "};\n");
}

void generate_header (Printer& out, const FileDescriptor* file)
{
    out.Print ("// Generated by protoc-gen-rpcz from $file$. Do not edit.\n"
               "#pragma once\n"
               "\n"
               "#include \"$stem$.pb.h\"\n"
               "\n"
               "#include \"rpcz/reply.h\"\n"
               "#include \"rpcz/service.h\"\n"
               "\n"
               "#include <cstdint>\n"
               "#include <string>\n"
               "\n"
               "namespace rpcz\n"
               "{\n"
               "class closure;\n"
               "class rpc;\n"
               "class rpc_channel;\n"
               "class server_channel;\n"
               "} // namespace rpcz\n"
               "\n",
               "file", file->name(), "stem", strip_proto (file->name()));
    open_namespace (out, file);
    for (int i = 0; i < file->service_count(); ++i)
    {
        if (i > 0)
            out.Print ("\n");
        generate_header_service (out, file->service (i));
    }
    close_namespace (out, file);
}

void generate_prototype_switch (Printer& out, const ServiceDescriptor* service, const char* type_variable,
                                const char* descriptor_call)
{
    out.Print ("    switch (method->index())\n"
               "    {\n");
    for (int i = 0; i < service->method_count(); ++i)
    {
        Variables vars = method_variables (service->method (i));
        vars["type"] = vars[type_variable];
        out.Print (vars,
                   "        case $index$:\n"
                   "            return $type$::default_instance();\n");
    }
    out.Print ("        default:\n"
               "            GOOGLE_LOG (FATAL) << \"Bad method index; this should never happen.\";\n"
               "            return *::google::protobuf::MessageFactory::generated_factory()->GetPrototype (method->$call$());\n"
               "    }\n",
               "call", descriptor_call);
}

void generate_source_service (Printer& out, const ServiceDescriptor* service)
{
    const Variables vars = service_variables (service);
    out.Print (vars,
               "const ::google::protobuf::ServiceDescriptor* $name$::descriptor()\n"
               "{\n"
               "    return file_service_descriptor ($service_index$);\n"
               "}\n"
               "\n"
               "const ::google::protobuf::ServiceDescriptor* $name$::GetDescriptor()\n"
               "{\n"
               "    return descriptor();\n"
               "}\n"
               "\n"
               "void $name$::call_method (const ::google::protobuf::MethodDescriptor* method,\n"
               "    const ::google::protobuf::Message& request, ::rpcz::server_channel* channel)\n"
               "{\n"
               "    switch (method->index())\n"
               "    {\n");
    for (int i = 0; i < service->method_count(); ++i)
    {
        out.Print (method_variables (service->method (i)),
                   "        case $index$:\n"
                   "            $method$ (static_cast<const $in$&> (request), ::rpcz::reply<$out$> (channel));\n"
                   "            break;\n");
    }
    out.Print ("        default:\n"
               "            GOOGLE_LOG (FATAL) << \"Bad method index; this should never happen.\";\n"
               "            break;\n"
               "    }\n"
               "}\n\n");

    out.Print (vars, "const ::google::protobuf::Message& $name$::GetRequestPrototype (const ::google::protobuf::MethodDescriptor* method) const\n{\n");
    generate_prototype_switch (out, service, "in", "input_type");
    out.Print ("}\n\n");
    out.Print (vars, "const ::google::protobuf::Message& $name$::GetResponsePrototype (const ::google::protobuf::MethodDescriptor* method) const\n{\n");
    generate_prototype_switch (out, service, "out", "output_type");
    out.Print ("}\n");

    for (int i = 0; i < service->method_count(); ++i)
    {
        Variables m = method_variables (service->method (i));
        m.insert (vars.begin(), vars.end());
        out.Print (m,
                   "\n"
                   "void $name$::$method$ (const $in$&, ::rpcz::reply<$out$> response)\n"
                   "{\n"
                   "    response.send_error (::rpcz::application_error::METHOD_NOT_IMPLEMENTED, \"Method $method$() not implemented.\");\n"
                   "}\n");
    }

    out.Print (vars,
               "\n"
               "$name$_Stub::$name$_Stub (::rpcz::rpc_channel* channel, bool owns_channel)\n"
               "    : channel_ (channel), service_name_ ($name$::descriptor()->name()), owns_channel_ (owns_channel)\n"
               "{\n"
               "}\n"
               "\n"
               "$name$_Stub::$name$_Stub (::rpcz::rpc_channel* channel, const ::std::string& service_name, bool owns_channel)\n"
               "    : channel_ (channel), service_name_ (service_name), owns_channel_ (owns_channel)\n"
               "{\n"
               "}\n"
               "\n"
               "$name$_Stub::$name$_Stub (::rpcz::rpc_channel* channel, const char* service_name, bool owns_channel)\n"
               "    : channel_ (channel), service_name_ (service_name), owns_channel_ (owns_channel)\n"
               "{\n"
               "}\n"
               "\n"
               "$name$_Stub::~$name$_Stub()\n"
               "{\n"
               "    if (owns_channel_ && channel_ != nullptr)\n"
               "        delete channel_;\n"
               "}\n");
    for (int i = 0; i < service->method_count(); ++i)
    {
        Variables m = method_variables (service->method (i));
        m.insert (vars.begin(), vars.end());
        out.Print (m,
                   "\n"
                   "void $name$_Stub::$method$ (const $in$& request, $out$* response, ::rpcz::rpc* call, ::rpcz::closure* done)\n"
                   "{\n"
                   "    channel_->call_method (service_name_, $name$::descriptor()->method ($index$), request, response, call, done);\n"
                   "}\n"
                   "\n"
                   "void $name$_Stub::$method$ (const $in$& request, $out$* response, ::std::int32_t deadline_ms)\n"
                   "{\n"
                   "    ::rpcz::rpc call;\n"
                   "    call.set_deadline_ms (deadline_ms);\n"
                   "    channel_->call_method_blocking (service_name_, $name$::descriptor()->method ($index$), request, response, &call);\n"
                   "    if (! call.ok())\n"
                   "        throw ::rpcz::rpc_error (call);\n"
                   "}\n");
    }
}

void generate_source (Printer& out, const FileDescriptor* file)
{
    out.Print ("// Generated by protoc-gen-rpcz from $file$. Do not edit.\n"
               "#include \"$stem$.rpcz.h\"\n"
               "\n"
               "#include \"rpcz/rpc.h\"\n"
               "#include \"rpcz/rpc_channel.h\"\n"
               "#include \"rpcz/rpc_error.h\"\n"
               "#include \"rpcz/status.h\"\n"
               "\n"
               "#include <google/protobuf/descriptor.h>\n"
               "#include <google/protobuf/message.h>\n"
               "#include <google/protobuf/stubs/logging.h>\n"
               "\n"
               "#include <mutex>\n"
               "\n",
               "file", file->name(), "stem", strip_proto (file->name()));
    open_namespace (out, file);
    out.Print ("namespace\n"
               "{\n"
               "const ::google::protobuf::ServiceDescriptor* file_service_descriptors[$count$] = {};\n"
               "::std::once_flag file_descriptors_assigned;\n"
               "\n"
               "void assign_descriptors()\n"
               "{\n"
               "    const ::google::protobuf::FileDescriptor* file =\n"
               "        ::google::protobuf::DescriptorPool::generated_pool()->FindFileByName (\"$file$\");\n"
               "    GOOGLE_CHECK (file != NULL);\n"
               "    for (int i = 0; i < file->service_count() && i < $count$; ++i)\n"
               "        file_service_descriptors[i] = file->service (i);\n"
               "}\n"
               "\n"
               "const ::google::protobuf::ServiceDescriptor* file_service_descriptor (int index)\n"
               "{\n"
               "    ::std::call_once (file_descriptors_assigned, assign_descriptors);\n"
               "    return file_service_descriptors[index];\n"
               "}\n"
               "} // namespace\n"
               "\n",
               "count", std::to_string (file->service_count()), "file", file->name());
    for (int i = 0; i < file->service_count(); ++i)
    {
        if (i > 0)
            out.Print ("\n");
        generate_source_service (out, file->service (i));
    }
    close_namespace (out, file);
}
} // namespace

bool service_generator::Generate (const FileDescriptor* file, const std::string&,
                                  google::protobuf::compiler::GeneratorContext* context, std::string* error) const
{
    if (file->service_count() == 0)
    {
        *error = file->name() + " declares no service";
        return false;
    }
    const std::string stem = strip_proto (file->name());
    {
        std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> stream (context->Open (stem + ".rpcz.h"));
        Printer printer (stream.get(), '$');
        generate_header (printer, file);
    }
    {
        std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> stream (context->Open (stem + ".rpcz.cc"));
        Printer printer (stream.get(), '$');
        generate_source (printer, file);
    }
    return true;
}
} // namespace rpcz
