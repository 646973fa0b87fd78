#pragma once

// The sound of an instrument track as the program's engine side sees it, for tests: channel
// values, a ledger, patch slots, a voice pool, a manual tick counter and a log of the voice passes.

#include "NoCostPeers.h"

#include "Engine/PatchSlotManager.h"
#include "Mixer/AudioBlock.h"
#include "Engine/SystemCost.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Voice/Voice.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <atomic>

namespace CorvaneTest
{
using namespace Corvane;

/** A sounding state with its own engine shares; `tick` advances the engine tick by hand. */
class TestSoundingState : public ProgramSoundingState
{
public:
    explicit TestSoundingState (std::int64_t cyclesPerPeriod = 1'000'000'000, std::int32_t patchesPerPerformance = 160)
        : ledger (cyclesPerPeriod, 0, peers), slots (patchesPerPerformance)
    {
        services.ledger = &ledger;
        services.tickCounter = &tickCounter;
        services.patchSlots = &slots;
        services.voiceCount = &engineVoices;
    }

    const ChannelValuesBase& getTrackChannelValues() const override { return channel; }
    const ModulationSourceData& getChannelData() const override { return channelData; }
    void releaseAllVoices() override { ++allReleases; }
    void releasePatchVoices (ProgramPatchBase&) override { ++patchReleases; }
    void reassignVoices() override { ++reassignments; }
    void setUnisonValues (float thickness, std::int32_t detune, float spread) override
    {
        unisonThickness = thickness;
        unisonDetune = detune;
        unisonSpread = spread;
    }
    void addVoiceCount (std::int32_t, std::int32_t count) override { trackVoices += count; }
    const PatchEngineServices& getEngineServices() const override { return services; }
    /** Counts the voice; with a voice pool in the services, frees it there. */
    void handBackVoice (Voice& voice) override
    {
        ++handedBack;
        if (services.voicePool != nullptr)
            services.voicePool->freeVoice (voice, false);
    }
    MixerBuffer* getVoiceBus (std::int32_t thread) const override
    {
        return thread >= 0 && thread < 3 ? &const_cast<TestSoundingState*> (this)->voiceBuses[thread] : nullptr;
    }
    void setMacroSources (ProgramMacroModifiers* macros) override { macroSources = macros; }

    /** One engine tick. */
    void tick() { tickCounter.fetch_add (1); }

    NoCostPeers peers;
    SystemCost ledger;
    PatchSlotManager slots;
    /** The start records that note-ons take. */
    VoiceStartInfoPool records { 192 };
    ProgramMacroModifiers* macroSources = nullptr;
    std::atomic<std::int32_t> tickCounter { 100 };
    std::atomic<std::int32_t> engineVoices { 0 };
    PatchEngineServices services;
    ChannelValuesBase channel;
    /** What each synthesis thread rendered of the patches' voices. */
    MixerBuffer voiceBuses[3];
    SoundingVoiceVector channelData;
    int allReleases = 0, patchReleases = 0, reassignments = 0, handedBack = 0, trackVoices = 0;
    float unisonThickness = 0.0f, unisonSpread = 0.0f;
    std::int32_t unisonDetune = 0;
};
} // namespace CorvaneTest
