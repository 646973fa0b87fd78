#include "Object/StorableObjectBase.h"

#include "Storage/ObjectInfo.pb.h"

namespace Corvane
{
StorableObjectBase::~StorableObjectBase() = default;

const char* StorableObjectBase::getTypeName() const { return "Unknown"; }
std::int32_t StorableObjectBase::getTypeVersion() const { return 0; }
ZubiProtocolMessage::ObjectInfo* StorableObjectBase::getObjectInfo() { return nullptr; }

bool StorableObjectBase::copyObjectInfo (ZubiProtocolMessage::ObjectInfo& into)
{
    const auto* info = getObjectInfo();
    if (info == nullptr)
        return false;
    into = *info;
    return true;
}

void StorableObjectBase::setObjectInfo (const ZubiProtocolMessage::ObjectInfo&) {}
bool StorableObjectBase::isStorable() const { return false; }
bool StorableObjectBase::readFromBuffer (const std::string&) { return false; }
bool StorableObjectBase::writeToBuffer (std::string&) { return false; }
void StorableObjectBase::writeToStream (CodedStreamOutput&) {}
bool StorableObjectBase::readFromStream (CodedStreamInput&) { return false; }
std::string StorableObjectBase::getDebugString() const { return {}; }
bool StorableObjectBase::hasDefaultSettings() { return false; }
bool StorableObjectBase::writeAsDefaults() { return false; }
bool StorableObjectBase::loadDefaultSettings() { return false; }
void StorableObjectBase::addExtraPayloadInfos (ZubiProtocolMessage::FileInfo&) {}
bool StorableObjectBase::canReadExtraPayload (const ZubiProtocolMessage::FileInfo&, std::int32_t) { return true; }
bool StorableObjectBase::readExtraPayload (CodedStreamInput&, const ZubiProtocolMessage::PayloadInfo&) { return true; }
void StorableObjectBase::writeExtraPayloads (CodedStreamOutput&) {}
} // namespace Corvane
