/*
 * Exercises modulatable parameters from three sides: the group that holds their routings, the
 * modulation arithmetic, and the protobuf messages they are written to and read from. A
 * parameter's integer value is turned into an image, the value divided by the descriptor's
 * magnitude, and routings add to that image in four lanes. A subclass of the int parameter creates
 * routings with a preset output, so sums, clamps and roundings can be worked out by hand. Two
 * static descriptors, one that accepts routings and one that refuses them, are shared between
 * tests, while the parameters are built afresh in each.
 */
#include "Parameter/BoolParameter.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ModulationBase.h"
#include "Parameter/ParameterValue.pb.h"
#include "SubRate/Modulation/Modulation.pb.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
/** A routing whose source gives a fixed output per lane. */
class FixedOutputRouting : public ModulationBase
{
public:
    using ModulationBase::ModulationBase;
    // A new routing gives zero in all four lanes until a test sets this.
    Float4 output {};
    // Ignores the voices and returns the stored lanes. Intensity is applied outside: with
    // intensity 4 of magnitude 8, an output of 0.5 counts as 0.25.
    Float4 getSourceOutput (const SoundingVoiceVector*) const override { return output; }
};

/** An int parameter whose routings are FixedOutputRoutings. */
class TestIntParameter : public IntParameter
{
public:
    // createChildren obtains its routings here, which is what makes the cast in routing() hold.
    ServerObject* createChild (std::int32_t index) override { return new FixedOutputRouting (getChildNameForIndex (index), *this); }
    // `i` must name an existing routing. The reference cast throws std::bad_cast if the child is
    // of another class.
    FixedOutputRouting& routing (std::int32_t i) { return dynamic_cast<FixedOutputRouting&> (*getRouting (i)); }

    /** Adds a routing from `sourceId` with `intensity` whose source gives `output`. */
    FixedOutputRouting& addRouting (std::int32_t sourceId, std::int32_t intensity, Float4 output)
    {
        // Appending at the current count leaves the existing routings and their indices alone.
        const auto index = getNumChildren();
        // EXPECT records a failure but carries on, so callers need a modulatable parameter with
        // fewer than 31 routings; otherwise there is no routing to fetch below.
        EXPECT_EQ (createChildren (index, 1, ChangeType::direct), 1);
        auto& r = routing (index);
        r.getSourceParameter().setValue (Value::makeInt (sourceId), ChangeType::direct);
        r.getIntensityParameter().setValue (Value::makeInt (intensity), ChangeType::direct);
        r.output = output;
        // Usable as long as the parameter keeps this routing; LatchedDisplayValue changes the
        // output through it later.
        return r;
    }
};

// A child without behaviour of its own. It fills the groups and is the source that is no parameter
// in CopyStateFrom.
class Leaf : public ServerObject
{
public:
    using ServerObject::ServerObject;
};

// One counter is attached to each child, so the counts show which children were renamed and how
// often. The child refers to the counter, so it has to be removed before it goes out of scope.
struct RenameCounter : Object::Listener
{
    int renames = 0;
    void objectRenamed (Object*) override { ++renames; }
};

// The engine's voice vector is opaque here; routings never look inside it.
const SoundingVoiceVector* someVoices()
{
    // What counts is that the address is not null: with nullptr getModulatedIntValues gives the
    // plain value, with this pointer it applies the routings. Nothing may read through it, as
    // there is just an int behind it.
    static int placeholder = 0;
    return reinterpret_cast<const SoundingVoiceVector*> (&placeholder);
}

// A value of 2 has the image 2/8 = 0.25. Parameters refer to this one static object by address,
// and the tests compare descriptors by pointer.
IntegerParameterDescriptor& modulatableDescriptor()
{
    // Magnitude 8 keeps images and amounts exact in binary.
    static IntegerParameterDescriptor d ("Test Modulatable", -8, 8, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    return d;
}

// Differs from modulatableDescriptor in its range and in the next-to-last flag. A parameter using
// it accepts no routings.
IntegerParameterDescriptor& fixedDescriptor()
{
    static IntegerParameterDescriptor d ("Test Fixed", -100, 100, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, true);
    return d;
}

// `d` may be null, as for the bool, string and UUID parameters below. A local descriptor has to be
// declared before the parameter so that it is destroyed after it.
template <typename P>
std::unique_ptr<P> makeParameter (ParameterDescriptor* d, const Value& initial)
{
    auto p = std::make_unique<P>();
    p->initialise ("Param", d, initial, 1);
    return p;
}
} // namespace

// The second template argument caps the number of children, with 0 for no cap. createChildren
// returns how many it made, so a request that goes past the cap is shortened, not refused.
TEST (DynamicSizeObjectGroup, LimitsAndChildNames)
{
    DynamicSizeObjectGroup<Leaf, 0> unlimited ("Unlimited");
    EXPECT_EQ (unlimited.createChildren (0, 3002, ChangeType::direct), 3002);
    // A name is the index as text up to 2999. From 3000 on the children share one name, so names
    // identify a child only below that.
    EXPECT_STREQ (unlimited.getChild (2999)->getName(), "2999");
    EXPECT_STREQ (unlimited.getChild (3000)->getName(), ">2999");
    EXPECT_STREQ (unlimited.getChild (3001)->getName(), ">2999");
    EXPECT_TRUE (unlimited.hasDynamicChildren());

    DynamicSizeObjectGroup<Leaf, 8> limited ("Limited");
    EXPECT_EQ (limited.createChildren (0, 5, ChangeType::direct), 5);
    // Five of the eight places are taken, so three of the five requested children are made.
    EXPECT_EQ (limited.createChildren (0, 5, ChangeType::direct), 3);
    EXPECT_FALSE (limited.canCreateChild());
    EXPECT_EQ (limited.createChildren (0, 1, ChangeType::direct), 0);
}

// Names follow positions, so a structural change renames the children it shifts. `before` keeps
// the original pointers, to tell an object that moved from one that was newly created.
TEST (DynamicSizeObjectGroup, RenamesAfterInsertRemoveAndRearrange)
{
    DynamicSizeObjectGroup<Leaf, 0> group ("Group");
    group.createChildren (0, 6, ChangeType::direct);
    std::vector<Object*> before;
    for (int i = 0; i < 6; ++i)
        before.push_back (group.getChild (i));

    RenameCounter counters[6];
    for (int i = 0; i < 6; ++i)
        before[static_cast<std::size_t> (i)]->addListener (&counters[i]);

    // Children 3, 4 and 5 move to 2, 3 and 4 and are renamed once each, while 0 and 1 keep their
    // places and hear nothing. before[2] is deleted here and must not be used again.
    group.deleteChildren (2, 1, ChangeType::direct);
    ASSERT_EQ (group.getNumChildren(), 5);
    EXPECT_EQ (group.getChild (2), before[3]);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ (group.getChild (i)->getName(), std::to_string (i).c_str());
    EXPECT_EQ (counters[0].renames + counters[1].renames, 0);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ (counters[i].renames, 1);

    // Inserting at the front shifts the others up, so before[0] goes from index 0 to 1.
    group.createChildren (0, 1, ChangeType::direct);
    EXPECT_STREQ (group.getChild (1)->getName(), "1");
    EXPECT_EQ (group.getChild (1), before[0]);

    // The order is now the new child, then before[0], [1], [3], [4] and [5]. Reversing six
    // children takes before[0] from index 1 to 5 - 1 = 4. The list is its own inverse, so it gives
    // the same result whether its entries are read as old or as new indices.
    group.rearrangeChildren ({ 5, 4, 3, 2, 1, 0 });
    EXPECT_EQ (group.getChild (5)->getName(), std::string ("5"));
    EXPECT_EQ (group.getChild (4), before[0]);
    EXPECT_STREQ (before[0]->getName(), "4");

    // The counters are declared after the group and so destroyed before it, hence the removal.
    // Index 2 is left out because that child no longer exists.
    for (int i : { 0, 1, 3, 4, 5 })
        before[static_cast<std::size_t> (i)]->removeListener (&counters[i]);
}

// A modulatable parameter holds up to 31 routings, any other none. Requests are shortened as in
// the plain group: with 30 present, asking for 5 yields 1.
TEST (Parameter, RoutingLimits)
{
    auto fixed = makeParameter<TestIntParameter> (&fixedDescriptor(), Value::makeInt (0));
    EXPECT_FALSE (fixed->canCreateChild());
    EXPECT_EQ (fixed->createChildren (0, 1, ChangeType::direct), 0);

    auto p = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (0));
    EXPECT_STREQ (p->getChildTypeName(), "Modulation");
    EXPECT_EQ (p->createChildren (0, 30, ChangeType::direct), 30);
    EXPECT_EQ (p->createChildren (30, 5, ChangeType::direct), 1);
    EXPECT_EQ (p->createChildren (31, 1, ChangeType::direct), 0);
    EXPECT_EQ (p->getNumChildren(), 31);
    EXPECT_FALSE (p->canCreateChild());
}

// initialise keeps 50 although the descriptor ends at 8. Clipping happens when
// setParameterDescriptor puts another descriptor in place.
TEST (Parameter, InitialiseStoresWithoutNormalising)
{
    auto p = makeParameter<IntParameter> (&modulatableDescriptor(), Value::makeInt (50));
    EXPECT_EQ (p->getValue(), Value::makeInt (50));
    EXPECT_STREQ (p->getName(), "Param");
    EXPECT_TRUE (p->isEnabled());
    EXPECT_TRUE (p->isEngineParameter());

    // A null descriptor is allowed; together with 0 as the last argument it leaves the parameter
    // disabled.
    IntParameter none;
    none.initialise ("None", nullptr, Value::makeInt (3), 0);
    EXPECT_FALSE (none.hasParameterDescriptor());
    EXPECT_FALSE (none.isEnabled());
}

// A lane is the image plus the amounts of the routings, clamped to -1..1, scaled back by the
// magnitude and rounded. An amount is intensity / magnitude * source output.
TEST (Parameter, ModulatedIntValuesRoundHalfUpAndClamp)
{
    auto noIntensity = makeParameter<TestIntParameter> (&fixedDescriptor(), Value::makeInt (42));
    EXPECT_EQ (noIntensity->getModulatedIntValues (someVoices()), (std::array<std::int32_t, 4> { 42, 42, 42, 42 }));

    auto up = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (2));
    EXPECT_FLOAT_EQ (up->getImage(), 0.25f);
    // Intensity 8 of 8 passes the output on unscaled. Lane 0: 0.25 + 0.0625 = 0.3125, times 8 is
    // 2.5, rounded to 3. Lane 1: 1.25 is clamped to 1, which gives 8. Lane 2: 0.25 - 1 = -0.75
    // gives -6.
    up->addRouting (5, 8, { 0.0625f, 1.0f, -1.0f, 0.0f });
    EXPECT_EQ (up->getModulatedIntValues (someVoices()), (std::array<std::int32_t, 4> { 3, 8, -6, 2 }));
    EXPECT_EQ (up->getModulatedIntValues (nullptr), (std::array<std::int32_t, 4> { 2, 2, 2, 2 }));

    auto down = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (-2));
    // -0.25 - 0.0625 = -0.3125, times 8 is -2.5. Half up makes that -2, where rounding away from
    // zero would give -3.
    down->addRouting (5, 8, { -0.0625f, 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (down->getModulatedIntValues (someVoices())[0], -2);

    // Routings without a source add nothing; two routings add up.
    down->addRouting (0, 8, { 1.0f, 1.0f, 1.0f, 1.0f });
    // Lane 1 gets 4/8 * 0.5 = 0.25. Lane 0 stays at the first routing's -0.0625; had the routing
    // with source 0 counted, it would have added 1.
    down->addRouting (7, 4, { 0.0f, 0.5f, 0.0f, 0.0f });
    const auto sum = down->sumModulationAmounts (someVoices());
    EXPECT_FLOAT_EQ (sum[0], -0.0625f);
    EXPECT_FLOAT_EQ (sum[1], 0.25f);
}

TEST (Parameter, FloatValuesOffsetsAndRoutingQueries)
{
    auto p = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (4));
    // The offset covers a share of the distance to the end it points at, so 1 and -1 land exactly
    // on the ends. 0.5 with offset 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75, where plain addition
    // would give 1.
    EXPECT_FLOAT_EQ (p->applyBipolarOffset (0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (p->applyBipolarOffset (0.5f, -1.0f), -1.0f);
    EXPECT_FLOAT_EQ (p->applyBipolarOffset (0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (p->applyBipolarOffset (0.5f, 0.5f), 0.75f);

    EXPECT_FALSE (p->isModulatedFor (someVoices()));
    EXPECT_FALSE (p->hasActiveRouting());
    // A routing with a source but intensity 0 already makes isModulatedFor true; hasActiveRouting
    // also wants an intensity other than zero.
    p->addRouting (12, 0, { 0.25f, 0.25f, 0.25f, 0.25f });
    EXPECT_TRUE (p->isModulatedFor (someVoices()));
    EXPECT_FALSE (p->hasActiveRouting());
    p->routing (0).getIntensityParameter().setValue (Value::makeInt (8), ChangeType::direct);
    EXPECT_TRUE (p->hasActiveRouting());

    // The second argument scales the modulation per lane. With base 0.5 and amount 0.25, lane 1 is
    // 0.5 + 2 * 0.25 = 1, lane 2 is the bare base, and lane 3 would be 3 and is clamped to 1.
    const auto f = p->getModulatedFloatValues (someVoices(), { 1.0f, 2.0f, 0.0f, 10.0f });
    EXPECT_FLOAT_EQ (f[0], 0.75f);
    EXPECT_FLOAT_EQ (f[1], 1.0f);
    EXPECT_FLOAT_EQ (f[2], 0.5f);
    EXPECT_FLOAT_EQ (f[3], 1.0f);

    // The offset moves the base before the routings are added: -1 takes 0.5 to -1, and the amount
    // 0.25 then gives -0.75. In the reverse order the result would be -1.
    const auto o = p->getModulatedFloatValuesWithOffset (someVoices(), -1.0f);
    EXPECT_FLOAT_EQ (o[0], -0.75f);

    // A routing has voice scope through its source or through its intensity source; the row with
    // 830 has it through the latter alone. The neighbours 308/309, 702/703 and 958/959 mark edges
    // of the voice-scope ids.
    const struct { std::int32_t source; std::int32_t intensitySource; bool voiceScope; } ids[] = {
        { 309, 0, true }, { 703, 0, true }, { 958, 0, true }, { 959, 0, false }, { 702, 0, false }, { 1, 830, true }, { 308, 1, false } };
    for (const auto& c : ids)
    {
        p->routing (0).getSourceParameter().setValue (Value::makeInt (c.source), ChangeType::direct);
        p->routing (0).getIntensityModSourceParameter().setValue (Value::makeInt (c.intensitySource), ChangeType::direct);
        EXPECT_EQ (p->hasVoiceScopeRouting(), c.voiceScope) << c.source << " " << c.intensitySource;
    }
}

// The caller owns the latch, which carries state from one call to the next. The order of the steps
// therefore matters: each one builds on what the previous call left behind.
TEST (Parameter, LatchedDisplayValue)
{
    auto p = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (4));
    ModulatableIntParameterBase::Latch latch;
    EXPECT_FLOAT_EQ (p->getLatchedModulationDisplayValue (someVoices(), latch), 0.5f);
    EXPECT_FALSE (latch.modulated);

    auto& r = p->addRouting (3, 8, { 0.25f, 0, 0, 0 });
    // The display shows 0.25 here, not 0.75, the sum of base 0.5 and amount 0.25.
    EXPECT_FLOAT_EQ (p->getLatchedModulationDisplayValue (someVoices(), latch), 0.25f);
    // Same amount, same base: the result is kept.
    EXPECT_FLOAT_EQ (p->getLatchedModulationDisplayValue (someVoices(), latch), 0.25f);
    // Same amount, new base: the base is shown.
    p->setValue (Value::makeInt (2), ChangeType::direct);
    // The new base, 2/8 = 0.25, equals the result shown before, so it takes the check of
    // latch.lastBase to prove that the base was taken up.
    EXPECT_FLOAT_EQ (p->getLatchedModulationDisplayValue (someVoices(), latch), 0.25f);
    EXPECT_FLOAT_EQ (latch.lastBase, 0.25f);
    // A changed amount is taken up again; 2.0 lies beyond the range, so the display stops at 1.
    r.output = { 2.0f, 0, 0, 0 };
    EXPECT_FLOAT_EQ (p->getLatchedModulationDisplayValue (someVoices(), latch), 1.0f);
}

TEST (Parameter, ReplacingTheDescriptorClipsAndRetargetsRoutings)
{
    struct Reassigned : Object::Listener
    {
        int count = 0;
        void objectValueDescriptorReassigned (Object*) override { ++count; }
    } listener;

    IntegerParameterDescriptor wide ("Test Wide", -80, 80, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    auto p = makeParameter<TestIntParameter> (&wide, Value::makeInt (50));
    p->addRouting (3, 40, { 1, 1, 1, 1 });
    p->addListener (&listener);

    // Value and intensity are both brought into the new range: 50 becomes 8, and intensity 40
    // becomes 16, the distance from -8 to 8. The routing's intensity parameter also has to switch
    // to the intensity descriptor belonging to the new one.
    p->setParameterDescriptor (&modulatableDescriptor());
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (p->getValue(), Value::makeInt (8));
    EXPECT_FLOAT_EQ (p->getImage(), 1.0f);
    EXPECT_EQ (p->routing (0).getIntensityParameter().getParameterDescriptor(), modulatableDescriptor().getModulationIntensityDescriptor());
    EXPECT_EQ (p->routing (0).getIntensity(), 16); // clipped into the new span

    // Setting the descriptor that is already in place does not notify listeners.
    p->setParameterDescriptor (&modulatableDescriptor());
    EXPECT_EQ (listener.count, 1);
    p->removeListener (&listener);
}

TEST (Parameter, CopyStateFrom)
{
    auto source = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (5));
    source->addRouting (3, 4, {});
    source->addRouting (4, -2, {});

    auto target = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (0));
    target->copyStateFrom (*source);
    EXPECT_EQ (target->getValue(), Value::makeInt (5));
    ASSERT_EQ (target->getNumChildren(), 2);
    EXPECT_EQ (target->routing (1).getSourceId(), 4);
    EXPECT_EQ (target->routing (1).getIntensity(), -2);

    Leaf plain ("Plain");
    auto untouched = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (1));
    untouched->addRouting (3, 4, {});
    // A source that is no parameter leaves the target as it was. Its routings survive too, so they
    // must not be cleared before the kind of source is known.
    untouched->copyStateFrom (plain);
    EXPECT_EQ (untouched->getValue(), Value::makeInt (1));
    EXPECT_EQ (untouched->getNumChildren(), 1);
}

TEST (ParameterMessages, IntRoundTripWithRoutings)
{
    auto p = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (-3));
    auto& r = p->addRouting (12, 5, {});
    r.getIntensityModSourceParameter().setValue (Value::makeInt (40), ChangeType::direct);
    // 70 characters exceed the 55 bytes a Value holds inline, so the note is heap text.
    r.getNotesParameter().setValue (Value::makeText (std::string (70, 'n')), ChangeType::direct);
    p->addRouting (13, -6, {});

    ZubiProtocolMessage::IntParameter message;
    p->writeToIntParameterMessage (message);
    EXPECT_EQ (message.value(), -3);
    ASSERT_EQ (message.modulation_list().modulation_size(), 2);
    EXPECT_EQ (message.modulation_list().modulation (0).source().type(), 12);
    EXPECT_EQ (message.modulation_list().modulation (0).intensity_mod_source().type(), 40);
    EXPECT_EQ (message.modulation_list().modulation (0).notes(), std::string (70, 'n'));

    // Parsing the serialised bytes, rather than handing `message` on, brings the wire form into
    // the check.
    ZubiProtocolMessage::IntParameter parsed;
    ASSERT_TRUE (parsed.ParseFromString (message.SerializeAsString()));
    auto copy = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (0));
    copy->readFromIntParameterMessage (parsed);
    EXPECT_EQ (copy->getValue(), Value::makeInt (-3));
    ASSERT_EQ (copy->getNumChildren(), 2);
    EXPECT_EQ (copy->routing (0).getSourceId(), 12);
    EXPECT_EQ (copy->routing (0).getIntensity(), 5);
    EXPECT_EQ (copy->routing (0).getIntensityModSourceId(), 40);
    EXPECT_EQ (copy->routing (0).getNotesParameter().getValue().getTextView(), std::string (70, 'n'));
    EXPECT_EQ (copy->routing (1).getIntensity(), -6);

    // Absent list: a modulatable parameter loses its routings.
    copy->readFromIntParameterMessage (ZubiProtocolMessage::IntParameter());
    EXPECT_EQ (copy->getNumChildren(), 0);
}

TEST (ParameterMessages, ListOfFortyKeepsThirtyOne)
{
    ZubiProtocolMessage::ModulationList list;
    for (int i = 0; i < 40; ++i)
    {
        auto& entry = *list.add_modulation();
        // Distinct ids from 100 to 139 show which entries are kept.
        entry.mutable_source()->set_type (100 + i);
    }
    auto p = makeParameter<TestIntParameter> (&modulatableDescriptor(), Value::makeInt (0));
    p->readModulations (list);
    // The first 31 entries stay in order, with ids 100 to 130; the other nine are dropped.
    ASSERT_EQ (p->getNumChildren(), 31);
    EXPECT_EQ (p->routing (0).getSourceId(), 100);
    EXPECT_EQ (p->routing (30).getSourceId(), 130);
    // No intensity in the entries: the default intensity.
    EXPECT_EQ (p->routing (30).getIntensity(), 0);

    auto fixed = makeParameter<TestIntParameter> (&fixedDescriptor(), Value::makeInt (0));
    fixed->readModulations (list);
    EXPECT_EQ (fixed->getNumChildren(), 0);
}

TEST (ParameterMessages, WrapperEdgeCases)
{
    auto fixed = makeParameter<IntParameter> (&fixedDescriptor(), Value::makeInt (0));
    ZubiProtocolMessage::IntParameter intMessage;
    fixed->writeToIntParameterMessage (intMessage);
    // 0x12 is field 2 as length-delimited data and 00 its length: the empty routing list is
    // written even for a parameter that takes no routings, while the value 0 leaves no bytes.
    EXPECT_EQ (CorvaneTest::wireHex (intMessage), "12 00");

    // An int value of 2 is written as true, and reading true back stores exactly 1, so the number
    // is not preserved.
    auto toggle = makeParameter<ParameterBaseWithValue<std::int32_t>> (nullptr, Value::makeInt (2));
    ZubiProtocolMessage::BoolParameter boolMessage;
    toggle->writeToBoolParameterMessage (boolMessage);
    EXPECT_TRUE (boolMessage.value());
    auto boolParameter = makeParameter<BoolParameter> (nullptr, Value::makeInt (0));
    boolParameter->readFromBoolParameterMessage (boolMessage);
    EXPECT_EQ (boolParameter->getValue(), Value::makeInt (1));

    ZubiProtocolMessage::FloatParameter floatMessage;
    // An int parameter writes 0 to a float message; its 2 is not converted.
    toggle->writeToFloatParameterMessage (floatMessage);
    EXPECT_EQ (floatMessage.value(), 0.0f);

    auto text = makeParameter<ParameterBaseWithValue<std::string>> (nullptr, Value::makeText ("abc"));
    ZubiProtocolMessage::StringParameter stringMessage;
    // The explicit length keeps the NUL and what follows in the message. Reading stops at the NUL,
    // so "cd" is lost.
    stringMessage.set_value (std::string ("ab\0cd", 5));
    text->readFromStringParameterMessage (stringMessage);
    EXPECT_EQ (text->getValue(), Value::makeText ("ab"));
    text->writeToStringParameterMessage (stringMessage);
    EXPECT_EQ (stringMessage.value(), "ab");

    const Uuid id = Uuid::parseOrNull ("0123456789abcdef0123456789abcdef");
    auto uuid = makeParameter<ParameterBaseWithValue<Uuid>> (nullptr, Value::makeUuid (id));
    ZubiProtocolMessage::UuidParameter uuidMessage;
    uuid->writeToUuidParameterMessage (uuidMessage);
    EXPECT_EQ (uuidMessage.value().size(), 16u);
    uuid->readFromUuidParameterMessage (uuidMessage);
    EXPECT_EQ (uuid->getValue(), Value::makeUuid (id));
    for (std::size_t length : { 15u, 17u })
    {
        // Reading the good message first restores the id, so the null UUID checked below has to
        // come from the message of the wrong length.
        uuid->readFromUuidParameterMessage (uuidMessage);
        ZubiProtocolMessage::UuidParameter wrong;
        wrong.set_value (std::string (length, '\x01'));
        uuid->readFromUuidParameterMessage (wrong);
        EXPECT_EQ (uuid->getValue(), Value::makeUuid (Uuid::null())) << length;
    }
}

TEST (Parameter, ModulatedGainsOfALevel)
{
    MinusInfinityGainDecibelParameterDescriptor volume ("Volume", 6.0f, true);
    // Values are tenths of a decibel. -850 is -85 dB, which already counts as silence with a gain
    // of exactly 0.
    auto p = makeParameter<TestIntParameter> (&volume, Value::makeInt (-850));
    const auto silent = p->getModulatedGains4 (someVoices());
    EXPECT_EQ (silent, (Float4 { 0, 0, 0, 0 }));

    // Intensity 1000 of magnitude 1000: the source output is the modulation in units of 100 dB.
    p->addRouting (3, 1000, { 0.3f, -0.3f, 0.0f, 2.0f });
    // Modulation of a silent level starts at -100 dB, not at -85: lane 0 is -100 + 30 = -70 dB, a
    // gain of 10^(-70/20) = 10^-3.5. The single gain matches lane 0.
    EXPECT_NEAR (p->getModulatedGain (someVoices()), std::pow (10.0f, -3.5f), 1e-8f);
    const auto gains = p->getModulatedGains4 (someVoices());
    // Dividing by the expected gain makes the tolerance relative. That gain is about 0.0003, so an
    // absolute 1e-5 would let an error of 3 percent pass.
    EXPECT_NEAR (gains[0] / std::pow (10.0f, -3.5f), 1.0f, 1e-5f);
    EXPECT_EQ (gains[1], 0.0f);
    EXPECT_EQ (gains[2], 0.0f);
    EXPECT_NEAR (gains[3] / std::pow (10.0f, 0.3f), 1.0f, 1e-5f); // clamped at +6 dB

    // -60 is -6 dB, above silence. The routing keeps its intensity but now has zero output, so the
    // lanes must agree with linearGain, which takes tenths of a decibel as well.
    p->setValue (Value::makeInt (-60), ChangeType::direct);
    p->routing (0).output = {};
    const auto unmodulated = p->getModulatedGains4 (someVoices());
    EXPECT_FLOAT_EQ (unmodulated[0], MinusInfinityGainDecibelParameterDescriptor::linearGain (-60.0f));
    EXPECT_EQ (unmodulated[0], unmodulated[3]);
}

TEST (ServerObjectParameters, AddParameterInitialisesAndAppends)
{
    // Both outlive their parent: children are detached, not deleted.
    Leaf first ("First");
    IntParameter level;
    Leaf model ("Model");
    model.addChild (&first);
    // Takes the arguments of initialise after the parameter itself, and puts the parameter behind
    // the existing child, at index 1.
    model.addParameter (level, "Level", &fixedDescriptor(), Value::makeInt (42), 1);

    ASSERT_EQ (model.getNumChildren(), 2);
    EXPECT_EQ (model.getChild (1), &level);
    EXPECT_EQ (level.getParent(), &model);
    EXPECT_STREQ (level.getName(), "Level");
    EXPECT_EQ (level.getParameterDescriptor(), &fixedDescriptor());
    EXPECT_EQ (level.getValue().toInt(), 42);
}
