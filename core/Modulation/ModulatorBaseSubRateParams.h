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

    /** The bytes the largest block type takes (a rhythmic step generator's block, near 900). */
    static constexpr std::size_t maxBlockSize = 1024;
    /** Storage for one block of any type. */
    struct alignas (std::max_align_t) Storage
    {
        /** The bytes. */
        std::array<std::byte, maxBlockSize> bytes;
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
