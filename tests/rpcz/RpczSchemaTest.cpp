/*
 * Pins the message headers and their codes to fixed names, numbers and types, read from the
 * descriptors compiled into the test. Peers built at different times understand each other only
 * while these stay the same, so a failure here means that the wire format or the generated names
 * have changed. The file is looked up first, then its messages and enums are compared one by one.
 */
#include "SchemaCheck.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

TEST (RpczSchema, HeadersAndCodes)
{
    using CorvaneTest::FieldSpec;
    using T = google::protobuf::FieldDescriptor;
    CorvaneTest::expectFile ("rpcz/proto/rpcz.proto", "rpcz", {});
    // The generated pool knows only schemas linked into this program, under the path given to the
    // protobuf compiler. A different path yields null, which must stop the test before the pointer
    // is used.
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("rpcz/proto/rpcz.proto");
    ASSERT_NE (file, nullptr);
    // An options message with nothing set serializes to zero bytes, so any option added to the
    // file shows up here.
    EXPECT_EQ (file->options().ByteSizeLong(), 0u) << "no file options";

    // Protobuf identifies fields on the wire by number and type, not by name. Renumbering one
    // would make an older peer miss it or read it as something else.
    CorvaneTest::expectMessage ("rpcz.rpc_request_header", { { 1, "event_id", T::TYPE_INT64 },
                                                             { 2, "deadline", T::TYPE_INT32 },
                                                             { 3, "service", T::TYPE_STRING },
                                                             { 4, "method", T::TYPE_STRING } });
    // The enum field also names its enum type. The application error is a plain signed int32, so
    // it can carry the negative codes below as well as a service's own positive ones.
    CorvaneTest::expectMessage ("rpcz.rpc_response_header",
                                { { 1, "status", T::TYPE_ENUM, "rpcz.rpc_response_header.status_code" },
                                  { 2, "application_error", T::TYPE_INT32 },
                                  { 3, "error", T::TYPE_STRING } });
    // These numbers travel in the status field, so a new state needs a new number and the existing
    // ones must keep theirs.
    CorvaneTest::expectEnum ("rpcz.rpc_response_header.status_code", { { "OK", 0 },
                                                                       { "INACTIVE", 1 },
                                                                       { "ACTIVE", 2 },
                                                                       { "CANCELLED", 3 },
                                                                       { "APPLICATION_ERROR", 4 },
                                                                       { "DEADLINE_EXCEEDED", 5 },
                                                                       { "TERMINATED", 6 } });
    // The library's own errors are zero or negative.
    CorvaneTest::expectEnum ("rpcz.rpc_response_header.application_error_code", { { "NO_ERROR", 0 },
                                                                                  { "INVALID_HEADER", -1 },
                                                                                  { "NO_SUCH_SERVICE", -2 },
                                                                                  { "NO_SUCH_METHOD", -3 },
                                                                                  { "INVALID_MESSAGE", -4 },
                                                                                  { "METHOD_NOT_IMPLEMENTED", -5 } });
}
