// Voices that move between vectors when their patch repacks its half-empty vectors: a running
// root plays wave-sequence notes of the test model, each on two pool voices, so that three notes
// fill one vector and half of a second; the end of the first note leaves both half empty, the
// patch moves one vector's voices into the other, and the moved voices play on with the
// oscillator's state and the sequence's output they had.
#include "RunningWaveSequenceRoot.h"

#include "Sequencing/TimingLane.h"
#include "Sequencing/TimingStep.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskStep.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace CorvaneTest
{
namespace
{
/** What a voice plays with in its lane of its vector. */
struct LaneState
{
    SoundingVoiceVector* vector = nullptr;
    const std::uint8_t* data = nullptr;
    SampleDataSourceBase* source = nullptr;
    std::int32_t startTick = 0;
    std::int32_t increment = 0;
    float gain = 0.0f;
    std::uint8_t waveSequence = 0;
    std::uint8_t velocity = 0;
    float level = 0.0f;
    std::int32_t note = 0;

    bool samePlayback (const LaneState& other) const
    {
        return data == other.data && source == other.source && startTick == other.startTick && increment == other.increment
               && gain == other.gain && waveSequence == other.waveSequence && velocity == other.velocity && level == other.level
               && note == other.note;
    }
};

class VoiceRepackTest : public ::testing::Test, protected RunningWaveSequenceRoot
{
protected:
    VoiceRepackTest() : RunningWaveSequenceRoot ("Tone") {}

    /** Track 0 plays the test model; its sequence holds each note on its first step far longer
        than the test runs. */
    void playWaveSequence()
    {
        RunningWaveSequenceRoot::playWaveSequence ([] (auto& sequencer) {
            auto& timing = sequencer.getTimingLane();
            set (timing.getModeParameter(), TimingLane::time);
            set (timing.getCrossfadeTypeParameter(), 0);
            timing.getStepList().setNumChildren (2);
            auto& samples = *sequencer.getSampleLane();
            samples.getStepList().setNumChildren (2);
            for (std::int32_t i = 0; i < 2; ++i)
            {
                set (timing.getStepList().getStep (i)->getDurationTime(), 10000);
                samples.getStepList().getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (toneUuid()), ChangeType::direct);
            }
        });
    }

    /** A note on two voices, started in a period of its own. */
    void playNote (int note)
    {
        const auto sounding = countSounding();
        send (0x90, note, 100);
        ASSERT_TRUE (renderUntil ([this, sounding] { return countSounding() == sounding + 2; })) << "note " << note;
    }

    LaneState laneOf (Voice& voice)
    {
        auto& sequence = patch();
        const auto lane = static_cast<std::size_t> (voice.getLane());
        const auto& state = sequence.stateOf (voice);
        return { &voice.getVoiceVector(), state.data[lane], state.dataSource[lane], state.startTick[lane], state.increment[lane],
                 state.gain1[lane], state.waveSequence[lane], state.velocity[lane], sequence.getOutput (voice).level[lane], voice.getNote() };
    }
};
} // namespace

TEST_F (VoiceRepackTest, VoicesMovedIntoAnotherVectorPlayOnWithTheirOscillatorStateAndSequenceOutput)
{
    playWaveSequence();
    const auto freeBlocks = context->getWaveSequencerStatePool().getNumFree();

    // Three notes, each in a period of its own: the first two fill one vector, the third opens a
    // second one.
    playNote (57);
    const auto firstNote = voicesInUse();
    playNote (60);
    playNote (64);
    std::map<Voice*, LaneState> before;
    std::vector<SoundingVoiceVector*> vectors;
    for (auto* voice : voicesInUse())
        if (std::find (firstNote.begin(), firstNote.end(), voice) == firstNote.end())
        {
            before[voice] = laneOf (*voice);
            if (std::find (vectors.begin(), vectors.end(), &voice->getVoiceVector()) == vectors.end())
                vectors.push_back (&voice->getVoiceVector());
        }
    ASSERT_EQ (before.size(), 4u);
    ASSERT_EQ (vectors.size(), 2u) << "the later notes sound in two vectors";
    bool someSound = false;
    for (const auto& [voice, lane] : before)
        someSound = someSound || (lane.data != nullptr && lane.level == 1.0f);
    ASSERT_TRUE (someSound) << "each note's first voice plays its first step";

    // The first note ends; its voices go, and the patch packs the other four into one vector.
    send (0x80, 57, 64);
    ASSERT_TRUE (renderUntil ([this, &before] {
        auto* first = &before.begin()->first->getVoiceVector();
        for (const auto& entry : before)
            if (&entry.first->getVoiceVector() != first)
                return false;
        return voicesInUse().size() == 4u;
    })) << "repacked into one vector";

    std::int32_t moved = 0;
    for (const auto& [voice, lane] : before)
    {
        SCOPED_TRACE (voice->getNote());
        const auto now = laneOf (*voice);
        moved += now.vector != lane.vector ? 1 : 0;
        EXPECT_EQ (voice->getState(), Voice::sounding);
        EXPECT_TRUE (now.samePlayback (lane)) << "data " << static_cast<const void*> (now.data) << " was "
                                                << static_cast<const void*> (lane.data) << ", start tick " << now.startTick
                                                << " was " << lane.startTick << ", level " << now.level << " was " << lane.level;
    }
    EXPECT_EQ (moved, 2) << "one note's voices moved";

    // The moved voices still end with their note and give its block back.
    send (0x80, 60, 64);
    send (0x80, 64, 64);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse().empty(); }));
    EXPECT_EQ (context->getWaveSequencerStatePool().getNumFree(), freeBlocks);
}
} // namespace CorvaneTest
