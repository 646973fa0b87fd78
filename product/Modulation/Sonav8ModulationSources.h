#pragma once

#include "common/Modulation/ModulationSources.h"

namespace Corvane::Sonav8Panel
{
/** The product's table of modulation sources: names the product's own sources (joystick CCs,
    performance and program knobs, envelopes, LFOs, key tracks, processors, step sequencer) and
    fills the groups the source menus offer. */
class Sonav8ModulationSources : public CommonPanel::ModulationSources
{
public:
    /** The common names and the product's. */
    Sonav8ModulationSources();

    /** Envelopes, then the vector envelope, LFOs, key tracks, processors, step sequencer, then
        the common sources. */
    void addGeneratorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear) override;
    /** Off, mod wheel, joystick, damper, pitch bend, velocities, gates, note number, aftertouches. */
    void addControllerSources (SourceList& list, bool clear) override;
    /** The performance knobs, then the program knobs. */
    void addKnobSources (SourceList& list, bool clear) override;
    /** Filter, amp, pitch and pan LFO. */
    void addLfoSources (SourceList& list, bool clear) override;
    /** Filter, amp and pitch envelope. */
    void addEnvelopeSources (SourceList& list, bool clear) override;
    /** Filter and amp key track. */
    void addKeyTrackSources (SourceList& list, bool clear) override;
    /** The two processors, only at voice level. */
    void addModProcessorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear) override;
    /** The step-sequencer lane and its pulse. */
    void addStepSequencerSources (SourceList& list, bool clear) override;
};
} // namespace Corvane::Sonav8Panel
