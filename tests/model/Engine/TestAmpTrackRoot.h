#pragma once

// A running root whose default performance has one instrument track playing one patch of the test
// amplifier voice model, for tests that look at what the engine's voices of that patch compute.
#include "RunningRoot.h"
#include "TestAmpVoiceModel.h"

#include "Engine/HvtManager.h"
#include "MIDI/MidiMessageContext.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace CorvaneTest
{
template <typename Product>
class TestAmpTrackRoot : public ::testing::Test, protected RunningRoot<Product>
{
protected:
    using Root = RunningRoot<Product>;

    void SetUp() override
    {
        namespace ChangeType = Corvane::ChangeType;
        const auto model = TestAmpVoiceModel::registerOnce();
        this->start();
        typename Root::Lock lock (this->context->getObjectTreeLock());
        this->performance->getTracks().createChildren (0, 1, ChangeType::direct);
        this->slot().getTypeParameter().setValue (Corvane::Value::makeInt (Corvane::DynamicTrack::instrument), ChangeType::direct);
        auto& patches = this->track().getProgramContainer().getProgram().getPatches();
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, ChangeType::direct);
        patches.getSlot (0)->getTypeParameter().setValue (Corvane::Value::makeInt (model), ChangeType::direct);
        patch = dynamic_cast<TestAmpPatch*> (patches.getSlot (0)->getPatch());
        ASSERT_NE (patch, nullptr);
    }

    /** A message of the instrument's own input, as the engine forwards it to the performance. */
    void play (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        const std::uint8_t bytes[] = { status, data1, data2 };
        this->context->getHvtManager().forwardMidiEvent (Corvane::MidiMessageContext {}, Corvane::MidiMessage (bytes, 3), 0);
    }

    /** Selects the default performance, waits until its track sounds and plays the note: the
        patch's voice once it sounds, or null. */
    Corvane::Voice* startVoice (std::uint8_t key, std::uint8_t velocity)
    {
        this->selectDefaultPerformance();
        if (! this->renderUntil ([this] {
                auto* data = this->sound();
                return data != nullptr && data->getVoiceAllocator() != nullptr && data->getVoiceAllocator()->isActive();
            }))
            return nullptr;
        play (0x90, key, velocity);
        Corvane::Voice* voice = nullptr;
        this->renderUntil ([&] {
            voice = this->sound()->getVoiceAllocator()->findSoundingVoice (*patch, true);
            return voice != nullptr && voice->getState() == Corvane::Voice::sounding;
        });
        return voice != nullptr && voice->getState() == Corvane::Voice::sounding ? voice : nullptr;
    }

    TestAmpPatch* patch = nullptr;
};
} // namespace CorvaneTest
