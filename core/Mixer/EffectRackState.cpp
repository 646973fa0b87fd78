/*
 * Runs a block through the effects of a rack in place order, each slot wrapped in its place's
 * output stage. boundSlots remembers which slot a stage was last set up for, and that decides
 * between restarting the stage and merely moving its gain target.
 */
#include "Mixer/EffectRackState.h"

#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerCore.h"

#include <algorithm>

namespace Corvane
{
void EffectRackState::SlotKernel::bind (MixerCore& mixerCore, EffectSlotContext& effectSlot, const EffectSlotRequest& effectRequest) noexcept
{
    // Only addresses are kept, so the mixer, slot and request must outlive the binding.
    mixer = &mixerCore;
    slot = &effectSlot;
    request = &effectRequest;
}

void EffectRackState::SlotKernel::process (const AudioBlock& input, AudioBlock& output) noexcept
{
    slot->processSlot (*mixer, *request, input, output);
}

EffectRackState::EffectRackState() noexcept
{
    // Each stage points at a kernel inside this same object, so a copied rack would still refer to
    // the old one's kernels.
    for (std::size_t place = 0; place < stages.size(); ++place)
        stages[place] = EffectOutputStage (&kernels[place]);
    reset();
}

void EffectRackState::reset() noexcept { boundSlots.fill (unbound); }

void EffectRackState::process (MixerCore& mixer, const std::uint8_t* slots, int count, const AudioBlock& input, AudioBlock& output) noexcept
{
    auto& pool = mixer.getEffectSlots();
    AudioBlock work[2];
    const AudioBlock* latest = &input;
    int next = 0;
    const auto places = static_cast<std::size_t> (std::clamp (count, 0, numPlaces));
    for (std::size_t place = 0; place < places; ++place)
    {
        const auto slot = slots[place];
        if (slot == noEffect || slot >= pool.numSlots)
        {
            // A slot that comes to this place later is another effect, even under the same number.
            boundSlots[place] = unbound;
            continue;
        }
        auto& request = pool.getRequest (slot);
        auto& stage = stages[place];
        if (boundSlots[place] != slot)
        {
            kernels[place].bind (mixer, pool.getSlot (slot), request);
            boundSlots[place] = slot;
            // A new slot starts directly at its output gain instead of gliding from the previous
            // effect's gain.
            stage.reset (request.enabled, request.outputGain);
        }
        else
        {
            stage.setTarget (request.outputGain);
        }
        // The two work blocks alternate because a stage may not read and write the same block.
        // Slots { 3, 255, 7 } run input to work[0], skip a place, then work[0] to work[1]. With no
        // effect at all, `latest` is still the input.
        stage.process (*latest, work[next]);
        latest = &work[next];
        next ^= 1;
    }
    output.copyFrom (*latest);
}
} // namespace Corvane
