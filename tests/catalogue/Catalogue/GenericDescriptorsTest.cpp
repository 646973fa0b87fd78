#include "CatalogueCheck.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/ParameterDescriptorCurveType.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"
#include "Catalogue/Mixer/WetDryPercentParameterDescriptor.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/NoteWithOffDescriptor.h"
#include "Catalogue/Sequencing/TriggerAdvanceGroupDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/CrossfadeShapeParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/PercentTenthsParameterDescriptor.h"
#include "Parameter/Descriptors/StringParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using G = GenericDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

std::vector<CatalogueRow> percentRows()
{
    const auto hundredths = [] (ParameterDescriptor& d, std::int32_t min, bool mod) {
        CatalogueRow row { .entry = &d, .name = min < 0 ? "PercentHundredths Signed" : "PercentHundredths Unsigned",
                           .className = "PercentHundredthsParameterDescriptor", .minimum = min, .maximum = 10000,
                           .unit = "%", .modulatable = mod, .engine = true, .step = 100 };
        row.texts = { { 10000, min < 0 ? "+100.00" : "100.00" }, { 150, min < 0 ? "+1.50" : "1.50" }, { 0, "0.00" } };
        row.parses = { { "1.5", 150 }, { "250", 10000 } };
        row.stored = { { 150, f (1.5f) }, { 10000, f (100.0f) } };
        row.readBack = { { f (12.345f), 1235 }, { f (-200.0f), min } };
        if (min < 0)
            row.texts.push_back ({ -10000, "-100.00" });
        return row;
    };
    const auto tenths = [] (ParameterDescriptor& d, std::int32_t min, bool mod) {
        CatalogueRow row { .entry = &d, .name = min < 0 ? "PercentTenths Signed" : "PercentTenths Unsigned",
                           .className = "PercentTenthsParameterDescriptor", .minimum = min, .maximum = 1000,
                           .unit = "%", .modulatable = mod, .engine = true, .step = 10 };
        row.texts = { { 1000, min < 0 ? "+100.0" : "100.0" }, { 5, min < 0 ? "+0.5" : "0.5" } };
        row.parses = { { "12.34", 123 } };
        row.stored = { { 5, f (0.5f) } };
        row.readBack = { { f (2.25f), 23 } };
        return row;
    };
    const auto whole = [] (ParameterDescriptor& d, std::int32_t min, bool mod) {
        CatalogueRow row { .entry = &d, .name = min < 0 ? "Percent Signed" : "Percent Unsigned",
                           .className = "PercentParameterDescriptor", .minimum = min, .maximum = 100,
                           .unit = "%", .modulatable = mod, .engine = true, .step = 10 };
        row.texts = { { 100, min < 0 ? "+100" : "100" }, { 0, "0" } };
        row.parses = { { "42", 42 } };
        row.stored = { { 42, f (42.0f) } };
        row.readBack = { { f (41.6f), 42 } };
        return row;
    };
    return {
        hundredths (G::percentHundredthsSignedModulatable(), -10000, true),
        whole (G::percentSignedModulatable(), -100, true),
        tenths (G::percentTenthsSignedModulatable(), -1000, true),
        hundredths (G::percentHundredthsSigned(), -10000, false),
        whole (G::percentSigned(), -100, false),
        tenths (G::percentTenthsSigned(), -1000, false),
        hundredths (G::percentHundredthsUnsignedModulatable(), 0, true),
        whole (G::percentUnsignedModulatable(), 0, true),
        tenths (G::percentTenthsUnsignedModulatable(), 0, true),
        hundredths (G::percentHundredthsUnsigned(), 0, false),
        whole (G::percentUnsigned(), 0, false),
        tenths (G::percentTenthsUnsigned(), 0, false),
    };
}

std::vector<CatalogueRow> switchTextAndIdRows()
{
    return {
        { .entry = &G::boolModulatable(), .name = "Bool Modulatable", .className = "BoolParameterDescriptor",
          .minimum = 0, .maximum = 1, .type = PD::TOGGLE, .modulatable = true, .maxTextLength = 3,
          .texts = { { 0, "Off" }, { 1, "On" } }, .stored = { { 1, i (1) } }, .readBack = { { i (1), 1 } } },
        { .entry = &G::boolNonModulatable(), .name = "Bool Non-Modulatable", .className = "BoolParameterDescriptor",
          .minimum = 0, .maximum = 1, .type = PD::TOGGLE, .maxTextLength = 3,
          .texts = { { 0, "Off" }, { 1, "On" } }, .stored = { { 0, i (0) } } },
        { .entry = &G::nameString(), .name = "Name String", .className = "NameStringParameterDescriptor",
          .maximum = 256, .type = PD::STRING, .maxTextLength = 256 },
        { .entry = &G::modulationNote(), .name = "Modulation Note", .className = "StringParameterDescriptor",
          .maximum = 256, .type = PD::STRING, .maxTextLength = 256 },
        { .entry = &G::soundListNotes(), .name = "ZubiSound List Notes", .className = "StringParameterDescriptor",
          .maximum = 1024, .type = PD::STRING, .maxTextLength = 1024 },
        { .entry = &G::objectId(), .name = "Object ID", .className = "ObjectIdParameterDescriptor",
          .type = PD::OBJECT_ALIAS, .maxTextLength = 16 },
    };
}

std::vector<CatalogueRow> midiAndMusicalRows()
{
    return {
        { .entry = &G::standardMidiKey(), .name = "Standard Midi Key", .className = "MidiKeyParameterDescriptor",
          .minimum = 0, .maximum = 127, .modulatable = true, .maxTextLength = 4,
          .texts = { { 0, "C-1" }, { 60, "C4" }, { 127, "G9" } }, .parses = { { "C#4", 61 } },
          .stored = { { 60, i (60) } } },
        { .entry = &G::nonModulatableStandardMidiKey(), .name = "Non-Modulatable Standard Midi Key",
          .className = "MidiKeyParameterDescriptor", .minimum = 0, .maximum = 127, .maxTextLength = 4,
          .texts = { { 61, "C#4" } } },
        { .entry = &G::midiChannel(), .name = "MIDI Channel", .className = "MidiChannelParameterDescriptor",
          .minimum = 0, .maximum = 15, .texts = { { 0, "1" }, { 15, "16" } }, .parses = { { "16", 15 }, { "None", 0 } } },
        { .entry = &G::nullableMidiChannel(), .name = "Nullable MIDI Channel", .className = "MidiChannelParameterDescriptor",
          .minimum = -1, .maximum = 15, .texts = { { -1, "None" }, { 0, "1" } }, .parses = { { "None", -1 } } },
        { .entry = &G::modulatableVelocity(), .name = "Modulatable Velocity", .className = "VelocityParameterDescriptor",
          .minimum = 1, .maximum = 127, .modulatable = true, .texts = { { 100, "100" } } },
        { .entry = &G::nonModulatableVelocity(), .name = "Non-Modulatable Velocity", .className = "VelocityParameterDescriptor",
          .minimum = 1, .maximum = 127, .texts = { { 1, "1" } }, .stored = { { 64, i (64) } } },
        { .entry = &G::panModulatable(), .name = "Pan", .className = "PanParameterDescriptor", .minimum = -100,
          .maximum = 100, .modulatable = true, .engine = true, .step = 10, .maxTextLength = 4,
          .texts = { { -64, "L64" }, { 0, "C0" }, { 25, "R25" } }, .stored = { { -64, f (-64.0f) } },
          .readBack = { { f (25.0f), 25 } } },
        { .entry = &G::pan(), .name = "Pan", .className = "PanParameterDescriptor", .minimum = -100, .maximum = 100,
          .engine = true, .step = 10, .maxTextLength = 4, .stored = { { 100, f (100.0f) } } },
        { .entry = &G::nonModulatableKeySignature(), .name = "Non-Modulatable Key Signature",
          .className = "KeySignatureParameterDescriptor", .minimum = 0, .maximum = 11, .maxTextLength = 4,
          .texts = { { 0, "C" }, { 1, "C#" }, { 6, "F#" }, { 11, "B" }, { 12, "B" } },
          .parses = { { "A#", 10 }, { " g# ", 8 }, { "e", 4 }, { "Db", 2 }, { "B#", 0 }, { "H", 0 }, { "", 0 } },
          .stored = { { 7, i (7) } }, .readBack = { { i (11), 11 } } },
        { .entry = &G::noteWithOff(), .name = "NoteWithOffDescriptor", .className = "NoteWithOffDescriptor",
          .minimum = -1, .maximum = 127, .maxTextLength = 4,
          .texts = { { -1, "Off" }, { 0, "C-1" }, { 60, "C4" } },
          .parses = { { "Off", -1 }, { "None", -1 }, { "D4", 62 } }, .stored = { { -1, i (-1) } } },
        { .entry = &G::noteWithOffDefault(), .name = "NoteWithOffDescriptor", .className = "NoteWithOffDescriptor",
          .minimum = -1, .maximum = 127, .maxTextLength = 4, .texts = { { -1, "Off" } }, .parses = { { "None", -1 } } },
        { .entry = &G::triggerAdvanceGroup(), .name = "NoteWithOffDescriptor", .className = "TriggerAdvanceGroupDescriptor",
          .minimum = 0, .maximum = 4, .texts = { { 0, "None" }, { 1, "1" }, { 4, "4" } },
          .parses = { { "None", 0 }, { "Off", 0 }, { "3", 3 }, { "9", 4 } }, .stored = { { 2, i (2) } } },
    };
}

std::vector<CatalogueRow> curveAndMixRows()
{
    return {
        { .entry = &G::slopedDiscreteRangeCurveType(), .name = "SlopedDiscreteRange Curve Type",
          .className = "ParameterDescriptorCurveType", .minimum = 0, .maximum = 1, .type = PD::STRING_LIST, .engine = true,
          .texts = { { 0, "Linear" }, { 1, "Exponential" } }, .parses = { { "Exponential", 1 } },
          .stored = { { 0, i (0) }, { 1, i (1) } }, .readBack = { { i (1), 1 }, { i (7), 0 } } },
        { .entry = &G::crossfadeShape(), .name = "Crossfade Shape", .className = "CrossfadeShapeParameterDescriptor",
          .minimum = -100, .maximum = 100, .engine = true,
          .texts = { { -100, "Log" }, { 0, "Linear" }, { 100, "Exp" }, { 30, "+30" }, { -30, "-30" } },
          .stored = { { -30, i (-30) } } },
        { .entry = &G::wetDryBipolar(), .name = "Wet/Dry Bipolar", .className = "WetDryPercentParameterDescriptor",
          .minimum = -100, .maximum = 100, .modulatable = true, .engine = true, .step = 10,
          .texts = { { 0, "Dry" }, { 100, "Wet" }, { -100, "-Wet" }, { 30, "30:70" }, { -30, "-30:70" }, { 99, "99:1" } },
          .parses = { { " wet ", 100 }, { "-WET", -100 }, { "dry", 0 }, { "40:60", 40 }, { "-250", -100 }, { "half", 50 },
                      { "-99999999999", -100 } },
          .stored = { { -30, f (-30.0f) } }, .readBack = { { f (12.6f), 13 } } },
        { .entry = &G::wetDryUnipolar(), .name = "Wet/Dry Unipolar", .className = "WetDryPercentParameterDescriptor",
          .minimum = 0, .maximum = 100, .modulatable = true, .engine = true, .step = 10,
          .texts = { { 75, "75:25" } }, .parses = { { "-Wet", 0 }, { "", 50 }, { "250", 100 }, { "99999999999", 100 } }, .stored = { { 75, f (75.0f) } } },
        { .entry = &G::effectType(), .name = "Effect Type", .className = "ParameterDescriptorEffectType",
          .minimum = 0, .maximum = 0, .type = PD::STRING_LIST, .texts = { { 0, "Off" }, { 5, "Off" } },
          .stored = { { 0, Value::makeUuid (EffectTypeList::makeIdentifier (0)) } },
          .readBack = { { Value::makeUuid (EffectTypeList::makeIdentifier (37)), 0 }, { i (3), 0 } } },
    };
}

std::vector<CatalogueRow> allRows()
{
    std::vector<CatalogueRow> rows;
    for (auto part : { percentRows(), switchTextAndIdRows(), midiAndMusicalRows(), curveAndMixRows() })
        rows.insert (rows.end(), part.begin(), part.end());
    return rows;
}
} // namespace

TEST (GenericDescriptors, EveryEntryMatchesItsRow)
{
    const auto rows = allRows();
    checkCatalogueRows (rows);
    checkRowsCoverEntries (rows, G::getEntries());
}

TEST (GenericDescriptors, TheCurveTypeEntryIsTheOneZonesUse)
{
    EXPECT_EQ (&G::slopedDiscreteRangeCurveType(), &SlopedDiscreteRange::getCurveTypeDescriptor());
}

TEST (GenericDescriptors, NullableChannelAcceptsMinusOneWhereThePlainOneClips)
{
    auto minusOne = Value::makeInt (-1);
    G::midiChannel().clipValue (minusOne);
    EXPECT_EQ (minusOne, Value::makeInt (0));
    EXPECT_TRUE (G::nullableMidiChannel().isValidValue (Value::makeInt (-1)));
    EXPECT_FALSE (G::midiChannel().isValidValue (Value::makeInt (-1)));
}

TEST (GenericDescriptors, TextEntriesCutAtTheirLength)
{
    auto name = Value::makeText (std::string (300, 'n'));
    G::nameString().clipValue (name);
    EXPECT_EQ (name.getTextView().size(), 256u);

    auto notes = Value::makeText (std::string (1500, 'x'));
    G::soundListNotes().clipValue (notes);
    EXPECT_EQ (notes.getTextView().size(), 1024u);
}

TEST (GenericDescriptors, ModulatableKeyAndVelocityIntensitiesAreNamedAfterThem)
{
    for (ParameterDescriptor* d : { static_cast<ParameterDescriptor*> (&G::standardMidiKey()),
                                    static_cast<ParameterDescriptor*> (&G::modulatableVelocity()) })
    {
        ASSERT_NE (d->getModulationIntensityDescriptor(), nullptr);
        EXPECT_EQ (std::string (d->getModulationIntensityDescriptor()->getName()), std::string (d->getName()) + " Modulation Intensity");
    }
    EXPECT_EQ (G::nonModulatableStandardMidiKey().getModulationIntensityDescriptor(), nullptr);
    EXPECT_EQ (G::nonModulatableVelocity().getModulationIntensityDescriptor(), nullptr);
}

TEST (GenericDescriptors, TheThreeNoteWithOffEntriesDiffer)
{
    auto minusOne = Value::makeInt (-1);
    G::triggerAdvanceGroup().clipValue (minusOne);
    EXPECT_EQ (minusOne, Value::makeInt (0));
    EXPECT_TRUE (G::noteWithOff().isValidValue (Value::makeInt (-1)));
    EXPECT_TRUE (G::noteWithOffDefault().isValidValue (Value::makeInt (-1)));
    EXPECT_NE (&G::noteWithOff(), &G::noteWithOffDefault());
    EXPECT_EQ (G::triggerAdvanceGroup().convertTextToValue ("Off"), Value::makeInt (0));
    EXPECT_EQ (G::noteWithOff().convertTextToValue ("Off"), Value::makeInt (-1));
}
