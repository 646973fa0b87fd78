#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ChannelModulationSources.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationCurves.h"
#include "Object/ProductContext.h"
#include "Performance/ChannelValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Corvane;

namespace
{
using Lanes = ModulationSource::Lanes;

/** Channel values with settable answers for what a voice vector and the engine context give. */
struct TestData : ChannelValues
{
    // Both velocity getters return the same lanes, and both note counts the same number, so one
    // assignment sets up several sources.
    explicit TestData (ProductContext& context) : ChannelValues (&context, 0) {}

    Performance* getPerformance() const override { return performance; }
    const ModulationVoiceData* getVoiceData() const override { return voice; }
    IntLanes getNoteOnVelocities() const override { return velocities; }
    IntLanes getReleaseVelocities() const override { return velocities; }
    FloatLanes getPolyAftertouch() const override { return polyPressure4; }
    std::int32_t getProgramVoiceCount() const override { return count; }
    std::int32_t getPerformanceNoteCount() const override { return count; }
    std::int32_t getAftertouchSource() const override { return aftertouchSource; }

    Performance* performance = nullptr;
    const ModulationVoiceData* voice = nullptr;
    IntLanes velocities {};
    FloatLanes polyPressure4 {};
    std::int32_t count = 0;
    // Selects what feeds the aftertouch source; the aftertouch test below lists the effect of each
    // value.
    std::int32_t aftertouchSource = 1;
};

// Returns a pointer that is merely non-null, for sources that ask whether a performance exists. It
// points at an int, so the code under test must not read through it.
Performance* somePerformance()
{
    static int placeholder = 0;
    return reinterpret_cast<Performance*> (&placeholder);
}

// Reads output 0 of a source in one lane. The result -999 marks an id that did not resolve, a
// value none of the expectations use, so a failed lookup cannot pass as silence.
float valueOf (std::int32_t id, const ModulationSourceData& data, std::int32_t lane = 0)
{
    const auto* source = findModulationSource (nullptr, id);
    return source != nullptr ? source->getValue (data, 0)[static_cast<std::size_t> (lane)] : -999.0f;
}

// Gives each test a fresh channel. The product context is declared first because the channel is
// constructed from it and has to be destroyed before it.
struct ChannelSources : ::testing::Test
{
    ProductContext product;
    TestData data { product };
};
} // namespace

TEST (ModulationCurves, UnipolarBipolarAndExponential)
{
    EXPECT_EQ (unipolarMidiCurve (0.0f), 0.0f);
    EXPECT_EQ (unipolarMidiCurve (64.0f), 0.5f);
    // The upper half follows 1 - (127 - x) / 126, which meets the centre at 1 - 63 / 126 = 0.5 and
    // reaches 1.0 at 127.
    EXPECT_FLOAT_EQ (unipolarMidiCurve (65.0f), 1.0f - 62.0f / 126.0f);
    EXPECT_FLOAT_EQ (unipolarMidiCurve (127.0f), 1.0f);
    EXPECT_FLOAT_EQ (bipolarMidiCurve (0.0f), -1.0f);
    // Values 0 and 1 both give -1.0. That leaves 63 steps on either side of the centre at 64, so
    // the bipolar range is symmetrical.
    EXPECT_FLOAT_EQ (bipolarMidiCurve (1.0f), -1.0f);
    EXPECT_EQ (bipolarMidiCurve (64.0f), 0.0f);
    EXPECT_FLOAT_EQ (bipolarMidiCurve (127.0f), 1.0f);
    EXPECT_EQ (exponentialVelocity (127), 1.0f);
    EXPECT_EQ (exponentialVelocity (128), 1.0f) << "a voice velocity of 128 stays inside the table";
    EXPECT_EQ (exponentialVelocity (500), 1.0f);
    // Even a velocity below the range gives a small positive value, not 0.
    EXPECT_FLOAT_EQ (exponentialVelocity (-4), 0.00366217f);
}

TEST (ModulationCurves, IntegerUnipolarCurveHasTheSameBitsAsTheFloatCurve)
{
    // Every table entry, the clamped ends, and values far outside.
    std::vector<std::int32_t> values { std::numeric_limits<std::int32_t>::min(), -1000, std::numeric_limits<std::int32_t>::max(), 1000 };
    for (std::int32_t x = -3; x <= 131; ++x)
        values.push_back (x);
    for (const auto x : values)
        EXPECT_EQ (std::bit_cast<std::uint32_t> (unipolarMidiCurve (x)),
                   std::bit_cast<std::uint32_t> (unipolarMidiCurve (static_cast<float> (x))))
            << "x = " << x;
}

TEST_F (ChannelSources, ControllersReadTheirDefaultUntilReceived)
{
    struct Case
    {
        std::int32_t id;
        float unreceived;
    };
    // Unipolar CC 7, 10, 16 and 1; bipolar CC 10 and 7.
    for (const auto& c : { Case { 11, 1.0f }, Case { 14, 0.5f }, Case { 20, 0.0f }, Case { 5, 0.0f }, Case { 133, 0.0f }, Case { 130, 1.0f } })
    {
        EXPECT_EQ (valueOf (c.id, data), c.unreceived) << c.id;
        EXPECT_FALSE (findModulationSource (nullptr, c.id)->isActive (data)) << c.id;
    }

    // The second member marks the controller as received. CC 16 also needs its smoothed state,
    // here in slot 1, because that is what its source reads from then on.
    data.controllers[16] = { 64, 1 };
    data.smoothedControllers.states[1] = 64.0;
    data.controllers[10] = { 127, 1 };
    EXPECT_EQ (valueOf (20, data), 0.5f) << "CC 16 reads its smoothed value once received";
    EXPECT_FLOAT_EQ (valueOf (133, data), 1.0f);
    EXPECT_TRUE (findModulationSource (nullptr, 20)->isActive (data));
}

TEST_F (ChannelSources, ChannelSourcesReadTheChannelState)
{
    data.velocities = { 127, 64, 0, 128 };
    data.pitchBend.state = -0.25;
    data.gatePlusDamper = 1;
    data.lastNoteNumber = 0;
    const auto* velocity = findModulationSource (nullptr, 253);
    EXPECT_EQ (velocity->getValue (data, 0), (Lanes { 1.0f, 0.5f, 0.0f, 1.0f }));
    EXPECT_EQ (findModulationSource (nullptr, 254)->getValue (data, 0)[0], 1.0f);
    // Source 255 reaches 2.0 at velocity 127, so a source value is not limited to 1.0.
    EXPECT_EQ (findModulationSource (nullptr, 255)->getValue (data, 0)[0], 2.0f);
    EXPECT_EQ (valueOf (243, data), -0.25f);
    // Source 246 stays 0 although gatePlusDamper is set; source 247 is the one that follows it.
    EXPECT_EQ (valueOf (246, data), 0.0f);
    EXPECT_EQ (valueOf (247, data), 1.0f);
    // Note number 0 is the lower end of a bipolar scale.
    EXPECT_FLOAT_EQ (valueOf (252, data), -1.0f);
}

TEST_F (ChannelSources, CountsAndThePerformanceCounts)
{
    // The value is (count - 1) / 100, so 101 notes give 1.0 and 201 give 2.0 without an upper
    // clamp. A count of 0 gives 0 and not -0.01.
    for (const auto& [count, value] : { std::pair { 0, 0.0f }, { 1, 0.0f }, { 101, 1.0f }, { 201, 2.0f } })
    {
        data.count = count;
        EXPECT_FLOAT_EQ (valueOf (251, data), value) << count;
        EXPECT_EQ (valueOf (2, data), 0.0f) << "no performance";
        // Source 2 reads the same count as source 251 but gives 0 unless a performance is present.
        // The pointer is cleared again so that the next round starts without one.
        data.performance = somePerformance();
        EXPECT_FLOAT_EQ (valueOf (2, data), value) << count;
        data.performance = nullptr;
    }
}

TEST_F (ChannelSources, AftertouchFollowsThePreference)
{
    data.channelPressure.state = 127.0;
    data.polyPressure4 = { 127.0f, 64.0f, 0.0f, 0.0f };
    struct Case
    {
        std::int32_t preference;
        Lanes expected;
    };
    // Preference 0 turns aftertouch off, 1 takes channel pressure, 2 takes the pressure of each
    // voice and 3 adds both without a clamp: lane 1 gives 1 + 0.5 = 1.5. The unknown value 7
    // behaves like 1.
    for (const auto& c : { Case { 0, { 0, 0, 0, 0 } }, Case { 1, { 1, 1, 1, 1 } }, Case { 2, { 1, 0.5f, 0, 0 } },
                           Case { 3, { 2, 1.5f, 1, 1 } }, Case { 7, { 1, 1, 1, 1 } } })
    {
        data.aftertouchSource = c.preference;
        EXPECT_EQ (findModulationSource (nullptr, 244)->getValue (data, 0), c.expected) << c.preference;
    }
}

TEST_F (ChannelSources, PolyLegatoAndTheVectorEnvelopeReadTheVoiceRecord)
{
    EXPECT_EQ (valueOf (309, data), 0.0f) << "no voice data";
    ModulationVoiceData voice;
    // A lane mask holds -1 for a set lane, and the source has to turn that into 1.0, not -1.0.
    voice.legatoMask = { 0, -1, 0, -1 };
    voice.vectorEGOutputs[2] = { 0.1f, 0.2f, 0.3f, 0.4f };
    // The channel keeps a plain pointer to this local record, so it may be read only within this
    // test body.
    data.voice = &voice;
    EXPECT_EQ (findModulationSource (nullptr, 309)->getValue (data, 0), (Lanes { 0, 1, 0, 1 }));

    auto& vectorEG = BuiltInModulationSources::getInstance().performanceVectorEG;
    EXPECT_EQ (vectorEG.getValue (data, 2), voice.vectorEGOutputs[2]);
    // An output that the record does not hold gives zeros in all four lanes.
    EXPECT_EQ (vectorEG.getValue (data, 7), Lanes {});
}

TEST (ModulationSources, NamesOutputsAndKinds)
{
    struct Case
    {
        std::int32_t id;
        const char* name;
    };
    // A controller without a name of its own shows its number and a sign, as CC 3 does. With a
    // name, the unipolar form drops the sign while the bipolar form keeps it, as CC 16 shows.
    for (const auto& c : { Case { 0, "Off" },
                           Case { 1, "Tempo" },
                           Case { 5, "CC 1: JS +Y" },
                           Case { 7, "CC 3 (+)" },
                           Case { 68, "CC 64: Damper" },
                           Case { 139, "CC 16 (+/-): Ribbon" },
                           Case { 124, "CC 1 (+/-)" },
                           Case { 243, "JS X/Pitch Bend" },
                           Case { 250, "Program Note Count" },
                           Case { 254, "Exp.Velocity" },
                           Case { 309, "Poly Legato" } })
        EXPECT_EQ (findModulationSource (nullptr, c.id)->getName (c.id), c.name) << c.id;

    EXPECT_EQ (findModulationSource (nullptr, 4), nullptr);
    EXPECT_EQ (findModulationSource (nullptr, 256), nullptr) << "macros need their owner";

    auto& builtIn = BuiltInModulationSources::getInstance();
    // The id selects the suffix: 441 is output 2 of the source that starts at 439, and 446 is
    // output 3 of the one that starts at 443.
    EXPECT_EQ (builtIn.performanceVectorEG.getName (441), "Performance Vector EG Y+");
    EXPECT_EQ (builtIn.performanceOrreryPhysics.getName (446), "Performance Orrery Physics Theta");
    EXPECT_TRUE (builtIn.performanceOrreryPhysics.hasOutput (3));
    EXPECT_FALSE (builtIn.performanceOrreryPhysics.hasOutput (4));
    // Off has no outputs at all, not even output 0.
    EXPECT_FALSE (builtIn.off.hasOutput (0));
    EXPECT_EQ (builtIn.off.getKind(), ModulationSource::kindOff);
    EXPECT_EQ (builtIn.tempo.getKind(), ModulationSource::kindOther);
    // Pins the size of the collection, so adding or removing a channel source has to change this
    // number too.
    EXPECT_EQ (ChannelModulationSources::getInstance().getSources().size(), 251u);
}
