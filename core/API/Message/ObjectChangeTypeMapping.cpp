/*
 * Reduces the framework's integer change types to the two values a request can carry, by two rules
 * that disagree on automation and unknown types.
 */
#include "API/Message/ObjectChangeTypeMapping.h"

namespace Corvane
{
namespace
{
constexpr int internalChange = 1;
constexpr int directApplication = 2;
} // namespace

ZubiProtocolMessage::ObjectChangeType toObjectChangeType (int changeType)
{
    if (changeType == internalChange || changeType == directApplication)
        return ZubiProtocolMessage::OBJECT_CHANGED_INTERNALLY;
    return ZubiProtocolMessage::OBJECT_CHANGED_BY_USER_ACTION;
}

ZubiProtocolMessage::ObjectChangeType toCopyFromDatabaseChangeType (int changeType)
{
    // Type 3 gives internal here, but a user action in toObjectChangeType().
    return changeType == 0 ? ZubiProtocolMessage::OBJECT_CHANGED_BY_USER_ACTION
                           : ZubiProtocolMessage::OBJECT_CHANGED_INTERNALLY;
}
} // namespace Corvane
