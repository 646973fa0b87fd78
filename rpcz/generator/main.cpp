#include "service_generator.h"

#include <google/protobuf/compiler/plugin.h>

int main (int argc, char* argv[])
{
    rpcz::service_generator generator;
    return google::protobuf::compiler::PluginMain (argc, argv, &generator);
}
