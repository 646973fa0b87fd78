#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

namespace Corvane
{
/** The per-tick state of one modulator, four voice lanes at a time. Blocks are built in place in
    storage that their holder or voice vector reserves, and never deleted through this base. */
class ModulatorBaseSubRateParams
{
public:
    /** Four int32 lanes. */
    using IntLanes = std::array<std::int32_t, 4>;
    /** Four float lanes. */
    using FloatLanes = std::array<float, 4>;

    /** The bytes every block type but the step generator's takes. Kept small so that the 32
        blocks of a voice vector lie close together. */
    static constexpr std::size_t maxBlockSize = 512;
    /** The bytes of a step generator's block (near 900), which gets storage of its own. */
    static constexpr std::size_t largeBlockSize = 1024;
    /** Storage for one block of any type but the step generator's. */
    struct alignas (std::max_align_t) Storage
    {
        /** The bytes. */
        std::array<std::byte, maxBlockSize> bytes;
    };
    /** Storage for one step generator's block. */
    struct alignas (std::max_align_t) LargeStorage
    {
        /** The bytes. */
        std::array<std::byte, largeBlockSize> bytes;
    };

    /** One output: the value and its companion. */
    struct Output
    {
        /** The value. */
        FloatLanes value {};
        /** The companion that travels with it. */
        FloatLanes companion {};
    };

    /** Builds a block of type `Block` in `storage` (a `Storage`); a block type that outgrows the
        storage does not compile. */
    template <typename Block>
    static Block* createIn (void* storage)
    {
        static_assert (sizeof (Block) <= maxBlockSize, "a modulator block must fit its holder's storage");
        static_assert (alignof (Block) <= alignof (Storage));
        return new (storage) Block();
    }

    /** Builds a block of type `Block` in `storage` (a `LargeStorage`), for modulators whose
        `needsLargeStorage` is true; a block type that outgrows it does not compile. */
    template <typename Block>
    static Block* createInLarge (void* storage)
    {
        static_assert (sizeof (Block) <= largeBlockSize, "a modulator block must fit its holder's large storage");
        static_assert (alignof (Block) <= alignof (LargeStorage));
        return new (storage) Block();
    }

    /** Zero outputs and idle lanes; the lane seeds come from a fast changing counter and the
        block's address. */
    ModulatorBaseSubRateParams() noexcept;

    /** Copies one lane of `source` into one lane of this block: the active flag, the outputs and
        the lane seed (not the shared seed). */
    virtual void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept;

    /** Set on the shared block of a voice-scope holder. */
    bool shared = false;
    /** All ones in a started lane, zero in an idle one. */
    IntLanes activeLanes {};
    /** The four outputs. */
    std::array<Output, 4> outputs {};
    /** Random states, one per lane. */
    std::array<std::uint32_t, 4> laneSeeds {};
    /** The random state of the shared computation. */
    std::uint32_t sharedSeed = 0;

    /** One step of the sub-rate random sequence. */
    static constexpr std::uint32_t nextRandom (std::uint32_t seed) noexcept { return seed * 196314165u + 907633515u; }
    /** A random state read as a signed fraction, -1 .. below 1, exactly -1 only for the most
        negative state. The state is cut to the 24 bits a float holds, towards zero: rounding the
        full value would turn the largest states into +1. */
    static constexpr float toBipolar (std::uint32_t seed) noexcept
    {
        return static_cast<float> (static_cast<std::int32_t> (seed) / 128) * (1.0f / 16777216.0f);
    }

protected:
    ~ModulatorBaseSubRateParams() = default;
};

} // namespace Corvane
