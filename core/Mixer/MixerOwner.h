#pragma once

namespace Corvane
{
class Mixer;
class MixerCore;
class ProductContext;
struct MixerSlotTable;

/** What the mixer needs of the product root that owns it: the mixer slot table, the engine's
    mixer block (once it exists), and the mixer itself for the objects of the root's tree. */
class MixerOwner
{
public:
    /** Destroys the owner. */
    virtual ~MixerOwner() = default;

    /** The mixer slot table, which lives as long as the owner. */
    virtual MixerSlotTable& getMixerSlotTable() = 0;
    /** The mixer block that runs the slots, or null before the engine built it. */
    virtual MixerCore* getMixerCore() const = 0;
    /** The owner's mixer, or null. */
    virtual Mixer* getMixer() const = 0;

    /** The mixer of a product context that is a mixer owner; null otherwise. */
    static Mixer* findMixer (const ProductContext* product);
};
} // namespace Corvane
