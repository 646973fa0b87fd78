/*
 * Tests the piano type as a whole: its editing switch, its tree of children, and its stored form
 * as a message. The switch is one static flag that reaches each registered piano, so tests that
 * touch it must put it back. The storage tests set values on one piano, write them to a message
 * and read that into a second piano, choosing values that differ from the defaults so that a
 * skipped field shows. The last test also checks which of an oscillator's two sample sets a voice
 * lane plays.
 */
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "SampleBank/DynamicMultiSampleSetVelocityZone.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "System/SystemPreferences.h"
#include "Voice/Piano/RvxPianoType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

void setInt (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** Leaves editing off, as every test expects to find it. */
struct EditFlagGuard
{
    // Done in the destructor so that the flag is also reset when a test returns early. The flag
    // outlives the test that set it, and a piano made while it is on starts out enabled, so a
    // leftover would change later tests.
    ~EditFlagGuard() { RvxPianoType::setPianoTypeEditEnabled (false); }
};
} // namespace

// A piano registers itself when it is built and leaves the register when it is destroyed. A change
// of the flag is passed on to the pianos registered at that moment, and a new piano takes over the
// current flag.
TEST (RvxPianoTypeTest, EditFlagEnablesEveryPianoType)
{
    EditFlagGuard guard;
    // Counts are compared with this starting value, so that the test does not depend on the
    // register being empty.
    const auto before = RvxPianoType::getNumRegistered();
    // On the heap, so that it can be destroyed in the middle of the test while the others live on.
    auto first = std::make_unique<RvxPianoType> (nullptr);
    EXPECT_FALSE (first->isEnabled()) << "made while editing is off";
    RvxPianoType second (nullptr);
    EXPECT_EQ (RvxPianoType::getNumRegistered(), before + 2);

    RvxPianoType::setPianoTypeEditEnabled (true);
    EXPECT_TRUE (first->isEnabled());
    EXPECT_TRUE (second.isEnabled());
    // Puts this piano out of step with the flag. If setting the same value again went through the
    // register once more, it would come back enabled.
    second.setEnabled (false);
    RvxPianoType::setPianoTypeEditEnabled (true);
    EXPECT_FALSE (second.isEnabled()) << "the same value again does nothing";

    RvxPianoType third (nullptr);
    EXPECT_TRUE (third.isEnabled()) << "made while editing is on";
    // Three were registered, so two must remain. The change of the flag that follows then has to
    // work without the destroyed one.
    first.reset();
    EXPECT_EQ (RvxPianoType::getNumRegistered(), before + 2);
    RvxPianoType::setPianoTypeEditEnabled (false);
    EXPECT_FALSE (third.isEnabled());
}

TEST (RvxPianoTypeTest, TheDebugSettingSwitchesEditing)
{
    // Declared first and so destroyed last, after the objects below that could still react to the
    // flag.
    EditFlagGuard guard;
    // The context comes first because the timers are built on its transaction queue and the
    // preferences on both; they are destroyed in the reverse order.
    ProductContext context;
    SharedTimerThreadManager timers { &context.getEditTransactionFifo() };
    SystemPreferences preferences { context, nullptr, timers };
    RvxPianoType piano (nullptr);
    auto& toggle = preferences.getDebugSettings().pianoTypeEdit;
    // The change has to travel from the settings parameter through the static flag to a piano that
    // the preferences were never given.
    toggle.setValue (Value::makeInt (1), ChangeType::userAction);
    EXPECT_TRUE (piano.isEnabled());
    toggle.setValue (Value::makeInt (0), ChangeType::userAction);
    EXPECT_FALSE (piano.isEnabled());
}

TEST (RvxPianoTypeTest, ChildrenDefaultsAndStoredForm)
{
    RvxPianoType piano (nullptr);
    EXPECT_STREQ (piano.getName(), "Piano Type");
    EXPECT_STREQ (piano.getChild (0)->getName(), "Modulators");
    EXPECT_STREQ (piano.getChild (1)->getName(), "Modulation Matrix");
    // The piano is its own modulation context. The cast gives the address of that base part, so
    // that both sides compare as the same pointer type.
    EXPECT_EQ (piano.getModulationContext(), static_cast<ModulationContext*> (&piano));
    EXPECT_EQ (piano.getDatabaseDataTypes()[0], 7);
    EXPECT_EQ (piano.getAmp().getLevel().getStoredInt(), 100);
    EXPECT_EQ (piano.findParameter ("Resonance Attack")->getStoredInt(), 40);
    EXPECT_EQ (piano.findParameter ("Resonance Release")->getStoredInt(), 30);
    EXPECT_EQ (piano.findParameter ("Repedal Scale")->getStoredInt(), 50);
    EXPECT_EQ (piano.findParameter ("Last Note With Damper")->getStoredInt(), 91);
    // Index 16 is the last of the 17 levels.
    EXPECT_EQ (piano.getStringResonanceLevel (16).getStoredInt(), 100);

    // 20, 100 and 70 replace the defaults 100, 91 and 100, so the copy can match them only by
    // reading the message.
    setInt (piano.getStringResonanceLevel (3), 20);
    setInt (*piano.findParameter ("Keybed Size"), 2);
    setInt (*piano.findParameter ("Last Note With Damper"), 100);
    setInt (piano.getFilter().getCutoff(), 70);
    zpm::RvxPianoType message;
    piano.writeToMessage (message);
    // The levels are written in full, including the 16 that were not changed here.
    EXPECT_EQ (message.string_resonance_tone_level_percent_size(), 17);
    EXPECT_EQ (message.keybed_size().value(), 2);
    EXPECT_FALSE (message.has_pan_output());

    RvxPianoType copy (nullptr);
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getStringResonanceLevel (3).getStoredInt(), 20);
    EXPECT_EQ (copy.findParameter ("Keybed Size")->getStoredInt(), 2);
    EXPECT_EQ (copy.findParameter ("Last Note With Damper")->getStoredInt(), 100);
    EXPECT_EQ (copy.getFilter().getCutoff().getStoredInt(), 70);

    // 20 entries: only the first 17 count; 5 entries: the rest read 100; no damper note: 91.
    for (int i = 0; i < 3; ++i)
        message.add_string_resonance_tone_level_percent()->set_value (1.0f);
    // Reads into the same copy again, with three entries more than there are levels; the last
    // level must still be its own entry and not one of the added ones.
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getStringResonanceLevel (16).getStoredInt(), 100);
    // Entries 0 to 4 remain. Level 3 keeps its stored 20, while levels 10 and 16 no longer have an
    // entry.
    while (message.string_resonance_tone_level_percent_size() > 5)
        message.mutable_string_resonance_tone_level_percent()->RemoveLast();
    // Moves this level off 100 first. The 100 expected after the read then proves that a level
    // without an entry is reset and not simply left alone.
    setInt (copy.getStringResonanceLevel (10), 5);
    // The copy still holds 100 from the earlier read, so the 91 below has to come from the default
    // for an absent field.
    message.clear_last_note_with_damper();
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getStringResonanceLevel (3).getStoredInt(), 20);
    EXPECT_EQ (copy.getStringResonanceLevel (10).getStoredInt(), 100);
    EXPECT_EQ (copy.findParameter ("Last Note With Damper")->getStoredInt(), 91);
}

TEST (RvxPianoTypeTest, TheOscillatorsComeInTheirPlaceAndStoreBothTheirSets)
{
    RvxPianoType piano (nullptr);
    // The names are collected by index and compared as one list, so a missing, an extra or a
    // swapped child shows up together with its neighbours.
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < piano.getNumChildren(); ++i)
        names.emplace_back (piano.getChild (i)->getName());
    const std::vector<std::string> expected { "Modulators", "Modulation Matrix", "Piano Osc", "Resonance Osc", "Note Release Osc",
                                              "Mechanical Noise Osc", "Damper Noise Osc", "String Resonance Levels", "Filter", "Amp",
                                              "Amp EG", "Keybed Size", "Resonance Attack", "Resonance Release", "Repedal Scale",
                                              "Damper Resonance Trim", "Mechanical Noise Trim", "Note Release Trim",
                                              "Damper Down Noise Trim", "Damper Up Noise Trim", "Damper Resonance Trim Una Corda",
                                              "Note Release Trim Una Corda", "Last Note With Damper", "Output Select" };
    EXPECT_EQ (names, expected);
    auto& osc = piano.getPianoOsc();
    // An assertion, because the next line reads child 3. The fourth child is what sets this
    // oscillator apart from the mechanical noise one with its three.
    ASSERT_EQ (osc.getNumChildren(), 4);
    EXPECT_STREQ (osc.getChild (3)->getName(), "Una Corda MultiSample Set") << "after the oscillator's own children";
    EXPECT_EQ (piano.getMechanicalNoiseOsc().getNumChildren(), 3) << "a plain sample oscillator";

    // Each oscillator keeps its own sets: levels 11..14 in the main sets, 21 in una corda.
    const auto addZone = [] (MultiSampleSet& set, std::int32_t level) {
        // Appends one zone. The count is read again on the next line because it has grown by then,
        // which makes the last index that of the new zone.
        set.getZones().createChildren (set.getNumZones(), 1, ChangeType::direct);
        setInt (set.getZone (set.getNumZones() - 1)->getLevel(), level);
    };
    // Pointers to the common base let one loop treat the four alike. Each main set gets a level of
    // its own, 11 for the piano, 12 for the resonance, 13 for the note release and 14 for the
    // mechanical noise, so sets that change places in storage are noticed.
    PcmOsc* oscs[] { &piano.getPianoOsc(), &piano.getResonanceOsc(), &piano.getNoteReleaseOsc(), &piano.getMechanicalNoiseOsc() };
    for (std::int32_t i = 0; i < 4; ++i)
        addZone (oscs[i]->getMultiSampleSet(), 11 + i);
    // Two zones here against one in the main set; the lane checks at the end rely on this
    // difference.
    addZone (osc.getUnaCordaMultiSampleSet(), 21);
    addZone (osc.getUnaCordaMultiSampleSet(), 22);
    setInt (piano.getNoteReleaseOsc().getFrequencyOffset(), -35);

    zpm::RvxPianoType message;
    piano.writeToMessage (message);
    // The una corda set travels as the alternate set of the oscillator's message. The mechanical
    // noise oscillator has no such set and must leave the field out.
    EXPECT_EQ (message.osc().alternate_multi_sample_set().velocity_zone_size(), 2);
    EXPECT_FALSE (message.mechanical_noise_osc().has_alternate_multi_sample_set());

    RvxPianoType copy (nullptr);
    // A zone that the message knows nothing of. It must be gone after the read, or reading into a
    // used piano would mix old and new contents.
    addZone (copy.getResonanceOsc().getUnaCordaMultiSampleSet(), 50);
    copy.readFromMessage (message);
    PcmOsc* copies[] { &copy.getPianoOsc(), &copy.getResonanceOsc(), &copy.getNoteReleaseOsc(), &copy.getMechanicalNoiseOsc() };
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // Exactly one zone, checked before zone 0 is read, which also shows that a read does not
        // add to zones already there.
        ASSERT_EQ (copies[i]->getMultiSampleSet().getNumZones(), 1) << i;
        EXPECT_EQ (copies[i]->getMultiSampleSet().getZone (0)->getLevel().getStoredInt(), 11 + i);
    }
    ASSERT_EQ (copy.getPianoOsc().getUnaCordaMultiSampleSet().getNumZones(), 2);
    EXPECT_EQ (copy.getPianoOsc().getUnaCordaMultiSampleSet().getZone (1)->getLevel().getStoredInt(), 22);
    EXPECT_EQ (copy.getResonanceOsc().getUnaCordaMultiSampleSet().getNumZones(), 0) << "a missing set reads as an empty one";
    EXPECT_EQ (copy.getNoteReleaseOsc().getFrequencyOffset().getStoredInt(), -35);

    // A lane plays the una-corda set while its voice's flag is set.
    PcmVoiceState state;
    // The two rows are read by lane: lane 0 takes main zone 0, lane 1 una corda zone 1, lane 2 una
    // corda zone 0 and lane 3 main zone 1. That last one does not exist, so the answer must be
    // null and not a zone from the other set.
    state.zoneIndex = { 0, 1, 0, 1 };
    state.unaCorda = { 0, 1, 1, 0 };
    EXPECT_EQ (osc.zoneForLane (state, 0), osc.getMultiSampleSet().getZones().getSlot (0));
    EXPECT_EQ (osc.zoneForLane (state, 1), osc.getUnaCordaMultiSampleSet().getZones().getSlot (1));
    EXPECT_EQ (osc.zoneForLane (state, 2), osc.getUnaCordaMultiSampleSet().getZones().getSlot (0));
    EXPECT_EQ (osc.zoneForLane (state, 3), nullptr) << "the main set has one zone";
}
} // namespace CorvaneTest
