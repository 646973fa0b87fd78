/*
 * Checks both directions of translation between what the model selects and what a message stores.
 * The table cases go through storedNumberFor and positionFor, the kind and process type cases pair
 * a number with a oneof member, and the remaining ones read fields that may be absent from a
 * message. What an unknown or missing value turns into is checked along with the regular ones.
 * Messages are built inside the tests and there is no fixture, so the order of the tests does not
 * matter.
 */
#include "Modulation/ModulationProcessShapeAmount.h"
#include "Modulation/ModulatorStorageTables.h"

#include <gtest/gtest.h>

namespace zpm = ZubiProtocolMessage;
namespace tables = Corvane::ModulatorStorageTables;

// The expected numbers are spelled out because a round trip cannot prove them: a table with two
// stored numbers swapped would still lead each position back to itself.
TEST (ModulatorStorageTables, StoredNumbersAndPositions)
{
    // Both lists below share this layout. For writes the position is the input and the stored
    // number the result; for reads it is the other way round, though the columns keep their order.
    struct Case
    {
        const char* what;
        const Corvane::StoredSelectionTable& table;
        int position;
        int stored;
    };
    // Positions and stored numbers can differ: in adsrPreset position 7 stores 9, position 8
    // stores 8, and 2 belongs to no position. A position outside the list stores the number of
    // position 0, which need not be 0: lfoShapeMode at -1 gives 1.
    const std::vector<Case> writes {
        { "preset Dask is shown before Linear", tables::adsrPreset, 7, 9 },
        { "preset Linear", tables::adsrPreset, 8, 8 },
        { "preset Ostrane EG 1 skips 2", tables::adsrPreset, 2, 3 },
        { "shape mode Symmetric", tables::lfoShapeMode, 0, 1 },
        { "shape mode Asymmetric", tables::lfoShapeMode, 1, 0 },
        { "waveform Random6", tables::lfoWaveform, 18, 18 },
        { "contour Steep", tables::orreryContour, 3, 3 },
        { "loop 1<->3", tables::vectorEgLoopType, 4, 4 },
        { "process output Process Input Value", tables::gateOutputMode, 2, 2 },
        { "position outside the list stores position 0", tables::adsrPreset, 9, 0 },
        { "negative position stores position 0", tables::lfoShapeMode, -1, 1 },
    };
    for (const auto& c : writes)
        EXPECT_EQ (c.table.storedNumberFor (c.position), c.stored) << c.what;

    // The fallback for an unknown stored number depends on the table. Preset 2 and waveform 19
    // read as position 0, but shape mode 5 reads as position 1.
    const std::vector<Case> reads {
        { "stored preset 9 is Dask", tables::adsrPreset, 7, 9 },
        { "stored preset 2 reads as Custom", tables::adsrPreset, 0, 2 },
        { "stored shape mode 1 is Symmetric", tables::lfoShapeMode, 0, 1 },
        { "stored shape mode 0 is Asymmetric", tables::lfoShapeMode, 1, 0 },
        { "stored shape mode 5 reads as Asymmetric", tables::lfoShapeMode, 1, 5 },
        { "stored waveform 19 reads as Triangle", tables::lfoWaveform, 0, 19 },
        { "stored sync-notes mode -1 reads as Sync Notes", tables::lfoSyncNotesMode, 0, -1 },
        { "stored volume mode 1 is Smooth", tables::vectorEgVolumeMode, 1, 1 },
        { "unknown gate control mode reads as Control Source", tables::gateControlSourceMode, 0, 9 },
    };
    for (const auto& c : reads)
        EXPECT_EQ (c.table.positionFor (c.stored), c.position) << c.what;
}

TEST (ModulatorStorageTables, EveryTableRoundTripsItsPositions)
{
    // The trip starts from the position because the reverse does not hold: stored preset 2 reads
    // as position 0, which writes 0. Two positions sharing a stored number would fail here. A new
    // table is covered only once it is added to this list.
    for (const auto* table : { &tables::modulatorKind, &tables::modulationProcessType, &tables::orreryContour,
                               &tables::vectorEgMode, &tables::vectorEgLoopType, &tables::vectorEgVolumeMode,
                               &tables::adsrStartFrom, &tables::adsrPreset, &tables::lfoWaveform, &tables::lfoShapeMode,
                               &tables::lfoSyncNotesMode, &tables::gateControlSourceMode, &tables::gateOutputMode,
                               &tables::shapeMode })
        for (int position = 0; position < table->size(); ++position)
            EXPECT_EQ (table->positionFor (table->storedNumberFor (position)), position);
}

TEST (ModulatorStorageTables, ModulatorKinds)
{
    const std::vector<std::pair<int, zpm::Modulator::ModulatorTypeCase>> kinds {
        { 0, zpm::Modulator::MODULATOR_TYPE_NOT_SET }, { 1, zpm::Modulator::kLfo },
        { 2, zpm::Modulator::kEg },                    { 3, zpm::Modulator::kAdsr },
        { 4, zpm::Modulator::kAnalogAdsr },            { 5, zpm::Modulator::kKeyTrack },
        { 6, zpm::Modulator::kNoteTable },             { 7, zpm::Modulator::kStepSequencer },
        { 8, zpm::Modulator::kNumberGenerator },       { 9, zpm::Modulator::kModulationProcessor },
        { 10, zpm::Modulator::kClassicVectorEg },
    };
    for (const auto& [kind, oneofCase] : kinds)
        EXPECT_EQ (Corvane::modulatorCaseFor (kind), oneofCase) << kind;
    // 11 is one past the last kind and gives the same case as kind 0.
    EXPECT_EQ (Corvane::modulatorCaseFor (11), zpm::Modulator::MODULATOR_TYPE_NOT_SET);

    // One message serves all the steps, since asking for a mutable oneof member clears the one set
    // before it.
    zpm::Modulator stored;
    EXPECT_EQ (Corvane::modulatorKindOf (stored), 0);
    stored.mutable_analog_adsr();
    EXPECT_EQ (Corvane::modulatorKindOf (stored), 4);
    stored.mutable_classic_vector_eg();
    EXPECT_EQ (Corvane::modulatorKindOf (stored), 10);
    // Kind 0 therefore covers both an empty oneof and this member, so reading 0 does not prove
    // that nothing is stored.
    stored.mutable_vector_eg();
    EXPECT_EQ (Corvane::modulatorKindOf (stored), 0) << "vector_eg is written by no kind and reads as Off";
}

TEST (ModulatorStorageTables, ModulationProcessTypes)
{
    // Unlike modulator kind 0, process type 0 has a oneof member of its own, and an unknown type
    // falls back to that member rather than to the unset case.
    const std::vector<std::pair<int, zpm::ModulationProcess::ModulationProcessTypeCase>> types {
        { 0, zpm::ModulationProcess::kOff },   { 1, zpm::ModulationProcess::kGate },
        { 2, zpm::ModulationProcess::kOffset }, { 3, zpm::ModulationProcess::kScale },
        { 4, zpm::ModulationProcess::kShape },  { 5, zpm::ModulationProcess::kSmooth },
        { 6, zpm::ModulationProcess::kSum },    { 7, zpm::ModulationProcess::kQuantize },
    };
    for (const auto& [type, oneofCase] : types)
        EXPECT_EQ (Corvane::modulationProcessCaseFor (type), oneofCase) << type;
    EXPECT_EQ (Corvane::modulationProcessCaseFor (8), zpm::ModulationProcess::kOff);

    zpm::ModulationProcess stored;
    // Setting bypass leaves the process type unset, so a message with content can still read as
    // type 0.
    stored.mutable_bypass()->set_value (true);
    EXPECT_EQ (Corvane::modulationProcessTypeOf (stored), 0) << "no member reads as Off";
    stored.mutable_sum();
    EXPECT_EQ (Corvane::modulationProcessTypeOf (stored), 6);
}

TEST (ModulatorStorageTables, AdsrStartFromOfOlderData)
{
    zpm::ADSR adsr;
    EXPECT_EQ (Corvane::adsrStartFromPosition (adsr), 1) << "absent: Current Value";
    // Creating the wrapper makes the field present even at 0, which is how a stored Zero differs
    // from an absent field that reads as 1.
    adsr.mutable_start_from()->set_value (0);
    EXPECT_EQ (Corvane::adsrStartFromPosition (adsr), 0) << "explicit Zero is kept";
    adsr.mutable_start_from()->set_value (1);
    EXPECT_EQ (Corvane::adsrStartFromPosition (adsr), 1);
    // Absent and unknown values part ways here: the first gives position 1, the second position 0.
    adsr.mutable_start_from()->set_value (7);
    EXPECT_EQ (Corvane::adsrStartFromPosition (adsr), 0) << "unknown: Zero";
}

TEST (ModulationProcessShapeAmount, OriginalShapeFollowsTheModeSign)
{
    EXPECT_EQ (Corvane::originalShapeSignedPercent (0, 30.0f), -30.0f);
    EXPECT_EQ (Corvane::originalShapeSignedPercent (1, 30.0f), 30.0f);

    struct Case
    {
        const char* what;
        int mode;
        float original;
        // When false, the wrapper stays absent and the shape column is ignored.
        bool hasShape;
        float shape;
        float read;
    };
    // The mode sets the sign only when the copy is read: symmetric turns 40 into -40, while a
    // wrapper of 12 stays 12 in the same mode.
    const std::vector<Case> cases {
        { "symmetric, only the copy", zpm::ModulationProcessShape::SYMMETRIC, 40.0f, false, 0.0f, -40.0f },
        { "asymmetric, only the copy", zpm::ModulationProcessShape::ASYMMETRIC, 40.0f, false, 0.0f, 40.0f },
        { "unknown mode reads as symmetric", 5, 40.0f, false, 0.0f, -40.0f },
        { "the wrapper wins over the copy", zpm::ModulationProcessShape::SYMMETRIC, 40.0f, true, 12.0f, 12.0f },
        { "a present wrapper at 0 still wins", zpm::ModulationProcessShape::ASYMMETRIC, 40.0f, true, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        // A fresh message for each case keeps a wrapper set by one from deciding the next.
        zpm::ModulationProcessShape message;
        message.set_mode (static_cast<zpm::ModulationProcessShape::Mode> (c.mode));
        message.set_original_shape_signed_percent (c.original);
        // The call has to be conditional, because it alone would make the wrapper present and hide
        // the copy.
        if (c.hasShape)
            message.mutable_shape_signed_percent()->set_value (c.shape);
        EXPECT_EQ (Corvane::shapeSignedPercentOf (message), c.read) << c.what;
    }
}
