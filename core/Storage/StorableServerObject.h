#pragma once

#include "Object/ServerObject.h"
#include "Storage/TypedStorableObjectBase.h"

#include <type_traits>

namespace Corvane
{
/** The storage template of live server objects: as `TypedStorableObjectBase`, and reading stored
    data is bracketed by the recall notifications, with the parameter smoothing below the object
    ended first so that no smoothing step overwrites the values read. `StorageFlag` (0 or 1) is
    a per-class mark of the model classes. */
template <typename MessageType, typename BaseClass, int StorageFlag>
class StorableServerObject : public TypedStorableObjectBase<MessageType, BaseClass>
{
    static_assert (std::is_base_of_v<ServerObject, BaseClass>, "the base class must be a server object");

    using Typed = TypedStorableObjectBase<MessageType, BaseClass>;

public:
    using Typed::Typed;

    /** The class's storage mark. */
    static constexpr int storageFlag = StorageFlag;

    /** Parses the bytes and recalls the object from them; false (nothing told) when they do not parse. */
    bool readFromBuffer (const std::string& bytes) override
    {
        return Typed::parseThenApply ([&bytes] (MessageType& message) { return message.ParseFromString (bytes); },
                                      [this] (const MessageType& message) { recallFrom (message); });
    }

    /** Reads one record and recalls the object from it; false (nothing told) when it does not read. */
    bool readFromStream (CodedStreamInput& input) override
    {
        return Typed::parseThenApply ([&input] (MessageType& message) { return input.readMessage (message); },
                                      [this] (const MessageType& message) { recallFrom (message); });
    }

private:
    void recallFrom (const MessageType& message)
    {
        struct RecallBracket
        {
            explicit RecallBracket (StorableServerObject& o) : object (o) { object.notifyRecallStarted(); }
            ~RecallBracket() { object.notifyRecallCompleted(); }
            StorableServerObject& object;
        } bracket (*this);

        ServerObject::flushParameterSmoothing (this, this->getProduct(), false);
        this->readFromMessage (message);
    }
};
} // namespace Corvane
