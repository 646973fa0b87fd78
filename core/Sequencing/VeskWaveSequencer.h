#pragma once

#include <cstdint>

namespace Corvane
{
class WaveSequencerSubRateParams;

/** The wave sequencer, as the owner of running wave-sequence blocks.

    Stand-in: only what the wave-sequencer state pool asks of a block's owner; the wave-sequencing
    issue completes it with its lanes, parameters and stored form. */
class VeskWaveSequencer
{
public:
    virtual ~VeskWaveSequencer() = default;

    /** "Sync All Notes": one running block for every note. */
    virtual bool isSyncAllNotes() const { return false; }
    /** The sequencer's mode value (1: runs in step with the tempo). */
    virtual std::int32_t getModeValue() const { return 0; }
    /** The tempo of the block's performance changed. */
    virtual void tempoChanged (WaveSequencerSubRateParams&) {}
    /** Fills a voice's block `out` from a running block. */
    virtual void fillFromRunningBlock (const WaveSequencerSubRateParams&, WaveSequencerSubRateParams&) {}
};
} // namespace Corvane
