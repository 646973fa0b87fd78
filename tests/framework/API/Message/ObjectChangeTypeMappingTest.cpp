/*
 * Runs one table of integer change types through both mapping functions and compares each result
 * with the expected enum value. Types 0, 1 and 2 map alike in both; 3, 4 and -1 come out as a user
 * action for requests but as internal for a copy from the database.
 */
#include "API/Message/ObjectChangeTypeMapping.h"

#include <gtest/gtest.h>

using ZubiProtocolMessage::OBJECT_CHANGED_BY_USER_ACTION;
using ZubiProtocolMessage::OBJECT_CHANGED_INTERNALLY;

TEST (ObjectChangeTypeMapping, RequestsAndCopyFromDatabaseDifferOnlyForAutomation)
{
    struct Case
    {
        int changeType;
        ZubiProtocolMessage::ObjectChangeType request;
        ZubiProtocolMessage::ObjectChangeType copyFromDatabase;
    };
    const Case cases[] {
        { 0, OBJECT_CHANGED_BY_USER_ACTION, OBJECT_CHANGED_BY_USER_ACTION },
        { 1, OBJECT_CHANGED_INTERNALLY, OBJECT_CHANGED_INTERNALLY },
        { 2, OBJECT_CHANGED_INTERNALLY, OBJECT_CHANGED_INTERNALLY },
        { 3, OBJECT_CHANGED_BY_USER_ACTION, OBJECT_CHANGED_INTERNALLY },
        // Unknown types fall back to the field's default on ordinary requests.
        { 4, OBJECT_CHANGED_BY_USER_ACTION, OBJECT_CHANGED_INTERNALLY },
        { -1, OBJECT_CHANGED_BY_USER_ACTION, OBJECT_CHANGED_INTERNALLY },
    };
    for (const auto& c : cases)
    {
        // The streamed number tells which row failed, since EXPECT_EQ lets the loop go on.
        EXPECT_EQ (Corvane::toObjectChangeType (c.changeType), c.request) << c.changeType;
        EXPECT_EQ (Corvane::toCopyFromDatabaseChangeType (c.changeType), c.copyFromDatabase) << c.changeType;
    }
}
