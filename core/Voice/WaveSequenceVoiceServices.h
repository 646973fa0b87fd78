#pragma once

#include "Sequencing/WaveSequencerSubRateParams.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class MultiSampleBase;
class RhythmicStepGeneratorSubRateParams;
class Voice;
struct SamplePlayRecord;

/** What a voice's patch offers the lanes of a wave sequence, for the voice's vector: the output
    block (restart mark, level and gate flag per voice lane), the four-element pitch input, the
    per-lane flags of sample starts, the sample oscillator, the pitch component, an optional
    handler of sample changes, the voice's note record and the voice model's reset of a voice
    pair. Every part is optional: a patch whose voice model renders wave sequences implements it
    (`ProgramPatchBase::getWaveSequenceServices`) over its sample oscillator's state, and its voices'
    start records carry the note records. */
class WaveSequenceVoiceServices
{
public:
    /** The wave-sequence output block of a voice vector, one element per voice lane. */
    struct OutputBlock
    {
        /** All bits set: the lane's voice restarts its sample. */
        std::array<std::uint32_t, 4> restart {};
        /** The lane's level. */
        std::array<float, 4> level {};
        /** 0: the lane's gate is closed. */
        std::array<std::uint32_t, 4> gate {};
    };

    virtual ~WaveSequenceVoiceServices() = default;

    /** The output block of the voice's vector, or none. */
    virtual OutputBlock* getOutputBlock (const Voice& voice) { (void) voice; return nullptr; }
    /** The wave-sequence pitch input of the voice's vector, semitones per voice lane, or none. */
    virtual std::array<float, 4>* getPitchBlock (const Voice& voice) { (void) voice; return nullptr; }
    /** The per-lane flags of sample starts of the voice's vector, or none. */
    virtual std::array<std::uint32_t, 4>* getSampleStartFlags (const Voice& voice) { (void) voice; return nullptr; }
    /** Whether the voice has a sample oscillator with its output buffers. */
    virtual bool hasSampleOscillator (const Voice& voice) { (void) voice; return false; }
    /** Sets the oscillator's pitch offset of the voice, semitones in signed 16.16. */
    virtual void setSamplePitchOffset (const Voice& voice, std::int32_t offset) { (void) voice; (void) offset; }
    /** Starts a sample on the voice from a play record. */
    virtual void startSample (const Voice& voice, const SamplePlayRecord& record) { (void) voice; (void) record; }
    /** Updates only the multisample and trim of the voice's playing sample. */
    virtual void updateSample (const Voice& voice, MultiSampleBase* multiSample, float trim)
    {
        (void) voice;
        (void) multiSample;
        (void) trim;
    }
    /** Lets the pitch component take a play record and compute the pitch; false without one. */
    virtual bool applyPlayRecordPitch (const Voice& voice, const SamplePlayRecord& record)
    {
        (void) voice;
        (void) record;
        return false;
    }
    /** Hands a sample change to the patch's active handler; false without one. */
    virtual bool handleSampleChange (const Voice& voice, const SamplePlayRecord& record)
    {
        (void) voice;
        (void) record;
        return false;
    }
    /** The voice's note record, which points to the block of its wave-sequence note, or none. */
    virtual WaveSequencerSubRateParams::VoiceLink* getNoteRecord (const Voice& voice) { (void) voice; return nullptr; }
    /** Lets the voice model reset the note's voice pair. */
    virtual void resetVoicePair (RhythmicStepGeneratorSubRateParams& params) { (void) params; }
};
} // namespace Corvane
