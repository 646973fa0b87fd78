#pragma once

#include "Bank/ScaleAndKey.pb.h"
#include "Parameter/IntParameter.h"
#include "Parameter/UuidParameter.h"
#include "Storage/StorableServerObject.h"

#include <atomic>

namespace Corvane
{
class Scale;

/** One entry of a "Scale List": a scale of the sound library, named by its UUID ("Scale Id"),
    and the key the scale starts from ("Base Key"). The entry keeps the library's scale for its
    UUID, which the voice pitch asks for the offset of a note. */
class ScaleAndKey : public StorableServerObject<ZubiProtocolMessage::ScaleAndKey, ServerObject, 0>
{
public:
    /** An entry with the null UUID and base key 0; `saveFlag` makes every change schedule a save
        of the global settings (the entries of the system preferences). The name is not copied. */
    ScaleAndKey (const char* name, bool saveFlag);

    /** The scale's UUID as 16 bytes and the base key. */
    void writeToMessage (ZubiProtocolMessage::ScaleAndKey& message) override;
    /** The UUID (any length but 16 bytes: the null UUID) and the base key, without undo. */
    void readFromMessage (const ZubiProtocolMessage::ScaleAndKey& message) override;
    /** A new "Scale Id" resolves the scale; with the save flag any change schedules a save. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** The pitch offset of `note` under the resolved scale and the base key; 0 without a scale. */
    float getPitchOffset (std::int32_t note) const noexcept;

    /** The resolved scale; null until "Scale Id" changed or was read. */
    const Scale* getScale() const noexcept { return scale.load (std::memory_order_acquire); }

    /** "Scale Id". */
    UuidParameter& getScaleId() noexcept { return scaleId; }
    /** "Base Key". */
    IntParameter& getBaseKey() noexcept { return baseKey; }

private:
    void resolveScale();

    UuidParameter scaleId;
    IntParameter baseKey;
    std::atomic<const Scale*> scale { nullptr };
    const bool saveFlag;
};
} // namespace Corvane
