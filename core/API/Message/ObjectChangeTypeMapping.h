#pragma once

#include "API/Message/ObjectMessages.pb.h"

namespace Corvane
{
/** The change_type that a client request carries for one of the framework's change types
    (0 user action, 1 internal change, 2 direct application, 3 automation).
    Internal changes and direct applications travel as internal; user actions, automation and
    any unknown type travel as user actions. Used for SetValue, SetValueByRelativeSteps,
    CreateChild, DeleteChild and RearrangeChild requests. */
ZubiProtocolMessage::ObjectChangeType toObjectChangeType (int changeType);

/** The change_type that a CopyFromDatabase request carries: only a user action (0) travels as a
    user action; every other change type, automation included, travels as internal. */
ZubiProtocolMessage::ObjectChangeType toCopyFromDatabaseChangeType (int changeType);
} // namespace Corvane
