/*
 * Tests number generators in two settings: as holders inside an activated performance, computed
 * once per tick of the list, and as a separate generator whose block the tests drive by hand. The
 * first holder's value is the trigger source of the separate generator, so sourceTo() has to run
 * before startLane or process can see a new level. Random output is checked by copying the block's
 * sharedSeed before a step and repeating the draws from that copy. The last tests cover the Off
 * modulator and the start condition of a triggered modulator.
 */
#include "LiveTree.h"
#include "NoCostPeers.h"

#include "Modulation/CommonModulatorList.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulatorOff.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Performance/Performance.h"
#include "Voice/Voice.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using Lanes = ModulatorBaseSubRateParams::FloatLanes;
constexpr ModulatorBase::Mask allLanes { -1, -1, -1, -1 };

// Keeps a reference to the performance, so it has to be declared after it and must not outlive it.
struct Voices : SoundingVoiceVector
{
    explicit Voices (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    Performance& performance;
};

/** A performance whose first holder is a number generator that the tests set, as a trigger source. */
struct Generator : ::testing::Test
{
    Generator()
    {
        performance.getModulators().createChildren (0, 2, ChangeType::direct);
        for (std::int32_t i = 0; i < 2; ++i)
            holder (i).getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
        // The tempo's routings keep both holders computing.
        auto& tempo = performance.getTempo();
        tempo.createChildren (0, 2, ChangeType::direct);
        // Source 311 is the first holder and 315 the second.
        routing (tempo, 0).getSourceSelector().setValue (Value::makeInt (311), ChangeType::direct);
        routing (tempo, 1).getSourceSelector().setValue (Value::makeInt (315), ChangeType::direct);
        // Activated once the holder types and the routings are in place; the destructor undoes it.
        performance.getModulators().activate (voices, ledger, ticks);

        generator.getRandomParameter().setValue (Value::makeInt (1), ChangeType::direct);
        generator.getTrigger().getSourceSelector().setValue (Value::makeInt (311), ChangeType::direct);
        // The block is built for the fixture's own storage, so no test deletes it.
        block = static_cast<NumberGeneratorSubRateParams*> (generator.createSubRateParams (storage));
    }
    // This body runs before any member is destroyed. The voices, ledger and ticks given to
    // activate are declared after performance and so are destroyed before it; deactivating here
    // comes ahead of that.
    ~Generator() override { performance.getModulators().deactivate(); }

    // A cast to a reference throws std::bad_cast if the holder is of another type, so a wrong
    // setup fails at once instead of giving odd numbers.
    DynamicCommonModulator& holder (std::int32_t i) { return dynamic_cast<DynamicCommonModulator&> (*performance.getModulators().getHolder (i)); }
    NumberGenerator& holderGenerator (std::int32_t i) { return dynamic_cast<NumberGenerator&> (*holder (i).getTypedObject()); }
    static Modulation& routing (ParameterBase& target, std::int32_t i) { return dynamic_cast<Modulation&> (*target.getRouting (i)); }

    // Sets the first holder's value (in hundredths of a percent) and runs one tick of the list.
    void sourceTo (std::int32_t value)
    {
        holderGenerator (0).getValueParameter().setValue (Value::makeInt (value), ChangeType::direct);
        // The counter moves before the update, so each update runs under a tick number of its own.
        ++ticks;
        performance.getModulators().updateSubRate();
    }
    // The next n draws from a seed.
    static std::vector<float> drawsFrom (std::uint32_t seed, int n)
    {
        std::vector<float> draws;
        for (int i = 0; i < n; ++i)
            draws.push_back (NumberGenerator::draw (seed));
        return draws;
    }
    std::vector<float> output() const { return { block->outputs[0].value.begin(), block->outputs[0].value.end() }; }

    TestProductContext product;
    Performance performance { "Performance", product };
    NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    Voices voices { performance };
    NumberGenerator generator { &performance };
    alignas (std::max_align_t) std::byte storage[sizeof (NumberGeneratorSubRateParams)] {};
    NumberGeneratorSubRateParams* block = nullptr;
};
} // namespace

TEST (NumberGeneratorDraw, StaysBelowPlusOneAndReachesMinusOneOnlyAtTheMostNegativeSeed)
{
    // A plain conversion to float would round 0x7fffffff up to 2^31 and give exactly 1.0. The most
    // negative seed but one has the same trouble at -1.0.
    EXPECT_LT (ModulatorBaseSubRateParams::toBipolar (0x7fffffffu), 1.0f);
    EXPECT_EQ (ModulatorBaseSubRateParams::toBipolar (0x80000000u), -1.0f);
    EXPECT_GT (ModulatorBaseSubRateParams::toBipolar (0x80000001u), -1.0f);
    EXPECT_EQ (ModulatorBaseSubRateParams::toBipolar (0u), 0.0f);

    std::uint32_t seed = 1;
    // The draw first advances the seed and then converts the new one: 1 × 196314165 + 907633515 =
    // 1103947680, which gives about 0.514.
    EXPECT_EQ (NumberGenerator::draw (seed), ModulatorBaseSubRateParams::toBipolar (196314165u + 907633515u));
    EXPECT_EQ (seed, 196314165u + 907633515u);
}

TEST_F (Generator, ValueFollowsItsRoutingsClampedToOne)
{
    struct Case
    {
        std::int32_t value, intensity;
        float expected;
    };
    // The first holder outputs 1.0; the second adds it at the intensity to its own value.
    auto& second = holderGenerator (1).getValueParameter();
    second.createChildren (0, 1, ChangeType::direct);
    routing (second, 0).getSourceSelector().setValue (Value::makeInt (311), ChangeType::direct);
    // Value and intensity are in hundredths of a percent: 1.0 + 0.5 = 1.5 is clamped to 1.0, 0.25
    // + 0.5 = 0.75 passes unchanged, and -0.25 - 1.0 = -1.25 is clamped to -1.0.
    for (const auto& c : { Case { 10000, 5000, 1.0f }, Case { 2500, 5000, 0.75f }, Case { -2500, -10000, -1.0f } })
    {
        SCOPED_TRACE (c.value);
        second.setValue (Value::makeInt (c.value), ChangeType::direct);
        routing (second, 0).getIntensityParameter().setValue (Value::makeInt (c.intensity), ChangeType::direct);
        sourceTo (10000);
        EXPECT_EQ (holder (1).getValue (voices, 0), (Lanes { c.expected, c.expected, c.expected, c.expected }));
        EXPECT_EQ (holder (1).getValuePair (voices, 0).companion, Lanes {});
    }
}

TEST_F (Generator, RandomModeDrawsAtNoteOnAndHoldsUntilTheTriggerFires)
{
    // 40 % lies under the trigger's default threshold of 50 %, so the lanes start from the low
    // side and a later rise can cross it.
    sourceTo (4000);
    // Copied before the lanes start, since every start advances the shared seed.
    const auto seed = block->sharedSeed;
    for (std::int32_t lane = 0; lane < 4; ++lane)
        EXPECT_TRUE (generator.startLane (voices, *block, lane));
    // Lanes started one after the other take successive numbers of one sequence.
    const auto atNoteOn = drawsFrom (seed, 4);
    EXPECT_EQ (output(), atNoteOn);
    EXPECT_EQ (block->triggeredLanes, allLanes);

    // The source has not moved since note-on, so no lane fires and the numbers stay.
    generator.process (voices, *block, allLanes);
    EXPECT_EQ (output(), atNoteOn);

    // Crossing the threshold of 50 % fires all four lanes at once, in lane order.
    sourceTo (6000);
    const auto beforeFiring = block->sharedSeed;
    generator.process (voices, *block, allLanes);
    EXPECT_EQ (output(), drawsFrom (beforeFiring, 4));
    // Guards against one draw being spread over all four lanes.
    EXPECT_NE (output()[0], output()[1]);

    // A lane outside the mask keeps its number.
    sourceTo (4000);
    // The generator has to see the source back under the threshold, or the next rise to 60 % would
    // not count as a crossing.
    generator.process (voices, *block, allLanes);
    const auto held = output();
    sourceTo (6000);
    // The crossing is there for all four lanes, but the mask lets only lane 0 draw.
    generator.process (voices, *block, { -1, 0, 0, 0 });
    EXPECT_NE (output()[0], held[0]);
    EXPECT_EQ (output()[1], held[1]);
}

TEST_F (Generator, ALegatoNoteKeepsTheLaneNumberAndANewNoteDrawsAgain)
{
    // Voice 6 sits in lane 2, as 6 = 4 + 2, which is why the output is read at index 2.
    Voice voice (voices, 6);
    generator.startLane (voices, *block, voice.getLane());
    const auto first = output()[2];

    generator.retriggerVoice (voice, *block, true);
    EXPECT_EQ (output()[2], first);

    // One new note advances the seed by one draw, so the expected number is the first from this
    // copy.
    const auto seed = block->sharedSeed;
    generator.retriggerVoice (voice, *block, false);
    EXPECT_EQ (output()[2], drawsFrom (seed, 1)[0]);
}

TEST_F (Generator, RandomDecidesWhichOfValueAndTriggerIsEnabled)
{
    EXPECT_FALSE (generator.getValueParameter().isEnabled());
    EXPECT_TRUE (generator.getTrigger().isEnabled());

    ZubiProtocolMessage::NumberGenerator message;
    // The value is disabled in random mode but can still be set and stored: 1234 hundredths are
    // 12.34 %.
    generator.getValueParameter().setValue (Value::makeInt (1234), ChangeType::direct);
    generator.writeToMessage (message);
    EXPECT_FLOAT_EQ (message.value_percent().value(), 12.34f);

    NumberGenerator loaded (&performance);
    // A new generator starts with random off, so both enabled states have to flip through reading
    // the message.
    EXPECT_TRUE (loaded.getValueParameter().isEnabled());
    EXPECT_FALSE (loaded.getTrigger().isEnabled());
    loaded.readFromMessage (message);
    EXPECT_FALSE (loaded.getValueParameter().isEnabled());
    EXPECT_TRUE (loaded.getTrigger().isEnabled());
    EXPECT_EQ (loaded.getValueParameter().getStoredInt(), 1234);
    EXPECT_EQ (loaded.getTrigger().getSourceSelector().getSourceId(), 311);
}

TEST (ModulatorOff, IsSilentFreeAndInactive)
{
    ModulatorOff off;
    EXPECT_STREQ (off.getModulatorTypeName(), "Off");
    EXPECT_STREQ (off.getDisplayTypeName(), "Off");
    EXPECT_EQ (off.getKind(), 0);
    EXPECT_EQ (off.getFixedCost(), 0);
    EXPECT_EQ (off.getTickCount(), 1);
    EXPECT_TRUE (off.hasOutput (0));
    EXPECT_FALSE (off.hasOutput (1));

    TestProductContext product;
    Performance performance { "Performance", product };
    Voices voices { performance };
    EXPECT_FALSE (off.isActive (voices));
    alignas (std::max_align_t) std::byte storage[sizeof (ModulatorBaseSubRateParams)] {};
    auto* block = off.createSubRateParams (storage);
    // The start reports success, yet no lane becomes active, so nothing keeps computing for a
    // modulator set to Off.
    EXPECT_TRUE (off.startLane (voices, *block, 0));
    EXPECT_EQ (block->activeLanes, (ModulatorBase::Mask {}));
}

} // namespace CorvaneTest

namespace CorvaneTest
{
namespace
{
/** A triggered modulator that offers "Trigger At Note-On". */
class NoteOnModulator : public ModulatorWithTriggerBase<NumberGeneratorSubRateParams>
{
public:
    NoteOnModulator() : ModulatorWithTriggerBase ("Note-On Modulator", 1, nullptr, true) {}
    // Constructs in memory the caller owns, which must be large enough and aligned for the block.
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override { return new (storage) NumberGeneratorSubRateParams(); }
    const char* getModulatorTypeName() const override { return "Note-On"; }
    std::int32_t getFixedCost() const override { return 1000; }
    void process (const ModulationSourceData&, ModulatorBaseSubRateParams&, const Mask&) override {}
};
} // namespace

TEST (ModulatorWithTrigger, StartsALaneOnlyWhenItsStartConditionHolds)
{
    TestProductContext product;
    Performance performance { "Performance", product };
    Voices voices { performance };
    NoteOnModulator modulator;
    EXPECT_STREQ (modulator.getChild (0)->getName(), "Trigger");

    alignas (std::max_align_t) std::byte storage[sizeof (NumberGeneratorSubRateParams)] {};
    auto* block = static_cast<NumberGeneratorSubRateParams*> (modulator.createSubRateParams (storage));
    // A leftover value in the second output; the start has to clear it for its lane.
    block->outputs[1].value[2] = 0.5f;
    // The source is Off here, so it is note-on triggering, on by default, that lets the lane
    // start.
    EXPECT_TRUE (modulator.startLane (voices, *block, 2));
    EXPECT_EQ (block->triggeredLanes[2], -1);
    EXPECT_EQ (block->outputs[1].value[2], 0.0f);

    // Without note-on triggering and with the source Off, the lane stays silent.
    modulator.getTrigger().getTriggerAtNoteOnParameter().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_FALSE (modulator.startLane (voices, *block, 1));
    // The refused lane is still marked active; only its trigger flag stays 0.
    EXPECT_EQ (block->activeLanes[1], -1);
    EXPECT_EQ (block->triggeredLanes[1], 0);

    // A shared block always starts.
    block->shared = true;
    // The settings are the ones that just refused lane 1, so the shared flag alone makes the
    // difference.
    EXPECT_TRUE (modulator.startLane (voices, *block, 0));
}
} // namespace CorvaneTest
