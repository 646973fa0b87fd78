#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/EffectDspBase.h"
#include "Mixer/EffectSlotRequest.h"

#include <cstdint>

namespace Corvane
{
class EffectAlgorithmBase;
class MixerCore;

/** One slot of the effect slot pool: runs one effect algorithm on a stream of blocks and follows
    its request through a small state machine: it clears the algorithm's delay memory, initialises
    the DSP, fades the effect in from dry to wet, runs it, and fades it out again before it
    switches to another algorithm or goes quiet. Runs on an audio thread: no lock, no allocation. */
class alignas (64) EffectSlotContext
{
public:
    /** The states, in the order of the state table. */
    enum State : std::uint8_t
    {
        Off,
        ClearDelay,
        Init,
        DryToWet,
        On,
        WetToDry
    };

    /** Delay words cleared per block at most. */
    static constexpr std::int32_t clearWordsPerBlock = 2048;

    /** Slot `index` over `delayWords` words of delay memory that the caller owns; "Off", not assigned. */
    EffectSlotContext (std::int32_t index, float* delayMemory, std::int32_t delayWords) noexcept;
    /** Destroys the DSP. */
    ~EffectSlotContext();

    EffectSlotContext (const EffectSlotContext&) = delete;
    EffectSlotContext& operator= (const EffectSlotContext&) = delete;

    /** One block from `input` to `output`, following `request`. */
    void processSlot (MixerCore& mixer, const EffectSlotRequest& request, const AudioBlock& input, AudioBlock& output) noexcept;
    /** Takes the request's chain byte; the change count before the request's counts as acknowledged; peaks 0. */
    void activateSlot (const EffectSlotRequest& request) noexcept;
    /** Back to "Off" with the bypass, not assigned. */
    void resetSlot() noexcept;

    /** Copies the input to the output, or writes silence when the input is off. */
    void passThrough (const AudioBlock& input, AudioBlock& output) const noexcept;

    /** The name of a state ("Off", "ClrDly", "Init", "DryToWet", "On", "WetToDry"). */
    static const char* getStateName (State state) noexcept;

    /** The current state. */
    State getState() const noexcept { return state; }
    /** The request change count the slot has settled on. */
    std::int32_t getAcknowledgedCount() const noexcept { return acknowledgedCount; }
    /** The registry index that was requested for the running algorithm. */
    std::int32_t getAlgorithmIndex() const noexcept { return algorithmIndex; }
    /** The algorithm the slot runs (the bypass when the requested one needs too much delay memory). */
    const EffectAlgorithmBase* getAlgorithm() const noexcept { return algorithm; }
    /** The DSP, or null. */
    EffectDspBase* getDsp() const noexcept { return dsp; }
    /** The crossfade position 0..1. */
    double getRamp() const noexcept { return ramp; }
    /** The delay words still to be cleared. */
    std::int32_t getWordsLeft() const noexcept { return wordsLeft; }
    /** The input peak of the last block (left, right). */
    const float* getInputPeaks() const noexcept { return inputPeaks; }
    /** The output peak of the last block (left, right). */
    const float* getOutputPeaks() const noexcept { return outputPeaks; }
    /** The copy of the request whose parameters were last applied. */
    const EffectSlotRequest& getRequestCopy() const noexcept { return requestCopy; }
    /** The slot's position in the pool. */
    std::int32_t getSlotIndex() const noexcept { return slotIndex; }
    /** This slot's delay memory. */
    float* getDelayMemory() const noexcept { return delayMemory; }
    /** The words of delay memory. */
    std::int32_t getDelayWords() const noexcept { return delayWords; }
    /** True while the input is read (nothing clears it in this system). */
    bool isInputActive() const noexcept { return inputActive; }

    /** The algorithm to run for a registry index: the bypass when the index is unknown or the
        algorithm needs more delay memory than the slot has. */
    const EffectAlgorithmBase& resolveAlgorithm (std::int32_t index) const noexcept;
    /** Builds the algorithm's DSP in the slot's storage without clearing it first. */
    void constructDsp (const EffectAlgorithmBase& algorithmToRun, std::int32_t requestedIndex) noexcept;
    /** Starts clearing `words` words from word `position`: the head up to 8-byte alignment and the
        tail down to a multiple of four words at once, the rest block by block. */
    void startClearing (std::int32_t position, std::int32_t words) noexcept;
    /** Clears the next chunk of at most `clearWordsPerBlock` words. */
    void clearNextChunk() noexcept;
    /** Copies the applied gains into the DSP and runs its reset. */
    void resetDsp() noexcept;
    /** Copies the whole delay memory to `memory` (as many words) and works there from now on. */
    void moveDelayMemory (float* memory) noexcept;

private:
    struct StateRecord
    {
        const char* name;
        void (EffectSlotContext::*select) (const EffectSlotRequest&) noexcept;
        void (EffectSlotContext::*process) (MixerCore&, const AudioBlock&, AudioBlock&) noexcept;
        bool copiesParameters;
    };
    static const StateRecord states[6];

    void selectNothing (const EffectSlotRequest&) noexcept {}
    void selectOff (const EffectSlotRequest& request) noexcept;
    void selectInit (const EffectSlotRequest& request) noexcept;
    void selectRunning (const EffectSlotRequest& request) noexcept;

    void processOff (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept;
    void processClearDelay (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept;
    void processInit (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept;
    void processDryToWet (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept;
    void processOn (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept;
    void processWetToDry (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept;

    void startAlgorithm (const EffectSlotRequest& request) noexcept;
    void resetToOff() noexcept;
    void destroyDsp() noexcept;
    void applyParameters (const EffectSlotRequest& request) noexcept;
    /** Crossfades `output` (wet) with `dry` towards `target`, one-pole 1/256 per frame. */
    void crossfade (const AudioBlock& dry, AudioBlock& output, double target) noexcept;

    float* delayMemory;
    std::int32_t delayWords;
    std::int32_t slotIndex;
    bool inputActive = true;
    std::uint8_t chainByte = 255;
    std::int32_t appliedSerial = 0;
    bool parametersApplied = false;
    const EffectAlgorithmBase* algorithm = nullptr;
    std::int32_t algorithmIndex = 0;
    EffectDspBase* dsp = nullptr;
    alignas (16) unsigned char dspStorage[EffectDspBase::storageSize];
    State state = Off;
    float* clearCursor = nullptr;
    std::int32_t wordsLeft = 0;
    double ramp = 0.0;
    std::int32_t acknowledgedCount = 0;
    float inputPeaks[2] = { 0.0f, 0.0f };
    float outputPeaks[2] = { 0.0f, 0.0f };
    EffectSlotRequest requestCopy;
};
} // namespace Corvane
