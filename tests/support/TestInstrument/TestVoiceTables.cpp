#include "TestVoiceTables.h"

namespace Corvane::TestInstrument
{
namespace
{
const char* const portamentoTypeTexts[] { "Constant Rate", "Constant Time" };
const char* const filterTypeTexts[] { "0",         "1",         "2",         "2-pole LP", "4-pole LP", "Ostrane LP", "Quillon",   "7",
                                      "2-pole HP", "4-pole HP", "Ostrane HP", "2-pole BP", "4-pole BP", "2-pole BR",  "4-pole BR", "Multi Filter" };
} // namespace

const RowTable& getPitchRows()
{
    static const RowTable rows {
        { "Portamento", toggle(), 0 },
        { "Portamento Fingered", toggle(), 0 },
        { "Portamento Type", choice (portamentoTypeTexts), 0 },
        { "Portamento Time", number (0, 50, 100), 0 },
    };
    return rows;
}

const RowTable& getFilterRows()
{
    static const RowTable rows {
        { "Type", choice (filterTypeTexts), 6 },
        { "Object|Frequency", number (0, 138, 100), 138 },
        { "Object|Resonance", number (0, 100, 10), 0 },
        { "Object|Input Trim", number (0, 100), 100 },
        { "Object|Output Level", number (0, 100), 100 },
    };
    return rows;
}
} // namespace Corvane::TestInstrument
