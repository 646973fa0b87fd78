/*
 * Drives the remapper from a single reference up to whole performances, checking the returned
 * count, the changed messages and the exact log text together. The fixture's root plays the part
 * of the voice models: its callbacks turn a patch's data bytes into multisample sets, and the
 * remapping one passes its set to the remapper's static function. Calls append to one log string,
 * so earlier text stays in front of later lines.
 */
#include "Library/SampleReferenceRemapper.h"
#include "Library/SoundTypes.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

#include "RecordingLibraryRoot.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using Corvane::SampleReferenceRemapper;
using Corvane::Uuid;
namespace M = ZubiProtocolMessage;

// The number goes into the last of the 16 bytes and the others stay zero, so distinct numbers give
// UUIDs that differ in that byte alone.
Uuid uuidNumber (std::uint8_t n)
{
    Uuid::Bytes bytes {};
    bytes[15] = n;
    return Uuid (bytes);
}

std::string raw (std::uint8_t n) { return Corvane::uuidToBinaryString (uuidNumber (n)); }

void addReference (M::MultiSampleSet& set, const std::string& uuid)
{
    set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (uuid);
}

// Patch data of the test voice model: a multisample set, as a sampling model might keep.
std::string patchData (std::initializer_list<std::uint8_t> references)
{
    M::MultiSampleSet set;
    for (auto r : references)
        addReference (set, raw (r));
    return set.SerializeAsString();
}

class SampleReferenceRemapperTest : public ::testing::Test
{
protected:
    SampleReferenceRemapperTest()
    {
        // Patches of type 1 hold a multisample set in their data; every other type is "Off".
        root.remapPatch = [] (M::VoiceModelPatch& patch, const SampleReferenceRemapper::RemapTable& t, std::string& log)
        {
            if (patch.type_uuid() != raw (1))
                return 0;
            // The parsed set is a copy of what the bytes say. Unless it is serialised back, the
            // count and log would be right while the patch kept its old references.
            M::MultiSampleSet set;
            set.ParseFromString (patch.data());
            const int count = SampleReferenceRemapper::remapMultiSampleSetReferences (set, t, log);
            patch.set_data (set.SerializeAsString());
            return count;
        };
        root.collectPatch = [] (const M::VoiceModelPatch& patch, std::vector<M::MultiSampleSet>& sets)
        {
            if (patch.type_uuid() == raw (1))
                sets.emplace_back().ParseFromString (patch.data());
        };
    }

    static std::string text (std::uint8_t n) { return uuidNumber (n).toString(); }

    // Declared before the remapper, which is built from its address: members are constructed in
    // declaration order and destroyed in reverse.
    RecordingLibraryRoot root;
    SampleReferenceRemapper remapper { &root };
    // 10 -> 20, 11 -> 11 (itself); 12 is unknown. The null key catches a short value read as a
    // zero-filled UUID.
    SampleReferenceRemapper::RemapTable table { { uuidNumber (10), uuidNumber (20) }, { uuidNumber (11), uuidNumber (11) },
                                                { Uuid(), uuidNumber (21) } };
    std::string log;
};

TEST_F (SampleReferenceRemapperTest, ReferencesAreRemappedSkippedOrReportedAndTheLogSaysWhich)
{
    struct Case
    {
        const char* what;
        std::string uuid;
        int count;
        std::string after;
        std::string line;
    };
    // The 10 sits in byte 15, so these eight bytes are all zero. Padded with zeros to 16 they
    // would equal the null UUID, which the table maps to 21; the expected error shows that no such
    // match is made.
    const std::string shortValue = raw (10).substr (0, 8);
    // The count is 1 only where the stored value changes: a reference mapped to itself gives 0 and
    // no line, an unknown one 0 and an error. Empty and short values are logged as the null UUID,
    // yet the field keeps its bytes.
    const Case cases[] = {
        { "mapped to another", raw (10), 1, raw (20), "Remapped '" + text (10) + "' to '" + text (20) + "'\n" },
        { "mapped to itself", raw (11), 0, raw (11), "" },
        { "unknown", raw (12), 0, raw (12), "ERROR: Unable to remap unknown sample reference '" + text (12) + "'\n" },
        { "empty", "", 0, "", "ERROR: Unable to remap unknown sample reference '" + Uuid().toString() + "'\n" },
        { "shorter than 16 bytes", shortValue, 0, shortValue, "ERROR: Unable to remap unknown sample reference '" + Uuid().toString() + "'\n" },
    };
    for (const auto& c : cases)
    {
        M::SampleReference reference;
        reference.set_uuid (c.uuid);
        reference.set_channel_select (M::SampleReference::CHANNEL_SELECT_RIGHT);
        log = "before\n";
        EXPECT_EQ (SampleReferenceRemapper::remapSampleReference (reference, table, log), c.count) << c.what;
        EXPECT_EQ (reference.uuid(), c.after) << c.what;
        EXPECT_EQ (reference.channel_select(), M::SampleReference::CHANNEL_SELECT_RIGHT) << c.what;
        EXPECT_EQ (log, "before\n" + c.line) << c.what;
    }
}

TEST_F (SampleReferenceRemapperTest, AMultiSampleSetSkipsWaveSequencerZonesAndCountsEachReference)
{
    M::MultiSampleSet set;
    addReference (set, raw (10));
    set.add_velocity_zone()->mutable_wave_sequencer()->set_name ("Sequence");
    set.add_velocity_zone();
    addReference (set, raw (10));

    // Zones 0 and 3 name the same UUID and both count, so the result is the number of references
    // changed, not of distinct samples.
    EXPECT_EQ (SampleReferenceRemapper::remapMultiSampleSetReferences (set, table, log), 2);
    EXPECT_EQ (set.velocity_zone (0).multisample_reference().uuid(), raw (20));
    EXPECT_EQ (set.velocity_zone (3).multisample_reference().uuid(), raw (20));
    // A zone's content is a oneof, so asking for its mutable reference would replace the wave
    // sequencer or fill the empty zone. Skipping has to avoid that.
    EXPECT_TRUE (set.velocity_zone (1).has_wave_sequencer());
    EXPECT_EQ (set.velocity_zone (2).zone_multisample_type_case(), M::MultiSampleSet::VelocityZone::ZONE_MULTISAMPLE_TYPE_NOT_SET);
    const auto line = "Remapped '" + text (10) + "' to '" + text (20) + "'\n";
    EXPECT_EQ (log, line + line);
}

TEST_F (SampleReferenceRemapperTest, APianoTypeVisitsItsNineSetsInOrderAndNotTheMechanicalNoisesAlternate)
{
    // Each set holds one reference to a number of its own, all unknown, so the log shows the order.
    M::RvxPianoType piano;
    // put() takes the next number on each call: the main oscillator gets 30 and 31, resonance 32
    // and 33, note release 34 and 35, mechanical noise 36, damper on 37 and damper off 38.
    std::uint8_t n = 30;
    const auto put = [&n] (M::MultiSampleSet* set) { addReference (*set, raw (n++)); };
    for (auto* osc : { piano.mutable_osc(), piano.mutable_resonance_osc(), piano.mutable_note_release_osc() })
    {
        put (osc->mutable_multi_sample_set());
        put (osc->mutable_alternate_multi_sample_set());
    }
    put (piano.mutable_mechanical_noise_osc()->mutable_multi_sample_set());
    put (piano.mutable_damper_noise_osc()->mutable_multi_sample_set_on());
    put (piano.mutable_damper_noise_osc()->mutable_multi_sample_set_off());
    // This one is in the table, so a visit would raise the count to 1 and log a remapping.
    addReference (*piano.mutable_mechanical_noise_osc()->mutable_alternate_multi_sample_set(), raw (10));

    EXPECT_EQ (SampleReferenceRemapper::remapPianoTypeReferences (piano, table, log), 0);
    std::string expected;
    for (std::uint8_t i = 30; i < 39; ++i)
        expected += "ERROR: Unable to remap unknown sample reference '" + text (i) + "'\n";
    EXPECT_EQ (log, expected);
    EXPECT_EQ (piano.mechanical_noise_osc().alternate_multi_sample_set().velocity_zone (0).multisample_reference().uuid(), raw (10));

    // Remapping a piano type with nothing in it leaves the visited sub-messages present but empty,
    // so fields that were unset before the call are set after it, although the count is 0.
    M::RvxPianoType empty;
    EXPECT_EQ (SampleReferenceRemapper::remapPianoTypeReferences (empty, table, log), 0);
    EXPECT_TRUE (empty.has_osc() && empty.osc().has_multi_sample_set() && empty.osc().has_alternate_multi_sample_set());
    EXPECT_TRUE (empty.has_resonance_osc() && empty.has_note_release_osc() && empty.has_mechanical_noise_osc());
    EXPECT_TRUE (empty.damper_noise_osc().has_multi_sample_set_on() && empty.damper_noise_osc().has_multi_sample_set_off());
}

TEST_F (SampleReferenceRemapperTest, PerformancesReachTheirInstrumentTracksProgramsThroughTheVoiceModels)
{
    M::Performance performance;
    performance.add_track()->mutable_audio_track();
    auto* instrument = performance.add_track()->mutable_instrument_track();
    auto* patch = instrument->mutable_program()->add_patch();
    patch->set_type_uuid (raw (1));
    patch->set_data (patchData ({ 10, 11 }));
    // No type is set, so the callback returns 0 for it. Its data holds a 10 that the table could
    // remap, which would make an unwanted change visible.
    auto* offPatch = instrument->mutable_program()->add_patch();
    offPatch->set_data (patchData ({ 10 }));
    performance.add_track()->mutable_instrument_track(); // no program
    performance.add_track()->mutable_aux_track();
    performance.add_track()->mutable_external_instrument_track();

    EXPECT_EQ (remapper.remapPerformanceReferences (performance, table, log), 1);
    EXPECT_EQ (log, "Remapped '" + text (10) + "' to '" + text (20) + "'\n");
    M::MultiSampleSet set;
    set.ParseFromString (performance.track (1).instrument_track().program().patch (0).data());
    EXPECT_EQ (set.velocity_zone (0).multisample_reference().uuid(), raw (20));
    EXPECT_EQ (performance.track (1).instrument_track().program().patch (1).data(), patchData ({ 10 })) << "an off patch holds none";
    EXPECT_TRUE (performance.track (2).instrument_track().has_program()) << "a missing program is created empty";

    // Without voice models every patch is an off patch; audio-only performances hold nothing.
    log.clear();
    // The copy's first patch now refers to 20, and the table passed here maps 20 to 21. With voice
    // models the count would be 1; a default-built remapper has no root to ask and gives 0.
    M::Performance again = performance;
    EXPECT_EQ (SampleReferenceRemapper().remapPerformanceReferences (again, { { uuidNumber (20), uuidNumber (21) } }, log), 0);
    M::Performance audioOnly;
    audioOnly.add_track()->mutable_audio_track();
    audioOnly.add_track()->mutable_aux_track();
    EXPECT_EQ (remapper.remapPerformanceReferences (audioOnly, table, log), 0);
    EXPECT_EQ (log, "");
}

TEST_F (SampleReferenceRemapperTest, TheListingNumbersEveryTrackAndZone)
{
    M::Performance performance;
    performance.add_track()->mutable_audio_track();
    auto* program = performance.add_track()->mutable_instrument_track()->mutable_program();
    program->add_patch(); // off: nothing listed, but it takes number 0
    auto* patch = program->add_patch();
    patch->set_type_uuid (raw (1));
    M::MultiSampleSet set;
    // Zone 0 holds no reference but still takes its number, so the two references are listed as
    // zones 1 and 2. The audio track likewise takes number 0.
    set.add_velocity_zone()->mutable_wave_sequencer();
    addReference (set, raw (10));
    addReference (set, raw (12));
    patch->set_data (set.SerializeAsString());
    const auto before = performance.SerializeAsString();

    // The name map has 10 but not 12. The result is still 2, because it counts the references
    // listed, including one whose name is missing.
    EXPECT_EQ (remapper.listPerformanceSampleReferences (performance, { { uuidNumber (10), "Grand" } }, log), 2);
    EXPECT_EQ (log, "Track 1, Patch 1, Zone 1: Grand\nTrack 1, Patch 1, Zone 2: Unable to find sample reference in name map '" + text (12) + "'\n");
    EXPECT_EQ (performance.SerializeAsString(), before);
}
} // namespace
} // namespace CorvaneTest
