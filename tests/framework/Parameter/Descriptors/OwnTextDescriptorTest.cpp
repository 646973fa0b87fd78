/*
 * Checks the descriptors that have their own way of writing and reading values: switches, names,
 * object ids, tempo, MIDI keys and channels, pan, crossfade shape and transposition. Most tests
 * feed small tables of text and value pairs through two helpers, one for each direction. The two
 * directions are checked separately because they are often not mirror images: a reader may accept
 * forms that are never shown, or return a value outside the range. Kinds of value that do not fit
 * fall back to a fixed text or number instead of failing.
 */
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/CrossfadeShapeParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Parameter/Descriptors/SyncSwitchParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
// One pair serves both directions: for reading, the text is the input and the value is expected;
// for showing, it is the other way round.
struct TextCase
{
    const char* text;
    Value value;
};

// The message carries the descriptor's name and the text, because a failure is reported at this
// shared line and not at the calling test.
void expectReads (const ParameterDescriptor& d, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (d.convertTextToValue (c.text), c.value) << d.getName() << " reading '" << c.text << "'";
}

void expectShows (const ParameterDescriptor& d, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (d.convertValueToText (c.value), c.text) << d.getName();
}
} // namespace

TEST (OwnTextDescriptors, Bool)
{
    BoolParameterDescriptor d ("Bool Non-Modulatable", ParameterDescriptor::TOGGLE, false);
    // A number other than 0 and 1 shows as empty text, while a text value counts as 0 and shows
    // "Off".
    expectShows (d, { { "Off", Value::makeInt (0) }, { "On", Value::makeInt (1) }, { "", Value::makeInt (2) }, { "Off", Value::makeText ("x") } });
    // Reading expects a number, so the shown word "On" gives 0.
    expectReads (d, { { "1", Value::makeInt (1) }, { "On", Value::makeInt (0) } });
    EXPECT_EQ (d.getMaxTextLength(), 3);
    EXPECT_EQ (d.getType(), ParameterDescriptor::TOGGLE);
    EXPECT_FALSE (d.isEngineSynchronised());
}

TEST (OwnTextDescriptors, NameStringClipsTo256BytesOnTheHeap)
{
    NameStringParameterDescriptor d ("Name String");
    auto v = Value::makeText (std::string (300, 'a'));
    d.clipValue (v);
    EXPECT_EQ (v.getTextView(), std::string (256, 'a'));
    // A clipped name of 256 bytes is still kept in the long string form.
    EXPECT_EQ (v.getType(), Value::Type::LongString);
    // Being too long does not make a name invalid; shortening it is left to clipValue.
    EXPECT_TRUE (d.isValidValue (Value::makeText (std::string (300, 'a'))));
    EXPECT_EQ (d.getMaxTextLength(), 256);
    EXPECT_EQ (d.convertValueToText (Value::makeInt (3)), "");

    // The plain string descriptor sets no limit, so clipping keeps the full 1000 bytes.
    StringParameterDescriptor unlimited ("Unlimited");
    auto long_ = Value::makeText (std::string (1000, 'b'));
    unlimited.clipValue (long_);
    EXPECT_EQ (long_.getTextView().size(), 1000u);
}

TEST (OwnTextDescriptors, NamesStayValidUtf8CutAtTheEndOfAWholeCharacter)
{
    NameStringParameterDescriptor d ("Name String");
    // Two, three and three bytes long, which is what the sums in the cases below rest on.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", replacement = "\xEF\xBF\xBD";
    struct Case
    {
        const char* what;
        std::string text;
        std::string clipped;
    };
    // The limit is 256 bytes. 255 + 2 and 254 + 3 both pass it, so the last character goes as a
    // whole; 254 + 2 just fits. Broken input is replaced byte by byte, so the two bytes of a cut
    // sequence give two marks. A mark counts towards the limit too: 255 + 3 is too long. The
    // literal after \xFF is split because a hex escape would take the following "c" as another
    // digit.
    const Case cases[] = {
        { "a two-byte character across the limit goes whole", std::string (255, 'a') + e, std::string (255, 'a') },
        { "a three-byte character across the limit", std::string (254, 'a') + euro + "z", std::string (254, 'a') },
        { "a character that ends at the limit stays", std::string (254, 'a') + e + "z", std::string (254, 'a') + e },
        { "a stray byte is replaced", "ab\xFF" "c", "ab" + replacement + "c" },
        { "a cut sequence at the end is replaced", "ab\xE2\x82", "ab" + replacement + replacement },
        { "a replacement that does not fit goes", std::string (255, 'a') + "\xFF", std::string (255, 'a') },
    };
    for (const auto& c : cases)
    {
        auto v = Value::makeText (c.text);
        d.clipValue (v);
        EXPECT_EQ (v.getTextView(), c.clipped) << c.what;
    }

    StringParameterDescriptor unlimited ("Unlimited");
    // C0 AF spells a slash in two bytes where one is enough, which UTF-8 forbids. The repair also
    // runs when there is no length limit.
    auto invalid = Value::makeText ("x\xC0\xAFy");
    unlimited.clipValue (invalid);
    EXPECT_EQ (invalid.getTextView(), "x" + replacement + replacement + "y") << "an overlong form is no character";
}

TEST (OwnTextDescriptors, ObjectIdInHexadecimal)
{
    ObjectIdParameterDescriptor d ("Object ID");
    // Shown in capitals without a prefix. Only the 64-bit kind counts as an id, so the plain
    // integer 5 shows as "0".
    expectShows (d, { { "1A2F", Value::makeInt64 (0x1A2F) }, { "0", Value::makeInt64 (0) }, { "0", Value::makeInt (5) } });
    // Prefix, leading blanks, a plus sign and either case are accepted. One bad character spoils
    // the whole text, so "12g" is 0 and not 0x12; 17 digits do not fit into 64 bits and also give
    // 0.
    expectReads (d, { { "0x1a2f", Value::makeInt64 (6703) }, { "0x", Value::makeInt64 (0) }, { "  1F", Value::makeInt64 (31) },
                      { "+ff", Value::makeInt64 (255) }, { "12g", Value::makeInt64 (0) }, { "11112222333344445", Value::makeInt64 (0) } });
    EXPECT_EQ (d.getType(), ParameterDescriptor::OBJECT_ALIAS);
}

TEST (OwnTextDescriptors, TempoAndSyncSwitch)
{
    BPMParameterDescriptors::BPMParameterDescriptor bpm ("BPM");
    // Tempo counts hundredths of a beat per minute and is clipped both ways: 99999 shows as
    // 300.00, and "10" reads as 4000, the minimum of 40.00.
    expectShows (bpm, { { "120.00", Value::makeInt (12000) }, { "300.00", Value::makeInt (99999) } });
    expectReads (bpm, { { "120.5", Value::makeInt (12050) }, { "10", Value::makeInt (4000) } });
    EXPECT_EQ (bpm.getUnitText(), "bpm");
    EXPECT_EQ (bpm.getStepSize(), 100);
    EXPECT_TRUE (bpm.canModulate());
    EXPECT_EQ (bpm.convertValueToStorage (Value::makeInt (12000)), Value::makeFloat (120.0f));

    BPMParameterDescriptors::SyncSwitchParameterDescriptor sync ("BPM Midi Switch");
    EXPECT_EQ (sync.convertValueToText (Value::makeInt (1)), "System Tempo");
    // The switch is stored as the protocol's own constant and not simply as its position in the
    // list; a stored 7 comes back as 0.
    EXPECT_EQ (sync.convertValueToStorage (Value::makeInt (2)), Value::makeInt (ZubiProtocolMessage::BPMParameter::SYNC_SWITCH_BPM));
    EXPECT_EQ (sync.convertValueFromStorage (Value::makeInt (7)), Value::makeInt (0));
}

TEST (OwnTextDescriptors, MidiKeyNames)
{
    MidiKeyParameterDescriptor d ("Standard Midi Key", 0, 127, true, true);
    // The octave is key / 12 - 1 and the remainder picks the note: 58 is 4 * 12 + 10, so A# in
    // octave 3.
    expectShows (d, { { "C4", Value::makeInt (60) }, { "C-1", Value::makeInt (0) }, { "G9", Value::makeInt (127) }, { "A#3", Value::makeInt (58) } });
    // A name gives (octave + 1) * 12 + note, so "c#3" is 4 * 12 + 1 = 49. A missing octave means
    // 4, a bare number is the key itself, and the unknown letter H gives 60. The result is not
    // clipped: "C10" gives 132, above the highest key.
    expectReads (d, { { "c#3", Value::makeInt (49) }, { "C10", Value::makeInt (132) }, { "H4", Value::makeInt (60) },
                      { "64", Value::makeInt (64) }, { "C", Value::makeInt (60) }, { " e-1 ", Value::makeInt (4) } });
    // Four characters are needed for a sharp in the octave below zero, such as "C#-1".
    EXPECT_EQ (d.getMaxTextLength(), 4);
}

TEST (OwnTextDescriptors, MidiChannelCountsFromOne)
{
    MidiChannelParameterDescriptor d ("MIDI Channel");
    expectShows (d, { { "16", Value::makeInt (15) }, { "1", Value::makeInt (0) } });
    // Without a place for "None" in the range, the word ends up as 0, the first channel. The range
    // below starts at -1, where it has a value of its own.
    expectReads (d, { { "16", Value::makeInt (15) }, { "None", Value::makeInt (0) }, { "none", Value::makeInt (0) } });

    MidiChannelParameterDescriptor withNone ("MIDI Channel Or None", -1, 15);
    expectShows (withNone, { { "None", Value::makeInt (-1) } });
    expectReads (withNone, { { "None", Value::makeInt (-1) }, { "none", Value::makeInt (-1) } });
}

TEST (OwnTextDescriptors, Pan)
{
    PanParameterDescriptor d ("Pan", false);
    expectShows (d, { { "L64", Value::makeInt (-64) }, { "C0", Value::makeInt (0) }, { "R25", Value::makeInt (25) }, { "C0", Value::makeText ("x") } });
    // L makes the number negative, R and no letter leave it positive, and a letter alone means 0.
    // Reading does not clip, so "l200" gives -200, beyond the left end.
    expectReads (d, { { " r25 ", Value::makeInt (25) }, { "L", Value::makeInt (0) }, { "C", Value::makeInt (0) }, { "12", Value::makeInt (12) },
                      { "L 5", Value::makeInt (-5) }, { "", Value::makeInt (0) }, { "l200", Value::makeInt (-200) } });
    EXPECT_EQ (d.getStepSize(), 10);
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (-64)), Value::makeFloat (-64.0f));
}

TEST (OwnTextDescriptors, CrossfadeShapeAndTranspose)
{
    CrossfadeShapeParameterDescriptor shape ("Crossfade Shape");
    // Only the two ends and the middle have names; values between them show as signed numbers.
    expectShows (shape, { { "Log", Value::makeInt (-100) }, { "Linear", Value::makeInt (0) }, { "Exp", Value::makeInt (100) },
                          { "+50", Value::makeInt (50) }, { "-30", Value::makeInt (-30) } });
    // The long names are read although the short ones are shown. Case matters here: "log" is not
    // recognised and gives 0, which is linear.
    expectReads (shape, { { "Logarithmic", Value::makeInt (-100) }, { "Exponential", Value::makeInt (100) }, { "25.6", Value::makeInt (26) },
                          { "log", Value::makeInt (0) } });

    PitchModParamDescriptors::TransposeSemitonesParameterDescriptor transpose ("Pitch Transpose");
    expectShows (transpose, { { "+7", Value::makeInt (7) }, { "-12", Value::makeInt (-12) } });
    // Unlike pan and key names, this reader clips: +30 ends at the maximum of 12.
    expectReads (transpose, { { "+30", Value::makeInt (12) } });
    EXPECT_EQ (transpose.getUnitText(), "semitones");
    EXPECT_EQ (transpose.getStepSize(), 2);
}
