#pragma once

#include "Storage/CodedStreamOutput.h"
#include "Object/StorableObjectBase.h"

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <string>

namespace Corvane::TestInstrument
{
/** A stored object of a type, given as its message: what a defaults file or a stored sound's file
    holds, written without building the object. */
class StoredMessage : public StorableObjectBase
{
public:
    StoredMessage (std::string storedTypeName, std::int32_t storedTypeVersion, const google::protobuf::MessageLite& content)
        : typeName (std::move (storedTypeName)), typeVersion (storedTypeVersion), message (content)
    {
    }

    StoredMessage (const StorableObjectBase& ofType, const google::protobuf::MessageLite& content)
        : StoredMessage (ofType.getTypeName(), ofType.getTypeVersion(), content)
    {
    }

    const char* getTypeName() const override { return typeName.c_str(); }
    std::int32_t getTypeVersion() const override { return typeVersion; }
    bool isStorable() const override { return true; }
    void writeToStream (CodedStreamOutput& output) override { output.writeMessage (message); }

private:
    std::string typeName;
    std::int32_t typeVersion;
    const google::protobuf::MessageLite& message;
};
} // namespace Corvane::TestInstrument
