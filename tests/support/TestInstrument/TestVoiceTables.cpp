/*
 * Builds the parameter rows of the portamento and of each filter type, and makes the descriptors
 * for them. The tables are function-local statics, built on first use and handed out by reference,
 * so a reference stays valid while the program runs. Filter tables are indexed by the raw type,
 * and each begins with the same four common rows.
 */
#include "TestVoiceTables.h"

#include "ParameterTable.h"

#include <array>

namespace Corvane::TestInstrument
{
namespace
{
// The position is the raw value, so "Constant Time" has to stay at 1 to match `constantTimeType`.
const char* const portamentoTypeTexts[] { "Constant Rate",   "Constant Time",       "Vintage OTA",
                                          "Vintage Plenn",   "Vintage Exponential", "Vintage Ostrane" };
// The position is the raw type, and the plain digits hold places so that the names after them keep
// theirs: "Quillon" is 6 and "Multi Filter" 15. The count has to equal `numFilterTypes`.
const char* const filterTypeTexts[] { "0",         "1",         "2",          "2-pole LP", "4-pole LP", "Ostrane LP", "Quillon",   "7",
                                      "2-pole HP", "4-pole HP", "Ostrane HP", "2-pole BP", "4-pole BP", "2-pole BR",  "4-pole BR", "Multi Filter" };
const char* const bassTexts[] { "Full", "Tight" };
const char* const gainTexts[] { "High", "Normal" };
const char* const resonanceTypeTexts[] { "Standard", "High" };
const char* const routingTexts[] { "Low Pass",  "High Pass", "Band Pass", "Band Reject", "LP+BP",     "LP-BP",     "LP-HP",     "BP+HP",
                                   "BP-HP",     "Dry+LP",    "Dry-LP",    "Dry+BP",      "Dry-BP",    "Dry+LP-HP", "Dry+LP-BP", "Dry+BP-LP",
                                   "Dry+BP-HP", "Dry+HP-LP", "Dry+HP-BP", "LP+HP+BP",    "All On",    "Manual" };

// What every filter has: the cutoff in hundredths of a semitone step, resonance and the levels.
RowTable commonFilterRows()
{
    return {
        { "Frequency", number (0, 138, 100), 138 },
        { "Resonance", number (0, 100, 10), 0 },
        { "Input Trim", number (0, 100), 100 },
        { "Output Level", number (0, 100), 100 },
    };
}

RowTable quillonRows()
{
    // The type's own rows go behind the common ones, so a common row has the same index in every
    // table and the extras begin at 4.
    auto rows = commonFilterRows();
    rows.push_back ({ "Resonance Bass", choice (bassTexts), 0 });
    rows.push_back ({ "Gain", choice (gainTexts), 1 });
    return rows;
}

RowTable ostraneRows()
{
    auto rows = commonFilterRows();
    rows.push_back ({ "Resonance Type", choice (resonanceTypeTexts), 0 });
    return rows;
}

RowTable multiFilterRows()
{
    auto rows = commonFilterRows();
    rows.push_back ({ "Preset", number (0, 31, 1, false), 0 });
    rows.push_back ({ "Mode 1", choice (routingTexts), 0 });
    rows.push_back ({ "Mode 2", choice (routingTexts), 1 });
    rows.push_back ({ "Crossfade", number (0, 100), 0 });
    // These eight follow four common and four own rows, taking indices 8 to 15 of a table of 16.
    for (const auto* row : { "Manual 1 LP", "Manual 1 HP", "Manual 1 BP", "Manual 1 Dry", "Manual 2 LP", "Manual 2 HP", "Manual 2 BP", "Manual 2 Dry" })
        rows.push_back ({ row, number (0, 100), 0 });
    return rows;
}

const std::array<RowTable, numFilterTypes>& filterTables()
{
    static const std::array<RowTable, numFilterTypes> tables = []
    {
        std::array<RowTable, numFilterTypes> made;
        // Every type gets the common rows first, so types without extras are complete. The
        // assignments below then replace the tables of 5, 10, 6 and 15, and would be lost if they
        // came before this loop.
        for (std::int32_t type = 0; type < numFilterTypes; ++type)
            made[(std::size_t) type] = commonFilterRows();
        made[5] = made[10] = ostraneRows();
        made[6] = quillonRows();
        made[15] = multiFilterRows();
        return made;
    }();
    return tables;
}
} // namespace

const RowTable& getPitchRows()
{
    // The time row takes the range of type 0, in seconds per octave, which agrees with the type
    // row beginning at 0.
    static const RowTable rows {
        { "Portamento", toggle(), 0 },
        { "Portamento Fingered", toggle(), 0 },
        { "Portamento Type", choice (portamentoTypeTexts), 0 },
        { "Portamento Time", getPortamentoTimeRange (0), 0 },
    };
    return rows;
}

const RowRange& getPortamentoTimeRange (std::int32_t type)
{
    // A constant time glides every interval in the same time; the other types glide at a rate,
    // the time an octave takes.
    static const RowRange time = number (0, 50, 100, true, "s");
    static const RowRange rate = number (0, 50, 100, true, "s/oct");
    // Any value other than 1, even one outside the list of types, gets the rate.
    return type == constantTimeType ? time : rate;
}

const RowTable& getFilterRows (std::int32_t type)
{
    const auto& tables = filterTables();
    // A type outside 0 to 15, such as -1 or 16, reads the table of type 0, which has the common
    // rows only.
    return tables[(std::size_t) (type >= 0 && type < numFilterTypes ? type : 0)];
}

ParameterDescriptor& getFilterTypeDescriptor()
{
    return ParameterTable::descriptorFor (choice (filterTypeTexts));
}

void prepareTestVoiceDescriptors()
{
    ParameterTable::prepareDescriptors (getPitchRows());
    // The pitch rows hold only the per-octave form of the time, so the form in seconds is made
    // separately.
    ParameterTable::descriptorFor (getPortamentoTimeRange (constantTimeType));
    for (const auto& rows : filterTables())
        ParameterTable::prepareDescriptors (rows);
    getFilterTypeDescriptor();
}
} // namespace Corvane::TestInstrument
