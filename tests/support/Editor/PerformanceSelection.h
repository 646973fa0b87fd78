#pragma once

// The header's performance selection: the "Select" parameter of "|Current Performance" as a
// database-id connection whose stored object is "..|Object", named by the performance's name
// connection, answering the context it is given.

#include "common/Parameter/DatabaseIdParameterConnection.h"

#include "Database/SoundDatabase.pb.h"

namespace CorvaneEditorTest
{
/** The performance selection of the header, named by the performance's name parameter. */
class PerformanceSelection : public Corvane::Common::DatabaseIdParameterConnection
{
public:
    PerformanceSelection (Corvane::Common::ApplicationContext& owner, Corvane::Common::ParameterConnection* name)
        : DatabaseIdParameterConnection ("..|Object", name, ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, "Performance"),
          context (owner)
    {
    }

    Corvane::Common::ApplicationContext* getContext() override { return &context; }

private:
    Corvane::Common::ApplicationContext& context;
};
} // namespace CorvaneEditorTest
