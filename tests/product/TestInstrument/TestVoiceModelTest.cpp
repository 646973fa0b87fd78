// The test voice model's part in the library's remapping: the sample references of its stored
// patch data are those of the oscillator's multisample set.

#include "TestInstrument.pb.h"
#include "TestInstrument/TestVoiceModel.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::ReservedUuid;
using Corvane::Uuid;
using Corvane::TestInstrument::TestVoiceModel;

// a0 and b0 below share number 0 and differ in the bank alone, so a remapping that kept the old
// bank would show.
Uuid multiSampleOf (std::uint16_t bank, std::uint32_t n) { return ReservedUuid (0, ReservedUuid::multiSample, bank, n).toUuid(); }
std::string raw (const Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

/** Patch data whose oscillator plays these multisamples, one zone each; a null UUID stands for a
    zone that plays a wave sequence. The patch's transpose is 7, so that the rest of the data can
    be seen to stay. */
std::string patchPlaying (const std::vector<Uuid>& zones)
{
    ZubiProtocolMessage::TestVoicePatchData data;
    data.mutable_transpose()->set_value (7);
    // The mutable accessors create the message they return. An empty list thus still gives an
    // oscillator with a set, and calling mutable_wave_sequencer() alone is enough to mark a zone
    // as playing a wave sequence.
    auto& set = *data.mutable_oscillator()->mutable_multi_sample_set();
    for (const auto& uuid : zones)
    {
        // Zones are appended in the order of the list, so zone i of the data matches entry i,
        // which the checks by index rely on.
        auto& zone = *set.add_velocity_zone();
        if (uuid.isNull())
            zone.mutable_wave_sequencer();
        else
            zone.mutable_multisample_reference()->set_uuid (raw (uuid));
    }
    return data.SerializeAsString();
}

ZubiProtocolMessage::TestVoicePatchData parsed (const std::string& bytes)
{
    ZubiProtocolMessage::TestVoicePatchData data;
    // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one; after a failure the caller goes on with whatever was parsed.
    EXPECT_TRUE (data.ParseFromString (bytes));
    return data;
}
} // namespace

TEST (TestVoiceModelTest, RemapsTheOscillatorsZonesAndLeavesUntouchedDataByteForByte)
{
    const auto a0 = multiSampleOf (1, 0), a1 = multiSampleOf (1, 1), a2 = multiSampleOf (1, 2), b0 = multiSampleOf (2, 0);
    // Three outcomes: a0 is replaced, a1 is found but maps to itself, and a2 is missing from the
    // table.
    const std::map<Uuid, Uuid> table { { a0, b0 }, { a1, a1 } };
    const auto remapped = "Remapped '" + a0.toString() + "' to '" + b0.toString() + "'\n";
    const auto unknown = "ERROR: Unable to remap unknown sample reference '" + a2.toString() + "'\n";

    struct Case
    {
        const char* what;
        std::string data;
        int changed;
        std::string log;
        std::vector<Uuid> after; // the zones afterwards; empty: the data keeps its bytes
    };
    // In the first row two of the four zones change: both a0 become b0, each with its own log
    // line, while the wave sequence has no reference and a1 to a1 counts as no change. Hence 2,
    // and the remapped line twice.
    const Case cases[] {
        { "two zones of a0 around a wave sequence, and a1 mapped to itself", patchPlaying ({ a0, Uuid(), a0, a1 }), 2,
          remapped + remapped, { b0, Uuid(), b0, a1 } },
        { "only a reference mapped to itself", patchPlaying ({ a1 }), 0, "", {} },
        { "a reference the table lacks", patchPlaying ({ a2 }), 0, unknown, {} },
        { "no oscillator", [] { ZubiProtocolMessage::TestVoicePatchData d; d.mutable_transpose()->set_value (7); return d.SerializeAsString(); }(),
          0, "", {} },
        { "data that does not parse", std::string ("\x0a\x05", 2), 0, "", {} },
    };

    TestVoiceModel model;
    for (const auto& c : cases)
    {
        // The remapping rewrites the string it is given, so it gets a copy and c.data stays as it
        // was for the byte comparison.
        auto data = c.data;
        std::string log;
        EXPECT_EQ (model.remapPatchSampleReferences (data, table, log), c.changed) << c.what;
        EXPECT_EQ (log, c.log) << c.what;
        if (c.after.empty())
        {
            EXPECT_EQ (data, c.data) << c.what;
            continue;
        }
        const auto result = parsed (data);
        EXPECT_EQ (result.transpose().value(), 7) << c.what;
        const auto& zones = result.oscillator().multi_sample_set().velocity_zone();
        // ASSERT, because the loop indexes c.after by zone number, and more zones than expected
        // would read past its end.
        ASSERT_EQ (zones.size(), static_cast<int> (c.after.size())) << c.what;
        for (int i = 0; i < zones.size(); ++i)
        {
            const auto& expected = c.after[static_cast<std::size_t> (i)];
            if (expected.isNull())
                EXPECT_TRUE (zones[i].has_wave_sequencer()) << c.what << ", zone " << i;
            else
                EXPECT_EQ (zones[i].multisample_reference().uuid(), raw (expected)) << c.what << ", zone " << i;
        }
    }
}

TEST (TestVoiceModelTest, HandsOutTheOscillatorsSetAndNothingForDataWithoutOne)
{
    TestVoiceModel model;
    const auto data = patchPlaying ({ multiSampleOf (1, 0), Uuid(), multiSampleOf (1, 1) });
    std::vector<ZubiProtocolMessage::MultiSampleSet> sets;
    model.collectPatchMultiSampleSets (data, sets);
    ASSERT_EQ (sets.size(), 1u);
    EXPECT_EQ (sets[0].SerializeAsString(), parsed (data).oscillator().multi_sample_set().SerializeAsString());

    ZubiProtocolMessage::TestVoicePatchData withoutOscillator;
    withoutOscillator.mutable_transpose()->set_value (7);
    // The vector still holds the set from the first call: the calls append without clearing, and
    // neither data without an oscillator nor data that does not parse adds anything.
    model.collectPatchMultiSampleSets (withoutOscillator.SerializeAsString(), sets);
    model.collectPatchMultiSampleSets (std::string ("\x0a\x05", 2), sets);
    EXPECT_EQ (sets.size(), 1u);
}
} // namespace CorvaneEditorTest
