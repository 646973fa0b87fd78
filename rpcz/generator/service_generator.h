#pragma once

#include <google/protobuf/compiler/code_generator.h>

#include <string>

namespace rpcz
{
/** The protoc plug-in's generator: for a schema file that declares services, writes
    "<schema>.rpcz.h" and "<schema>.rpcz.cc" with one service base (deriving from rpcz::service,
    method k dispatched by index) and one client stub ("<Service>_Stub") per service. */
class service_generator : public google::protobuf::compiler::CodeGenerator
{
public:
    bool Generate (const google::protobuf::FileDescriptor* file, const std::string& parameter,
                   google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
};
} // namespace rpcz
