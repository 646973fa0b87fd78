/*
 * Picks which of the candidate layers sound for a note, stepping through them in order or drawing
 * them at random. The position lives in a `RotationState` that the engine hands over at start, and
 * it is remembered as a layer index, so the rotation carries on sensibly when the candidates
 * change between notes. Resets only raise the state's `restart` flag, which the next choice
 * consumes. Candidates have to be in ascending order, since the last layer is found by bisection.
 */
#include "Performance/LayerRotate.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/PerformanceChoiceLists.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Where an ordered mode starts, and in which direction the back-and-forth mode goes next.
struct Start
{
    std::int32_t position;
    bool goingBackward;
};

// Expects at least two candidates, which `chooseLayers` ensures by handling the case where all of
// them play itself.
Start findStart (LayerRotate::Direction mode, bool reset, const LayerRotate::RotationState& state,
                 const LayerRotate::Candidates& candidates)
{
    const auto count = candidates.count;
    const auto last = count - 1;
    const auto* begin = candidates.indices.data();
    // The first candidate not below the last layer; equals `count` when all are below it.
    const auto p = static_cast<std::int32_t> (std::lower_bound (begin, begin + count, state.lastFirstLayer) - begin);
    const bool found = p < count && candidates.indices[static_cast<std::size_t> (p)] == state.lastFirstLayer;

    switch (mode)
    {
        case LayerRotate::backward:
            // Works whether or not the last layer is still a candidate: with 1, 4, 6 and last
            // layer 5, `p` is 2 and the start is layer 4.
            return { reset || p == 0 ? last : p - 1, true };

        case LayerRotate::forwardBackward:
            if (reset)
                return { 0, false };
            // The ends turn the direction around; between them it is kept.
            if (found)
            {
                if (p == 0)
                    return { p + 1, false };
                if (p == last)
                    return { p - 1, true };
                return { state.goingBackward ? p - 1 : p + 1, state.goingBackward };
            }
            if (p == 0)
                return { p, false };
            if (p == count)
                return { last, true };
            // The last layer is gone and `p` is its upper neighbour. With 1, 4, 6 and last layer
            // 5, going backward gives 4 and going forward gives 6.
            return { state.goingBackward ? p - 1 : p, state.goingBackward };

        case LayerRotate::forward:
        case LayerRotate::random:
        default:
            if (reset)
                return { 0, false };
            if (found)
                return { p == last ? 0 : p + 1, false };
            return { p == count ? 0 : p, false };
    }
}
} // namespace

LayerRotate::LayerRotate (Owner* performance, ModulationContext* context, const char* name)
    : StorableServerObject (name), owner (performance), resetTrigger (context, false, "Reset")
{
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (direction, "Direction", &PerformanceDescriptors::layerRotateDirection(), Value::makeInt (forward), 1);
    addParameter (layersPerNote, "Layers Per Note", &PerformanceDescriptors::layerRotateLayersPerNote(), Value::makeInt (1), 1);
    addChild (&resetTrigger);
}

// The state is prepared before its pointer is published, and the active flag follows last, so
// whoever sees the flag finds a usable state.
void LayerRotate::startOnEngine (RotationState& state, const ModulationSourceData& lanes)
{
    state.restart.store (true);
    resetTrigger.initShared (lanes, state.resetTrigger);
    engineState.store (&state);
    activeOnEngine.store (true);
}

void LayerRotate::pollReset (RotationState& state, const ModulationSourceData& lanes) const
{
    if (resetTrigger.detectAnyTrigger (lanes, state.resetTrigger))
        state.restart.store (true);
}

void LayerRotate::stopOnEngine()
{
    // The state pointer stays set and `chooseLayers` keeps using it, so the state has to outlive
    // such calls.
    activeOnEngine.store (false);
}

void LayerRotate::chooseLayers (ChosenLayers& chosen)
{
    chosen.count = 0;
    auto* state = engineState.load();
    if (state == nullptr)
        return;

    Candidates candidates;
    if (owner != nullptr)
        owner->collectLayerCandidates (candidates);
    chooseLayers (*state, candidates, chosen);
}

void LayerRotate::chooseLayers (RotationState& state, const Candidates& candidates, ChosenLayers& chosen) const
{
    chosen.count = 0;
    const auto count = std::clamp (candidates.count, 0, maxNumCandidates);
    const auto layers = std::clamp (layersPerNote.getStoredInt(), 1, maxLayersPerNote);

    // Nothing to rotate: every candidate plays, or none when the list is empty. The next smaller
    // choice then starts afresh.
    if (layers >= count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            chosen.indices[static_cast<std::size_t> (chosen.count++)] = candidates.indices[static_cast<std::size_t> (i)];
        state.restart.store (true);
        return;
    }

    // Reads and clears in one step, so a reset raised after this point counts for the next note.
    // Random mode consumes it too.
    const bool reset = state.restart.exchange (false);
    const auto mode = static_cast<Direction> (direction.getStoredInt());

    if (mode == random)
    {
        auto left = candidates.indices;
        auto remaining = count;
        while (chosen.count < layers && remaining > 0)
        {
            state.randomState = 196314165u * state.randomState + 907633515u;
            // Scales the generator's state to a position: half of its 32-bit range with 3
            // remaining gives 1.5, cut to 1.
            const auto scaled = static_cast<std::int32_t> (static_cast<double> (state.randomState) * 0x1p-32 * remaining);
            const auto pick = std::min (remaining - 1, std::max (0, scaled));
            chosen.indices[static_cast<std::size_t> (chosen.count++)] = left[static_cast<std::size_t> (pick)];
            // Closes the gap so that no layer is drawn twice for one note: picking position 1 of
            // 1, 4, 6 leaves 1, 6.
            std::copy (left.begin() + pick + 1, left.begin() + remaining, left.begin() + pick);
            --remaining;
        }
        // Lets an ordered mode continue from here after a change of "Direction".
        state.lastFirstLayer = chosen.indices[0];
        return;
    }

    const auto start = findStart (mode, reset, state, Candidates { candidates.indices, count });
    state.goingBackward = start.goingBackward;

    // Counts upward from the start in backward mode too, wrapping at the end: start 2 with two
    // layers of three takes positions 2 and 0.
    for (std::int32_t i = 0; i < layers; ++i)
        chosen.indices[static_cast<std::size_t> (chosen.count++)] = candidates.indices[static_cast<std::size_t> ((start.position + i) % count)];

    // Only the first layer is remembered, so the next note moves on by one candidate, not by
    // "Layers Per Note". Forward through 1, 4, 6 with two layers gives 1 and 4, then 4 and 6, then
    // 6 and 1.
    state.lastFirstLayer = chosen.indices[0];
}

void LayerRotate::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);

    // Switching on during play begins the rotation anew instead of resuming an old position.
    if (child == &enable && enable.getStoredInt() != 0 && activeOnEngine.load())
        if (auto* state = engineState.load())
            state->restart.store (true);
}

void LayerRotate::writeToMessage (ZubiProtocolMessage::LayerRotate& message)
{
    enable.writeToBoolParameterMessage (*message.mutable_enable());
    direction.writeToIntParameterMessage (*message.mutable_direction());
    layersPerNote.writeToIntParameterMessage (*message.mutable_num_layers_per_note());
    resetTrigger.writeToMessage (*message.mutable_reset_trigger());
}

void LayerRotate::readFromMessage (const ZubiProtocolMessage::LayerRotate& message)
{
    enable.readFromBoolParameterMessage (message.enable());
    direction.readFromIntParameterMessage (message.direction());
    layersPerNote.readFromIntParameterMessage (message.num_layers_per_note());
    // A message without a reset trigger must not leave the previous settings in place.
    if (message.has_reset_trigger())
        resetTrigger.readFromMessage (message.reset_trigger());
    else
        resetTrigger.resetToDefaults();
}
} // namespace Corvane
