#pragma once

#include <cstdint>
#include <string>

namespace ZubiProtocolMessage
{
class FileInfo;
class ObjectInfo;
class PayloadInfo;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class CodedStreamInput;
class CodedStreamOutput;

/** Everything that can be written to and read from the storage container. Every operation has a
    default that stores nothing and reads nothing. */
class StorableObjectBase
{
public:
    /** Destroys the object. */
    virtual ~StorableObjectBase();

    /** The stored type's name (for message-backed objects the message's short name); "Unknown". */
    virtual const char* getTypeName() const;

    /** The stored type's version; 0. */
    virtual std::int32_t getTypeVersion() const;

    /** The object's descriptive record, or null (the default). */
    virtual ZubiProtocolMessage::ObjectInfo* getObjectInfo();

    /** Copies the descriptive record into `into`; false when there is none. Objects whose record
        others change from other threads copy it under their own lock. */
    virtual bool copyObjectInfo (ZubiProtocolMessage::ObjectInfo& into);

    /** Replaces the descriptive record; ignored by default. */
    virtual void setObjectInfo (const ZubiProtocolMessage::ObjectInfo& info);

    /** True when the object can be stored; false by default. */
    virtual bool isStorable() const;

    /** Reads the object from one serialised message; false by default. */
    virtual bool readFromBuffer (const std::string& bytes);

    /** Writes the object as one serialised message into `bytes`; false by default. */
    virtual bool writeToBuffer (std::string& bytes);

    /** Writes the object's record to the stream; writes nothing by default. */
    virtual void writeToStream (CodedStreamOutput& output);

    /** Reads the object's record from the stream; false by default. */
    virtual bool readFromStream (CodedStreamInput& input);

    /** A text describing the object for debugging; empty by default. */
    virtual std::string getDebugString() const;

    /** True when default settings are stored for the object's type; false by default. */
    virtual bool hasDefaultSettings();

    /** Stores the object's state as its type's default settings; false by default. */
    virtual bool writeAsDefaults();

    /** Resets the object to its type's default settings; false by default. */
    virtual bool loadDefaultSettings();

    /** Appends the descriptions of the object's extra payloads to the header; nothing by default. */
    virtual void addExtraPayloadInfos (ZubiProtocolMessage::FileInfo& header);

    /** True when the object can read the payload at this index of the header; true by default. */
    virtual bool canReadExtraPayload (const ZubiProtocolMessage::FileInfo& header, std::int32_t payloadIndex);

    /** Reads one extra payload; true by default. */
    virtual bool readExtraPayload (CodedStreamInput& input, const ZubiProtocolMessage::PayloadInfo& payload);

    /** Writes the object's extra payloads; nothing by default. */
    virtual void writeExtraPayloads (CodedStreamOutput& output);
};
} // namespace Corvane
