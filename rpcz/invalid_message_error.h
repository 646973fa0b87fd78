#pragma once

#include <stdexcept>
#include <string>

namespace rpcz
{
/** Thrown when a request or response message cannot be serialized. */
class invalid_message_error : public std::runtime_error
{
public:
    /** An error with this text. */
    explicit invalid_message_error (const std::string& message) : std::runtime_error (message) {}
};
} // namespace rpcz
