#pragma once

#include "Object/StorableObjectBase.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"

#include <google/protobuf/arena.h>

#include <cstddef>
#include <string>
#include <type_traits>

namespace Corvane
{
/** Binds a storable class to one protobuf message type. The class fills a message in
    `writeToMessage` and takes its state from one in `readFromMessage`; the template answers the
    storage operations from them. Its type name is the message's name without the package.

    Reading parses into a scratch arena whose first block lies on the stack; the object is
    touched only when the message parsed. */
template <typename MessageType, typename BaseClass>
class TypedStorableObjectBase : public BaseClass
{
    static_assert (std::is_base_of_v<StorableObjectBase, BaseClass>, "the base class must be storable");

public:
    using BaseClass::BaseClass;

    /** The message type's name without its package, for example "ChordProcessor". */
    const char* getTypeName() const override { return MessageType::descriptor()->name().c_str(); }

    /** True. */
    bool isStorable() const override { return true; }

    /** Fills a fresh message and serialises it into bytes; the serialisation's result. */
    bool writeToBuffer (std::string& bytes) override
    {
        MessageType message;
        writeToMessage (message);
        return message.SerializeToString (&bytes);
    }

    /** Parses the bytes as a message and reads the object from it; false (object unchanged) when
        they do not parse. */
    bool readFromBuffer (const std::string& bytes) override
    {
        return parseThenApply ([&bytes] (MessageType& message) { return message.ParseFromString (bytes); },
                               [this] (const MessageType& message) { readFromMessage (message); });
    }

    /** Fills a fresh message and writes it as one record. */
    void writeToStream (CodedStreamOutput& output) override
    {
        MessageType message;
        writeToMessage (message);
        output.writeMessage (message);
    }

    /** Reads one record as a message and reads the object from it; false (object unchanged) when
        the record does not read. */
    bool readFromStream (CodedStreamInput& input) override
    {
        return parseThenApply ([&input] (MessageType& message) { return input.readMessage (message); },
                               [this] (const MessageType& message) { readFromMessage (message); });
    }

    /** The text form of a freshly filled message. */
    std::string getDebugString() const override
    {
        MessageType message;
        // Filling a message does not change the object; the operation is not const only so that
        // model classes can reach their children freely.
        const_cast<TypedStorableObjectBase*> (this)->writeToMessage (message);
        return message.DebugString();
    }

    /** Fills the message from the object's state. */
    virtual void writeToMessage (MessageType& message) = 0;

    /** Sets the object's state from the message. */
    virtual void readFromMessage (const MessageType& message) = 0;

protected:
    /** Parses into a message on a scratch arena and, when parse answers true, hands it to apply. */
    template <typename Parse, typename Apply>
    static bool parseThenApply (Parse&& parse, Apply&& apply)
    {
        alignas (std::max_align_t) char initialBlock[8192];

        google::protobuf::ArenaOptions options;
        options.initial_block = initialBlock;
        options.initial_block_size = sizeof (initialBlock);
        options.start_block_size = 256;
        options.max_block_size = 8192;

        google::protobuf::Arena arena (options);
        auto* message = google::protobuf::Arena::CreateMessage<MessageType> (&arena);

        if (! parse (*message))
            return false;

        apply (*message);
        return true;
    }
};
} // namespace Corvane
