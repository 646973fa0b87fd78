/*
 * Drives a set of voice modulators through 3000 ticks and expects no allocation once the counter
 * exists. Modulators, parameter blocks and the vectors holding them are made beforehand, so that
 * only preparing, starting, processing, releasing and retriggering are measured.
 */
#include "AllocationCounter.h"
#include "FakeModulationData.h"

#include "Modulation/AnalogADSR/AnalogAdsr.h"
#include "Modulation/EG/AdsrEG.h"
#include "Modulation/EG/GeneralEG.h"
#include "Modulation/KeyTrack/KeyTrack.h"
#include "Modulation/KeyTrack/NoteTable.h"
#include "Modulation/LFO/LFO.h"

#include <gtest/gtest.h>

#include <memory>

namespace CorvaneTest
{
// Starting, retriggering, releasing and ticking the voice modulators of every type allocates nothing.
TEST (ModulatorTickAllocationTest, VoiceModulatorsTickWithoutAllocating)
{
    std::vector<std::unique_ptr<ModulatorBase>> modulators;
    modulators.push_back (std::make_unique<LFO> (nullptr, 1, true));
    modulators.push_back (std::make_unique<LFO> (nullptr, 1, true));
    // Still the second LFO, so these settings must come before the next push_back; the first keeps
    // its defaults.
    modulators.back()->getChildByName ("Waveform")->setValue (Value::makeInt (18), ChangeType::direct);
    modulators.back()->getChildByName ("Fade")->setValue (Value::makeInt (100), ChangeType::direct);
    modulators.push_back (std::make_unique<GeneralEG> (nullptr, 1, true, "EG", true, true));
    modulators.push_back (std::make_unique<AdsrEG> (nullptr, 1, true, "ADSR", true));
    modulators.push_back (std::make_unique<AnalogAdsr> (nullptr, true, "Analog ADSR", false));
    modulators.push_back (std::make_unique<KeyTrack>());
    modulators.push_back (std::make_unique<NoteTable>());

    FakeVoices voices;
    // Sized once, before any block is created in these bytes, because growing the vector later
    // would move them.
    std::vector<BlockStorage> storage (modulators.size());
    std::vector<ModulatorBaseSubRateParams*> blocks;
    for (std::size_t m = 0; m < modulators.size(); ++m)
        blocks.push_back (modulators[m]->createSubRateParams (storage[m].bytes));

    // Anything that allocates during setup has to stay above this line.
    AllocationCounter counter;
    for (std::size_t m = 0; m < modulators.size(); ++m)
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            modulators[m]->prepareVoice (voices.getVoice (lane), *blocks[m], static_cast<std::int32_t> (m));
            modulators[m]->startLane (voices, *blocks[m], lane);
        }
    for (int tick = 0; tick < 3000; ++tick)
    {
        // Each tick changes one lane's note, within 40 to 71: tick 37 gives lane 1 note 45. The
        // key follows so that both agree.
        voices.notes[tick & 3] = 40 + (tick & 31);
        voices.keys[tick & 3] = static_cast<float> (voices.notes[tick & 3]);
        for (std::size_t m = 0; m < modulators.size(); ++m)
        {
            modulators[m]->process (voices, *blocks[m], allLanes);
            // Voice 1 is released at ticks 250, 750 and so on, then processed 249 more times
            // before its retrigger at 499, 999 and so on.
            if (tick % 500 == 250)
                modulators[m]->releaseVoice (voices.getVoice (1), *blocks[m]);
            if (tick % 500 == 499)
                modulators[m]->retriggerVoice (voices.getVoice (1), *blocks[m], false);
        }
    }
    EXPECT_EQ (counter.getCount(), 0);
}
} // namespace CorvaneTest
