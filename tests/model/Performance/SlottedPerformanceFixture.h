#pragma once

// A performance active in engine slot 0 below a server root, with instrument tracks added on
// demand: what the engine-slot and MIDI-input tests drive.

#include "../Mixer/MixerTestProduct.h"
#include "../Mixer/SoundingFixture.h"
#include "TestProduct.h"

#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

#include <vector>

namespace CorvaneTest
{
/** A three-byte MIDI message. */
inline MidiMessage message (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t bytes[] = { status, data1, data2 };
    return MidiMessage (bytes, 3);
}

struct SlottedPerformanceFixture : ::testing::Test
{
    using Notes = std::vector<std::uint8_t>;

    SlottedPerformanceFixture()
    {
        // No engine runs here: the calls a sounding performance makes on the engine run at once.
        product.getSynchronousCallQueue().shutdown();
        product.server = &server;
        server.addChild (&performance);
        performance.prepareActivation (0);
        performance.activateInSlot (0, 0, subRate, output);
    }

    ~SlottedPerformanceFixture() override
    {
        for (std::int32_t i = 0; i < performance.getTracks().getNumChildren(); ++i)
        {
            Track::SoundingDataList released;
            track (i).releaseSoundingData (released);
            slot (i).resetActivation();
        }
        std::vector<HeldNoteList::HeldNote> storage;
        performance.deactivateOnEngine (storage);
        server.removeChildren (0, server.getNumChildren(), false);
        product.getSynchronousCallQueue().shutdown();
    }

    /** Adds `count` active instrument tracks. */
    void addTracks (std::int32_t count)
    {
        auto& list = performance.getTracks();
        const auto first = list.getNumChildren();
        list.createChildren (first, count, ChangeType::direct);
        for (std::int32_t i = first; i < first + count; ++i)
        {
            slot (i).getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
            auto sound = track (i).createSoundingData (shares.services, 0, true);
            track (i).installSoundingData (sound, false);
            slot (i).startActivation (false);
        }
    }

    DynamicTrack& slot (std::int32_t i) { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (i)); }
    Track& track (std::int32_t i) { return *slot (i).getTypedObject(); }
    /** The keys a track holds, as its own channel values saw them. */
    Notes heard (std::int32_t i) { return track (i).getChannelValues().heldNotes; }

    MixerTestProduct product;
    TestServer server { product };
    SoundingShares shares { 8 };
    Performance performance { "Performance", product };
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};
} // namespace CorvaneTest
