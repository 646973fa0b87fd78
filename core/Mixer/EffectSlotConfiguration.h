#pragma once

#include "Mixer/InsertEffectContainerInfo.h"

namespace Corvane
{
class DynamicInsertEffect;
class EffectAlgorithmBase;
class Performance;
class ProductContext;

/** What an effect's parameter object is built for: its algorithm, its rack's performance, the
    insert effect that holds it, the rack, and the insert effect again when the rack belongs to no track. */
class EffectSlotConfiguration
{
public:
    /** Destroys the configuration. */
    virtual ~EffectSlotConfiguration() = default;

    /** The rack's product, or null without a rack. */
    virtual ProductContext* getProduct() const { return rackContainer != nullptr ? rackContainer->getProduct() : nullptr; }

    /** The algorithm of the effect. */
    const EffectAlgorithmBase* algorithm = nullptr;
    /** The rack's performance, kept current by the insert effect group. */
    Performance* performance = nullptr;
    /** The insert effect that holds the effect. */
    DynamicInsertEffect* insertEffect = nullptr;
    /** The rack. */
    InsertEffectContainerInfo* rackContainer = nullptr;
    /** The insert effect again, or null when the rack belongs to a track. */
    DynamicInsertEffect* ownerEffect = nullptr;
};
} // namespace Corvane
