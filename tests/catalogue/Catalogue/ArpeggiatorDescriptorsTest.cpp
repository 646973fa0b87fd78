#include "CatalogueCheck.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/Modulation/TimesParameterDescriptor.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/PitchTuneParameterDescriptorTemplate.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/Descriptors/SyncSwitchParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using A = ArpeggiatorDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

CatalogueRow list (ParameterDescriptor& d, const char* name, const char* className, std::int32_t count, bool modulatable = false,
                   std::int32_t minimum = 0)
{
    return { .entry = &d, .name = name, .className = className, .minimum = minimum, .maximum = count - 1,
             .type = PD::STRING_LIST, .modulatable = modulatable, .engine = true };
}

CatalogueRow plain (ParameterDescriptor& d, const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable)
{
    const auto sample = maximum / 2;
    return { .entry = &d, .name = name, .className = "ScaledValueParameterDescriptor<1>", .minimum = minimum, .maximum = maximum,
             .modulatable = modulatable, .engine = true,
             .texts = { { sample, (minimum < 0 ? "+" : "") + std::to_string (sample) } },
             .stored = { { sample, f (static_cast<float> (sample)) } }, .readBack = { { f (1000.0f), maximum } } };
}

std::vector<CatalogueRow> rows()
{
    return {
        { .entry = &A::bpm(), .name = "BPM", .className = "BPMParameterDescriptors::BPMParameterDescriptor", .minimum = 4000,
          .maximum = 30000, .unit = "bpm", .modulatable = true, .engine = false, .step = 100,
          .texts = { { 12000, "120.00" }, { 4000, "40.00" } }, .parses = { { "99.5", 9950 } },
          .stored = { { 12000, f (120.0f) } }, .readBack = { { f (500.0f), 30000 } } },
        list (A::bpmMidiSwitch(), "BPM Midi Switch", "BPMParameterDescriptors::SyncSwitchParameterDescriptor", 3),
        list (A::tempoNoteLength(), "Note Length", "NoteLengthParameterDescriptor", 25, true, 1),
        { .entry = &A::times(), .name = "Times", .className = "BPMParameterDescriptors::TimesParameterDescriptor", .minimum = 1,
          .maximum = 32, .modulatable = true, .engine = true, .texts = { { 4, "4" } }, .stored = { { 4, f (4.0f) } },
          .readBack = { { f (2.4f), 2 } } },
        list (A::arpeggiatorType(), "Arpeggiator Type", "ParameterDescriptorArpeggiatorType", 2),
        list (A::arpMode(), "Arp Mode", "ArpeggiatorSlotDescriptors::ArpModeParameterDescriptor", 5),
        list (A::arpOctave(), "Arp Octave", "ArpeggiatorSlotDescriptors::ArpOctaveParameterDescriptor", 4),
        list (A::arpResolution(), "Arp Resolution", "TempoResolutionParameterDescriptor", 8, true),
        plain (A::arpStepMod(), "Arp Step Mod", -64, 64, true),
        plain (A::arpVelocity(), "Arp Velocity", 0, 127, true),
        plain (A::arpVelocityNonMod(), "Arp Velocity Non Mod", 0, 127, false),
        plain (A::arpLength(), "Arp Length", 1, 64, true),
        plain (A::arpFlam(), "Arp Flam", -99, 99, false),
        { .entry = &A::arpStepPitch(), .name = "Arp Step Pitch", .className = "PitchTuneParameterDescriptorTemplate<1>", .minimum = -4800,
          .maximum = 4800, .unit = "semitones", .engine = true, .step = 100, .texts = { { 100, "+1.00" }, { -4800, "-48.00" } },
          .stored = { { 150, f (150.0f) } } },
        list (A::arpType(), "Arp Type", "ArpeggiatorSlotDescriptors::ArpTypeParameterDescriptor", 4),
        list (A::arpOctaveMotion(), "Arp Octave Motion", "ArpeggiatorSlotDescriptors::ArpOctaveMotionParameterDescriptor", 4),
        list (A::arpStepsPerBeat(), "Arp Steps Per Beat", "ArpeggiatorSlotDescriptors::ArpStepsPerBeatParameterDescriptor", 3),
        list (A::arpToneMode(), "Arp Tone Mode", "ArpeggiatorSlotDescriptors::ArpToneModeParameterDescriptor", 2),
        list (A::arpFixedMotion(), "Arp Fixed Motion", "ArpeggiatorSlotDescriptors::ArpFixedMotionParameterDescriptor", 2),
    };
}
} // namespace

TEST (ArpeggiatorDescriptors, EveryEntryMatchesItsTable)
{
    const auto table = rows();
    checkRowsCoverEntries (table, A::getEntries());
    checkCatalogueRows (table);
}

TEST (ArpeggiatorDescriptors, StringListsStoreTheirEnumsAndFallBack)
{
    checkStringList (A::bpmMidiSwitch(), { "Off", "System Tempo", "BPM" }, { 0, 1, 2 }, 3, 0);
    // The note-repeat arpeggiator (11) does not exist here: it reads as "Off".
    checkStringList (A::arpeggiatorType(), { "Off", "Standard" }, { 0, 10 }, 11, 0);
    // The trigger, pattern and manual modes (5..7) read as "Up".
    checkStringList (A::arpMode(), { "Up", "Down", "Alt1", "Alt2", "Random" }, { 0, 1, 2, 3, 4 }, 6, 0);
    checkStringList (A::arpOctave(), { "1", "2", "3", "4" }, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (A::arpResolution(), { "1/32 triplet", "1/32", "1/16 triplet", "1/16", "1/8 triplet", "1/8", "1/4 triplet", "1/4" },
                     { 6, 5, 4, 3, 2, 1, 7, 0 }, 8, 5);
    checkStringList (A::arpType(), { "As Played", "As Played(fill)", "Running up", "Up & Down" }, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (A::arpOctaveMotion(), { "Up", "Down", "Both", "Parallel" }, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (A::arpStepsPerBeat(), { "x1", "x2", "x4" }, { 0, 1, 2 }, 3, 0);
    checkStringList (A::arpToneMode(), { "Normal", "Fixed" }, { 0, 1 }, 2, 0);
    checkStringList (A::arpFixedMotion(), { "Trigger As Played", "Trigger All Tones" }, { 0, 1 }, 2, 0);
}

TEST (ArpeggiatorDescriptors, TempoSyncNoteLengthCannotBeOff)
{
    auto& noteLength = A::tempoNoteLength();
    EXPECT_EQ (noteLength.convertValueFromStorage (i (20)), i (1));
    EXPECT_EQ (noteLength.convertValueFromStorage (i (12)), i (3));
    auto zero = i (0);
    noteLength.clipValue (zero);
    EXPECT_EQ (zero, i (1));
    EXPECT_EQ (noteLength.convertValueToText (i (24)), "2x Breve");
}
