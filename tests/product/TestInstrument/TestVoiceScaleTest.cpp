// The scale a note of the test voice model plays in: the global scale while "Use Global Scale" is
// on, else the performance's while its scale is in use, else the program's; and the key the scale
// is looked up for, less the transpositions that reached it. A voice of a real patch of the model
// starts as the engine starts one, on a performance that sounds, and the test reads the pitch the
// voice's oscillator takes.

#include "RunningRoot.h"
#include "TemporaryFolder.h"
#include "TestInstrument/TestVoiceModel.h"
#include "TestInstrument/TestVoicePatch.h"

#include "Engine/Engine.h"
#include "Engine/SystemPreferences.pb.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/Scale.h"
#include "Performance/ScaleAndKey.h"
#include "System/SystemPreferences.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"
#include "Voice/VoiceStartInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;
using Offsets = std::array<float, 12>;

/** Offsets by degree, each scale its own: a wrong scale or a wrong degree shows. */
constexpr Offsets programOffsets { 0.10f, 0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 0.19f, 0.20f, 0.21f };
constexpr Offsets performanceOffsets { 0.30f, 0.31f, 0.32f, 0.33f, 0.34f, 0.35f, 0.36f, 0.37f, 0.38f, 0.39f, 0.40f, 0.41f };
constexpr Offsets globalOffsets { 0.50f, 0.51f, 0.52f, 0.53f, 0.54f, 0.55f, 0.56f, 0.57f, 0.58f, 0.59f, 0.60f, 0.61f };
const auto programScaleId = Uuid::parseOrNull ("5ca1e000-0000-4000-8000-000000000001");
const auto performanceScaleId = Uuid::parseOrNull ("5ca1e000-0000-4000-8000-000000000002");
const auto globalScaleId = Uuid::parseOrNull ("5ca1e000-0000-4000-8000-000000000003");

float offsetOf (const Offsets& offsets, std::int32_t key) { return offsets[static_cast<std::size_t> (key % 12)]; }

class TestVoiceScale : public ::testing::Test, protected RunningRoot<>
{
protected:
    void SetUp() override
    {
        // The scales are stored in the library before the root opens it.
        ASSERT_TRUE (SoundLibrary::getInstance()->open (libraryFolder.path().string()));
        for (const auto& [id, offsets] : { std::pair { programScaleId, programOffsets }, std::pair { performanceScaleId, performanceOffsets },
                                           std::pair { globalScaleId, globalOffsets } })
        {
            Scale scale;
            scale.setOctaveOffsets (offsets);
            ASSERT_GT (scale.writeToDatabase (0, &id), 0);
        }

        const auto model = TestInstrument::TestVoiceModel::registerOnce();
        start();
        editWhileRendering ([&] {
            auto& tracks = performance->getTracks();
            tracks.createChildren (0, 1, ChangeType::direct);
            slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
            auto& patches = program().getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, ChangeType::direct);
            patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
            patch = dynamic_cast<TestInstrument::TestVoicePatch*> (patches.getSlot (0)->getPatch());

            // Each place: entry 0 without a scale, entry 1 with its own.
            fill (program().getScaleList(), programScaleId);
            fill (performance->getScaleList(), performanceScaleId);
            fill (preferences().scaleList, globalScaleId);
        });
        ASSERT_NE (patch, nullptr);

        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] {
            auto* data = sound();
            return performance->getMachine().getState() == HvtStateMachine::active && data != nullptr && data->getVoiceAllocator() != nullptr
                   && data->getVoiceAllocator()->isActive();
        }));
    }

    void TearDown() override
    {
        shutDown();
        SoundLibrary::getInstance()->close();
    }

    static void fill (ScaleAndKeyList& list, const Uuid& id)
    {
        list.setNumChildren (2);
        list.getEntry (1)->getScaleId().setValue (Value::makeUuid (id), ChangeType::direct);
    }

    Program& program() { return track().getProgramContainer().getProgram(); }
    SystemPreferences& preferences() { return *static_cast<Engine*> (context->getEngine())->getSystemPreferences(); }

    /** Sets parameters as a client's edits do, while the engine runs. */
    void set (std::initializer_list<std::pair<ServerObject*, std::int32_t>> values)
    {
        editWhileRendering ([&] {
            for (const auto& [parameter, value] : values)
                parameter->setValue (Value::makeInt (value), ChangeType::userAction);
        });
    }

    /** The pitch the oscillator takes for a voice of the patch that plays `note` (the note as the
        patch hands it on), started as the engine starts a voice, between two periods. */
    float oscillatorPitch (std::int32_t note)
    {
        SoundingVoiceVector vector;
        auto& voice = vector.getVoice (0);
        VoiceStartInfo record;
        record.patch = patch;
        const std::uint8_t bytes[] { 0x90, static_cast<std::uint8_t> (note), 100 };
        record.noteMessage = record.secondNoteMessage = MidiMessage (bytes, 3);
        voice.prepare (record, false);
        voice.start();
        EXPECT_EQ (voice.getNote(), note);
        const auto pitch = patch->getVectorState (voice).oscillator.pitchAtLastUpdate[0];
        patch->freeVoiceIndex (voice);
        return pitch;
    }

    TemporaryFolder libraryFolder;
    TestInstrument::TestVoicePatch* patch = nullptr;
};
} // namespace

TEST_F (TestVoiceScale, ANoteTakesTheGlobalScaleElseThePerformancesInUseElseTheProgramsSelected)
{
    struct Case
    {
        const char* what;
        std::int32_t useGlobal, global, usePerformance, performanceSelect, programSelect;
        const Offsets* expected; // null: no offset
    };
    const Case cases[] {
        { "the program's entry with a scale", 0, 1, 0, 1, 1, &programOffsets },
        { "the program's entry without one", 0, 1, 0, 1, 0, nullptr },
        { "the performance's scale in use", 0, 1, 1, 1, 1, &performanceOffsets },
        { "the performance's scale in use over the program's empty entry", 0, 1, 1, 1, 0, &performanceOffsets },
        { "the global scale over both", 1, 1, 1, 1, 1, &globalOffsets },
        { "the global list's entry without a scale, over both", 1, 0, 1, 1, 1, nullptr },
    };
    auto& prefs = preferences();
    for (const auto& c : cases)
    {
        set ({ { &prefs.useGlobalScale, c.useGlobal }, { &prefs.scale, c.global }, { &performance->getUsePerformanceScale(), c.usePerformance },
               { &performance->getScale(), c.performanceSelect }, { &program().getScale(), c.programSelect } });
        for (const std::int32_t note : { 60, 67, 70 })
        {
            const auto offset = c.expected != nullptr ? offsetOf (*c.expected, note) : 0.0f;
            EXPECT_NEAR (oscillatorPitch (note), static_cast<float> (note) + offset, 1.0e-4f) << c.what << ", note " << note;
        }
    }
}

TEST_F (TestVoiceScale, TheScaleKeyLosesTheTranspositionsThatReachedTheNote)
{
    struct Case
    {
        const char* what;
        std::int32_t convertPosition, octaveShift, transpose, transposesScale;
        std::int32_t programTranspose, patchTranspose, performanceTranspose, performanceOctave;
        std::int32_t note, scaleKey;
    };
    const Case cases[] {
        { "Pre-MIDI keeps the system's transposition", 0, 1, 2, 0, 0, 0, 0, 0, 62, 62 },
        { "Post-MIDI takes the system's octave shift and transpose off", 1, 1, 2, 0, 0, 0, 0, 0, 62, 48 },
        { "Within Scale keeps the sound's transpositions", 0, 0, 0, 0, 3, 1, 2, 1, 62, 62 },
        { "Transposes Scale takes patch, program and performance off", 0, 0, 0, 1, 3, 1, 2, 1, 62, 44 },
        { "the key is held at 0", 1, 0, 5, 0, 0, 0, 0, 0, 3, 0 },
        { "the key is held at 127", 1, -1, -5, 0, 0, 0, 0, 0, 120, 127 },
    };
    auto& prefs = preferences();
    set ({ { &program().getScale(), 1 } });
    for (const auto& c : cases)
    {
        set ({ { &prefs.convertPosition, c.convertPosition }, { &prefs.octaveShift, c.octaveShift }, { &prefs.transpose, c.transpose },
               { &prefs.patchProgPerfTranspose, c.transposesScale }, { &program().getTranspose(), c.programTranspose },
               { &patch->getTranspose(), c.patchTranspose }, { &performance->getTranspose(), c.performanceTranspose },
               { &performance->getOctaveShift(), c.performanceOctave } });
        EXPECT_NEAR (oscillatorPitch (c.note), static_cast<float> (c.note) + offsetOf (programOffsets, c.scaleKey), 1.0e-4f) << c.what;
    }
}
TEST_F (TestVoiceScale, StoredPreferencesTurnTheGlobalScaleOnAndTheEmptyRecordTurnsItOff)
{
    set ({ { &program().getScale(), 1 } });

    // As "Corvane.preferences" is read at a start: the global scale on, its second entry selected,
    // the keys taken in after the system's transpose.
    ZubiProtocolMessage::SystemPreferences stored;
    stored.mutable_use_scale_selector()->set_value (true);
    stored.add_scale_and_key();
    auto& entry = *stored.add_scale_and_key();
    entry.set_scale_uuid (uuidToBinaryString (globalScaleId));
    entry.mutable_base_key()->set_value (2);
    stored.mutable_scale_selection()->set_value (1);
    stored.mutable_midi_convert_position()->set_value (1);
    stored.mutable_transpose_semitones()->set_value (1);
    editWhileRendering ([&] { preferences().readFromMessage (stored); });
    EXPECT_NEAR (oscillatorPitch (64), 64.0f + offsetOf (globalOffsets, 64 - 1 - 2), 1.0e-4f) << "the global entry under its base key";

    editWhileRendering ([&] { preferences().readFromMessage (ZubiProtocolMessage::SystemPreferences::default_instance()); });
    EXPECT_NEAR (oscillatorPitch (64), 64.0f + offsetOf (programOffsets, 64), 1.0e-4f) << "the program's scale, the transpose 0 again";
}
} // namespace CorvaneTest
