#pragma once

#include "Database/DatabaseUuidSelectorParameterDescriptor.h"

namespace Corvane
{
class SampleBankManager;
class SampleBankOwner;
class ServerObject;

/** The descriptor of a velocity zone's "MultiSample" parameter: its value is a multisample's UUID,
    shown as the multisample's name from a loaded bank (maker-reserved UUIDs) or from the sound
    database (the user's), and as "(Missing multisample)" when the UUID leads nowhere. Each zone
    owns one, bound to the bank manager and the owner it reaches through the zone. Its listeners
    hear of every sound added, removed or changed in the sound library, so shown texts refresh. */
class MultiSampleSelectorParameterDescriptor : public DatabaseUuidSelectorParameterDescriptor
{
public:
    /** The descriptor name. */
    static constexpr const char* descriptorName = "MultiSampleSelectorParameterDescriptor";
    /** The text of a UUID that names no multisample. */
    static constexpr const char* missingText = "(Missing multisample)";

    /** A descriptor that looks multisamples up through this manager and owner. */
    MultiSampleSelectorParameterDescriptor (SampleBankManager& manager, SampleBankOwner& owner);
    /** A descriptor bound to the object that holds the parameter; it reaches the bank manager
        through that object's product whenever it is asked. */
    explicit MultiSampleSelectorParameterDescriptor (const ServerObject& holder);

    /** The sample-bank owner of an object's product, or null when the product keeps no banks. */
    static SampleBankOwner* findSampleBankOwner (const ServerObject& object);

    /** DATABASE_UUID_SELECTOR. */
    ParameterType getType() const override { return DATABASE_UUID_SELECTOR; }
    /** The multisample's name, or "(Missing multisample)". */
    std::string convertValueToText (const Value& value) const override;

private:
    SampleBankManager* manager = nullptr;
    SampleBankOwner* owner = nullptr;
    const ServerObject* holder = nullptr;
};
} // namespace Corvane
