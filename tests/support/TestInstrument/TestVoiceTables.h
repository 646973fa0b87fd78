#pragma once

#include "ParameterRow.h"

namespace Corvane::TestInstrument
{
/** The test voice's rows beside the pitch component's own children: the portamento. */
const RowTable& getPitchRows();
/** The rows of the test voice's "Filter". Stand-in until the patch section models give the
    filter its type switch and its implementations. */
const RowTable& getFilterRows();
} // namespace Corvane::TestInstrument
