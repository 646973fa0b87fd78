#pragma once

#include "ParameterRow.h"

namespace Corvane
{
class ParameterDescriptor;
}

namespace Corvane::TestInstrument
{
/** The number of raw "Type" values of the test voice's filter (0 to 15). */
constexpr std::int32_t numFilterTypes = 16;

/** The raw "Portamento Type" of a glide in constant time. */
constexpr std::int32_t constantTimeType = 1;

/** The test voice's rows beside the pitch component's own children: the portamento. */
const RowTable& getPitchRows();
/** How "Portamento Time" holds its value under a raw "Portamento Type": seconds for a constant
    time, seconds per octave for every rate. */
const RowRange& getPortamentoTimeRange (std::int32_t type);
/** The rows of the filter of a raw type value: "Frequency" first, then what that type has. */
const RowTable& getFilterRows (std::int32_t type);
/** The descriptor of the filter's "Type". */
ParameterDescriptor& getFilterTypeDescriptor();
/** Makes the descriptors of every table of the test voice. */
void prepareTestVoiceDescriptors();
} // namespace Corvane::TestInstrument
