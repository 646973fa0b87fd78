#pragma once

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** Bytes as text "08 00 ...", for readable golden-byte assertions. */
std::string toHex (const std::string& bytes);

/** The serialized form of a message as hex text. */
std::string wireHex (const google::protobuf::MessageLite& message);

/** Bytes from hex text such as "08 00"; blanks are ignored. */
std::string fromHex (const std::string& hex);
} // namespace CorvaneTest
