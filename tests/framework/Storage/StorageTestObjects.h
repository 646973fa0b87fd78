#pragma once

#include "Object/StorableObjectBase.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/StorageFileHeader.h"
#include "Storage/TypedStorableObjectBase.h"

#include "Parameter/ParameterValue.pb.h"
#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <sstream>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A storable object that keeps one text, stored as the message "StringParameter". */
class StoredText : public Corvane::TypedStorableObjectBase<ZubiProtocolMessage::StringParameter, Corvane::StorableObjectBase>
{
public:
    explicit StoredText (std::string initialText = {}, std::int32_t typeVersion = 0)
        : text (std::move (initialText)), version (typeVersion) {}

    std::int32_t getTypeVersion() const override { return version; }
    void writeToMessage (ZubiProtocolMessage::StringParameter& message) override { message.set_value (text); }
    void readFromMessage (const ZubiProtocolMessage::StringParameter& message) override { text = message.value(); }

    std::string text;
    std::int32_t version;
};

/** A payload entry of a hand-built container. */
struct Payload
{
    std::string type;
    std::int32_t version;
    std::int32_t numItems;
};

/** A container built record by record, for files that the writers would not produce. */
inline std::string buildContainer (const std::vector<Payload>& payloads, const std::vector<std::string>& records,
                                   std::int32_t fileVersion = 1)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    fileInfo.set_zubi_file_version (fileVersion);

    for (const auto& payload : payloads)
        Corvane::addPayloadInfo (fileInfo, payload.type, payload.version, payload.numItems);

    std::ostringstream stream;
    {
        Corvane::CodedStreamOutput output;
        output.openStdStream (stream);
        Corvane::writeFileHeader (fileInfo, output);

        for (const auto& record : records)
            output.writeString (record);
    }
    return stream.str();
}

/** The serialised form of a text message. */
inline std::string textRecord (const std::string& text)
{
    ZubiProtocolMessage::StringParameter message;
    message.set_value (text);
    return message.SerializeAsString();
}

/** The serialised form of a description with this name. */
inline std::string infoRecord (const std::string& name)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    return info.SerializeAsString();
}

/** A description with this name. */
inline ZubiProtocolMessage::ObjectInfo makeInfo (const std::string& name)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    return info;
}

/** The payload list of a container's header, as (type, version, items) entries. */
inline std::vector<Payload> readPayloads (Corvane::CodedStreamInput& input)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    std::vector<Payload> result;

    if (Corvane::readFileHeader (fileInfo, input))
        for (const auto& payload : fileInfo.payload_info())
            result.push_back ({ payload.type(), payload.version(), payload.num_items() });

    return result;
}

inline bool operator== (const Payload& a, const Payload& b)
{
    return a.type == b.type && a.version == b.version && a.numItems == b.numItems;
}
} // namespace CorvaneTest
