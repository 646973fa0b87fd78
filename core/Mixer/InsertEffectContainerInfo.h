#pragma once

#include <cstdint>
#include <vector>

namespace Corvane
{
class MixerSignalSelector;
class Performance;
class ProductContext;
class Track;
struct MixerServices;

/** What an effect knows of the rack that holds it: the rack's product, its kind (1 the rack of a
    track or program, 3 an audio output's rack), the track that owns it, while the rack sounds
    the engine shares it draws on, and the signal selectors of its effects, which follow the
    rack's performance. */
class InsertEffectContainerInfo
{
public:
    /** A rack of `kind` in `product`. */
    InsertEffectContainerInfo (ProductContext* product, std::int32_t kind) noexcept : product (product), kind (kind) {}
    /** Destroys the record. */
    virtual ~InsertEffectContainerInfo() = default;

    /** The rack's product. */
    virtual ProductContext* getProduct() const { return product; }
    /** 1 in a track's effect rack, 3 in an audio output's. */
    std::int32_t getContainerKind() const noexcept { return kind; }
    /** True in the racks of tracks and programs: a refused cost disables the owning track. */
    virtual bool isOwnedByTrack() const { return kind == 1; }
    /** The track that owns the rack, or null. */
    virtual Track* getOwnerTrack() const { return nullptr; }
    /** The engine shares while the rack sounds, else null. */
    const MixerServices* getServices() const noexcept { return services; }

    /** Registers a selector of one of the rack's effects; once only. */
    void addSignalSelector (MixerSignalSelector* selector);
    /** Unregisters a selector; nothing when it is not registered. */
    void removeSignalSelector (MixerSignalSelector* selector);
    /** Hands the performance (or none) to every registered selector, in the order they came. */
    void setSignalSelectorPerformance (Performance* performance);
    /** The registered selectors. */
    const std::vector<MixerSignalSelector*>& getSignalSelectors() const noexcept { return signalSelectors; }

protected:
    /** Sets the engine shares (null when the rack stops sounding). */
    void setServices (const MixerServices* engineShares) noexcept { services = engineShares; }

private:
    ProductContext* product;
    std::int32_t kind;
    const MixerServices* services = nullptr;
    std::vector<MixerSignalSelector*> signalSelectors;
};
} // namespace Corvane
