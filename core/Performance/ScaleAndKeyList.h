#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"

namespace Corvane
{
class IntParameter;
class ScaleAndKey;
class SoundingVoiceVector;

/** A "Scale List": the scale-and-key entries of a performance, a program or the system
    preferences, named by position, of which the owner's "Scale" index selects one. The voice
    pitch asks it for the selected entry's offset of a note; those lookups read without a lock,
    since the list changes structurally only with the engine kept away. */
class ScaleAndKeyList : public DynamicSizeObjectGroupBase
{
public:
    /** An empty list; its entries get the save flag (true only for the system preferences). */
    explicit ScaleAndKeyList (bool saveFlag, const char* name = "Scale List");

    /** A new entry named by the index, with the list's save flag. */
    ServerObject* createChild (std::int32_t index) override;
    /** Creates entries with the engine kept away. */
    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override;
    /** Removes entries with the engine kept away. */
    void removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy) override;
    /** Reorders the entries with the engine kept away. */
    void rearrangeChildren (const std::vector<std::int32_t>& newOrder) override;

    /** The entry at a position, or null. */
    ScaleAndKey* getEntry (std::int32_t index) const;

    /** The offset of `note` (0..127) by the entry at the selector's value; 0 when there is no
        such entry or it has no scale. */
    float getScaleOffset (const IntParameter& selector, std::int32_t note) const;

    /** The same with the selector's modulated value for the voice lanes (the first lane's). */
    float getModulatedScaleOffset (const IntParameter& selector, const SoundingVoiceVector* voices, std::int32_t note) const;

private:
    float getOffsetAt (std::int32_t index, std::int32_t note) const;

    const bool saveFlag;
};
} // namespace Corvane
