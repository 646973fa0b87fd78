/*
 * Drives one effect slot through its states, one block at a time. In processSlot the state's
 * select function first reacts to the request, then parameters are copied if the state allows it,
 * then its process function renders the block and may move to the next state. A normal start goes
 * Off, ClearDelay, Init, DryToWet, On; a stop or a change of algorithm goes through WetToDry back
 * to Off, from where the next algorithm starts.
 */
#include "Mixer/EffectSlotContext.h"

#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Corvane
{
namespace
{
// Each frame closes 1/256 of the distance to the target, so a full fade takes about 3530 frames to
// come within 0.000001 of its end. The thresholds end the fade there, since such a ramp only
// creeps towards its target.
constexpr double rampCoefficient = 1.0 / 256.0;
constexpr float rampOnThreshold = 0.999999f;
constexpr float rampOffThreshold = 0.000001f;
} // namespace

// Indexed by State, so the rows must keep the enum's order. WetToDry does not copy parameters: the
// request may already describe the next algorithm while the old one is still fading out.
const EffectSlotContext::StateRecord EffectSlotContext::states[6] {
    { "Off", &EffectSlotContext::selectOff, &EffectSlotContext::processOff, false },
    { "ClrDly", &EffectSlotContext::selectNothing, &EffectSlotContext::processClearDelay, false },
    { "Init", &EffectSlotContext::selectInit, &EffectSlotContext::processInit, true },
    { "DryToWet", &EffectSlotContext::selectRunning, &EffectSlotContext::processDryToWet, true },
    { "On", &EffectSlotContext::selectRunning, &EffectSlotContext::processOn, true },
    { "WetToDry", &EffectSlotContext::selectNothing, &EffectSlotContext::processWetToDry, false },
};

EffectSlotContext::EffectSlotContext (std::int32_t index, float* memory, std::int32_t words) noexcept
    : delayMemory (memory), delayWords (words), slotIndex (index), clearCursor (memory)
{
    resetSlot();
}

EffectSlotContext::~EffectSlotContext() { destroyDsp(); }

const char* EffectSlotContext::getStateName (State s) noexcept { return states[s].name; }

void EffectSlotContext::processSlot (MixerCore& mixer, const EffectSlotRequest& request, const AudioBlock& input, AudioBlock& output) noexcept
{
    // An unassigned slot (chain byte 255) copies its input and leaves state, peaks and
    // acknowledged count alone.
    if (chainByte >= 128)
    {
        output.copyFrom (input);
        return;
    }

    // The member pointers are taken out of the table before the call: GCC 12's bounds checking
    // (-fsanitize=undefined) miscompiles a call through `(this->*table[index].member)`, reading the
    // index from a register it set only when the pointer is virtual.
    const auto select = states[state].select;
    (this->*select) (request);
    // `state` is read again here because select may have changed it: a start that needs no
    // clearing copies parameters and runs Init in this same block.
    if (states[state].copiesParameters && (! parametersApplied || request.serial != appliedSerial))
        applyParameters (request);
    const auto process = states[state].process;
    (this->*process) (mixer, input, output);

    // A change counts as settled only once the slot is fully on or fully off, not while it clears
    // or fades.
    if ((state == On && request.enabled) || (state == Off && ! request.enabled))
        acknowledgedCount = request.changeCount;
    input.findPeaks (inputPeaks);
    output.findPeaks (outputPeaks);
}

void EffectSlotContext::activateSlot (const EffectSlotRequest& request) noexcept
{
    chainByte = request.chainByte;
    // One behind the request, so the slot reads as unsettled until processSlot catches up.
    acknowledgedCount = request.changeCount - 1;
    std::fill (std::begin (inputPeaks), std::end (inputPeaks), 0.0f);
    std::fill (std::begin (outputPeaks), std::end (outputPeaks), 0.0f);
}

void EffectSlotContext::resetSlot() noexcept
{
    resetToOff();
    chainByte = 255;
}

void EffectSlotContext::passThrough (const AudioBlock& input, AudioBlock& output) const noexcept
{
    if (inputActive)
        output.copyFrom (input);
    else
        output.clear();
}

const EffectAlgorithmBase& EffectSlotContext::resolveAlgorithm (std::int32_t index) const noexcept
{
    const auto& registry = EffectAlgorithmManager::getInstance();
    const auto& requested = registry.getAlgorithmOrBypass (index);
    return requested.getDelayMemoryWords() > delayWords ? registry.getAlgorithmOrBypass (0) : requested;
}

void EffectSlotContext::constructDsp (const EffectAlgorithmBase& algorithmToRun, std::int32_t requestedIndex) noexcept
{
    // The old DSP lives in the same storage, so it must be destroyed before the new one is built
    // over it.
    destroyDsp();
    dsp = algorithmToRun.constructDsp (dspStorage);
    algorithm = &algorithmToRun;
    // Keeps the requested index even when the bypass runs in its place. Storing the bypass's index
    // would make the select functions see a mismatch on each block and restart the slot endlessly.
    algorithmIndex = requestedIndex;
}

void EffectSlotContext::startClearing (std::int32_t position, std::int32_t words) noexcept
{
    clearCursor = delayMemory + position;
    // With an aligned start, 10 words from position 1 clear one word here and one at the tail,
    // leaving 8 for clearNextChunk.
    while (words > 0 && reinterpret_cast<std::uintptr_t> (clearCursor) % 8 != 0)
    {
        *clearCursor++ = 0.0f;
        --words;
    }
    while (words % 4 != 0)
        clearCursor[--words] = 0.0f;
    wordsLeft = words;
}

void EffectSlotContext::clearNextChunk() noexcept
{
    // 5000 words take three blocks: 2048, 2048 and 904.
    const auto words = std::min (wordsLeft, clearWordsPerBlock);
    std::memset (clearCursor, 0, static_cast<std::size_t> (words) * sizeof (float));
    clearCursor += words;
    wordsLeft -= words;
}

void EffectSlotContext::resetDsp() noexcept
{
    if (dsp == nullptr)
        return;
    const auto* parameters = requestCopy.parameters;
    // The gains are set before the reset runs, so the DSP can already read them there; without
    // parameters both are 0.
    dsp->wetGain = parameters != nullptr ? parameters->wetGain : 0.0;
    dsp->dryGain = parameters != nullptr ? parameters->dryGain : 0.0;
    dsp->reset (*this);
}

void EffectSlotContext::moveDelayMemory (float* memory) noexcept
{
    std::memcpy (memory, delayMemory, static_cast<std::size_t> (delayWords) * sizeof (float));
    // A clearing in progress goes on at the same offset. The offset needs the old base, so
    // delayMemory changes last.
    clearCursor = memory + (clearCursor - delayMemory);
    delayMemory = memory;
}

void EffectSlotContext::selectOff (const EffectSlotRequest& request) noexcept
{
    if (request.enabled)
        startAlgorithm (request);
}

void EffectSlotContext::selectInit (const EffectSlotRequest& request) noexcept
{
    // Nothing wet has been heard yet, so the slot can drop to Off without a fade; a new algorithm
    // starts on the next block.
    if (! request.enabled || request.algorithmIndex != algorithmIndex)
        resetToOff();
}

void EffectSlotContext::selectRunning (const EffectSlotRequest& request) noexcept
{
    if (! request.enabled || request.algorithmIndex != algorithmIndex)
        state = WetToDry;
}

void EffectSlotContext::startAlgorithm (const EffectSlotRequest& request) noexcept
{
    const auto& toRun = resolveAlgorithm (request.algorithmIndex);
    // Must come before the construction, which would otherwise be wiped. No DSP is alive here, as
    // resetToOff destroyed it on the way to Off.
    if (toRun.clearsDspStorage())
        std::memset (dspStorage, 0, sizeof (dspStorage));
    constructDsp (toRun, request.algorithmIndex);

    const auto words = toRun.getDelayMemoryWords();
    if (! toRun.needsDelayClearing() || words <= 0)
    {
        state = Init;
        return;
    }
    startClearing (0, words);
    state = ClearDelay;
}

void EffectSlotContext::resetToOff() noexcept
{
    ramp = 0.0;
    state = Off;
    destroyDsp();
    algorithm = &EffectAlgorithmManager::getInstance().getAlgorithmOrBypass (0);
    algorithmIndex = 0;
}

void EffectSlotContext::destroyDsp() noexcept
{
    // The DSP sits in dspStorage, a member of the slot, so only its destructor is called and
    // nothing is freed.
    if (dsp != nullptr)
        dsp->~EffectDspBase();
    dsp = nullptr;
}

void EffectSlotContext::applyParameters (const EffectSlotRequest& request) noexcept
{
    requestCopy.copyFrom (request);
    appliedSerial = request.serial;
    parametersApplied = true;
}

void EffectSlotContext::processOff (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept { passThrough (input, output); }

void EffectSlotContext::processClearDelay (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept
{
    passThrough (input, output);
    clearNextChunk();
    if (wordsLeft <= 0)
        state = Init;
}

void EffectSlotContext::processInit (MixerCore&, const AudioBlock& input, AudioBlock& output) noexcept
{
    passThrough (input, output);
    resetDsp();
    state = DryToWet;
}

void EffectSlotContext::processDryToWet (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept
{
    // The DSP hears its input faded in along the same ramp, so a delay line starts from silence.
    AudioBlock scaled;
    // A local copy: crossfade walks the same ramp again and stores it, so storing it here too
    // would advance the fade twice per block.
    double r = ramp;
    for (int i = 0; i < AudioBlock::numSamples; i += 2)
    {
        r += (1.0 - r) * rampCoefficient;
        const auto gain = static_cast<float> (r);
        scaled.samples[i] = input.samples[i] * gain;
        scaled.samples[i + 1] = input.samples[i + 1] * gain;
    }
    dsp->process (mixer, *this, scaled, output);
    crossfade (input, output, 1.0);
    if (static_cast<float> (ramp) >= rampOnThreshold)
    {
        state = On;
        // Snapped to exactly 1, so a later fade-out starts from the fully wet signal that
        // processOn delivers.
        ramp = 1.0;
    }
}

void EffectSlotContext::processOn (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept
{
    dsp->process (mixer, *this, input, output);
}

void EffectSlotContext::processWetToDry (MixerCore& mixer, const AudioBlock& input, AudioBlock& output) noexcept
{
    dsp->process (mixer, *this, input, output);
    crossfade (input, output, 0.0);
    if (static_cast<float> (ramp) <= rampOffThreshold)
        resetToOff();
}

void EffectSlotContext::crossfade (const AudioBlock& dry, AudioBlock& output, double target) noexcept
{
    double r = ramp;
    for (int i = 0; i < AudioBlock::numSamples; i += 2)
    {
        r += (target - r) * rampCoefficient;
        for (int c = 0; c < 2; ++c)
        {
            const double wet = output.samples[i + c];
            const double plain = dry.samples[i + c];
            // `output` holds the wet signal on entry and is mixed in place; r = 0.5 with wet 1.0
            // and dry 0.2 gives 0.6. Both channels of a frame share one r.
            output.samples[i + c] = static_cast<float> (r * (wet - plain) + plain);
        }
    }
    ramp = r;
}
} // namespace Corvane
