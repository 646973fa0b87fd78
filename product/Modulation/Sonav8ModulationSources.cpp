/*
 * Registers display names for numeric source ids and fills source lists with groups of those ids.
 * The constructor supplies the names, and the add methods pass fixed ids to inherited helpers, so
 * the ids must agree in both places. Methods that join several groups let the clear flag act once,
 * ahead of the first entries.
 */
#include "product/Modulation/Sonav8ModulationSources.h"

namespace Corvane::Sonav8Panel
{
Sonav8ModulationSources::Sonav8ModulationSources()
{
    addNames ({ { 139, "VectrJSX CC 16" }, { 140, "VectrJSY CC 17" }, { 259, "Master PrfKnob" }, { 260, "Timing PrfKnob" },
                { 261, "Sample PrfKnob" }, { 262, "Pitch PrfKnob" }, { 263, "Shape PrfKnob" }, { 264, "Gate PrfKnob" },
                { 265, "StpSq PrfKnob" }, { 266, "Speed PrfKnob" }, { 277, "Master Knob" }, { 278, "Timing Knob" },
                { 279, "Sample Knob" }, { 280, "Pitch Knob" }, { 281, "Shape Knob" }, { 282, "Gate Knob" },
                { 283, "StepSeq Knob" }, { 284, "Speed Knob" }, { 703, "Filter Keytrack" }, { 707, "Amp Keytrack" },
                { 711, "Filter Env" }, { 715, "Pitch Env" }, { 831, "Amp Env" }, { 719, "Filter LFO" },
                { 723, "Amp LFO" }, { 727, "Pitch LFO" }, { 731, "Pan LFO" }, { 735, "Mod Process 1" },
                { 739, "Mod Process 2" }, { 835, "Step Seq Lane" }, { 839, "Step Pulse" } });
}

void Sonav8ModulationSources::addGeneratorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear)
{
    // Emptying happens once, here, and each group below gets false; handing clear on would let a
    // later group wipe the earlier ones.
    if (clear)
        list.clear();

    addEnvelopeSources (list, false);
    addVectorEnvelopeSources (list, false);
    addLfoSources (list, false);
    addKeyTrackSources (list, false);
    addModProcessorSources (list, voiceLevel, programCounts, false);
    addStepSequencerSources (list, false);
    addCommonSources (list, voiceLevel, programCounts, false);
}

void Sonav8ModulationSources::addControllerSources (SourceList& list, bool clear)
{
    addSources (list, { 0, 5, 139, 140, 68, 243, 253, 254, 255, 246, 247, 248, 249, 252, 244, 245 }, clear);
}

void Sonav8ModulationSources::addKnobSources (SourceList& list, bool clear)
{
    // Clear goes to the first range only, since the second must keep it. The order matters: the
    // modulation matrix reads entries 0 to 7 as performance knobs and 8 to 15 as layer knobs.
    addSourceRange (list, 259, 266, clear);
    addSourceRange (list, 277, 284, false);
}

void Sonav8ModulationSources::addLfoSources (SourceList& list, bool clear) { addSources (list, { 719, 723, 727, 731 }, clear); }
void Sonav8ModulationSources::addEnvelopeSources (SourceList& list, bool clear) { addSources (list, { 711, 831, 715 }, clear); }
void Sonav8ModulationSources::addKeyTrackSources (SourceList& list, bool clear) { addSources (list, { 703, 707 }, clear); }

void Sonav8ModulationSources::addModProcessorSources (SourceList& list, bool voiceLevel, bool, bool clear)
{
    // Without voice level an empty list is passed instead of skipping the call, so the caller's
    // clear request is still handed on.
    if (voiceLevel)
        addSources (list, { 735, 739 }, clear);
    else
        addSources (list, {}, clear);
}

void Sonav8ModulationSources::addStepSequencerSources (SourceList& list, bool clear) { addSources (list, { 835, 839 }, clear); }
} // namespace Corvane::Sonav8Panel
