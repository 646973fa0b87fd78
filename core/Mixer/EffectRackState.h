#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/EffectOutputStage.h"
#include "Mixer/MixerChannelRequest.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class EffectSlotContext;
class EffectSlotRequest;
class MixerCore;

/** The processing state of one effect rack: an output stage for each place of the rack, given to
    the effect slot found there. A stage starts, at its effect's enabled flag and output gain, when
    its place first runs after a reset or gets another slot; from then on its gain follows the
    effect's output gain. Runs on an audio thread: no lock, no allocation. */
class EffectRackState
{
public:
    /** Places of a rack. */
    static constexpr int numPlaces = MixerChainRequest::numInsertSlots;
    /** The slot number of an empty place. */
    static constexpr std::uint8_t noEffect = 255;

    /** A rack whose places have no stage yet. */
    EffectRackState() noexcept;

    EffectRackState (const EffectRackState&) = delete;
    EffectRackState& operator= (const EffectRackState&) = delete;

    /** Every place gets its stage anew, from the effect it holds when it next runs. */
    void reset() noexcept;
    /** The effects of the places (slot numbers, `noEffect` or a number past the pool empty), at
        most `numPlaces` of them, in order from `input` to `output`, each through its stage. */
    void process (MixerCore& mixer, const std::uint8_t* slots, int count, const AudioBlock& input, AudioBlock& output) noexcept;

    /** The stage of a place (0 .. numPlaces - 1). */
    const EffectOutputStage& getStage (int place) const noexcept { return stages[static_cast<std::size_t> (place)]; }

private:
    // The effect's own processing, its slot with the slot's state machine, is the stage's kernel.
    class SlotKernel : public EffectOutputStage::KernelStage
    {
    public:
        void bind (MixerCore& mixer, EffectSlotContext& slot, const EffectSlotRequest& request) noexcept;
        // The slot clears its DSP and delay memory itself whenever it starts an algorithm.
        void clear() noexcept override {}
        void process (const AudioBlock& input, AudioBlock& output) noexcept override;

    private:
        MixerCore* mixer = nullptr;
        EffectSlotContext* slot = nullptr;
        const EffectSlotRequest* request = nullptr;
    };

    static constexpr std::int16_t unbound = -1;

    std::array<SlotKernel, numPlaces> kernels;
    std::array<EffectOutputStage, numPlaces> stages;
    std::array<std::int16_t, numPlaces> boundSlots;
};
} // namespace Corvane
