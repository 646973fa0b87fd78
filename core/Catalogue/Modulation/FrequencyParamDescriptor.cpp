/*
 * Builds a frequency descriptor with a fixed name and range, and fills a hand-shaped taper in the
 * constructor, which then replaces the inherited one.
 */
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"

namespace Corvane
{

FrequencyParamDescriptor::FrequencyParamDescriptor()
    : ExponentialLfoFrequencyParameterDescriptor<1000> ("LFO Frequency", 0.001f, 32.0f, true)
{
    constexpr std::pair<float, std::int32_t> points[] = { { 0.1f, 80 },   { 0.2f, 400 },  { 0.3f, 1000 },
                                                          { 0.4f, 2000 }, { 0.5f, 3000 }, { 0.6f, 4200 },
                                                          { 0.7f, 5700 }, { 0.8f, 7500 }, { 0.9f, 9500 } };
    // The two ends come from the range while the inner points are fixed ints, so a changed range
    // must still enclose 80 to 9500. Half travel gives 3000, or 3 Hz, and the last tenth covers
    // 9.5 to 32 Hz.
    ownTaper.addBreakPoint (0.0f, Value::makeInt (getMinInt()));
    for (const auto& [position, value] : points)
        ownTaper.addBreakPoint (position, Value::makeInt (value));
    ownTaper.addBreakPoint (1.0f, Value::makeInt (getMaxInt()));
}

const ParameterControlTaper* FrequencyParamDescriptor::getControlTaper() const { return &ownTaper; }
std::int32_t FrequencyParamDescriptor::getStepSize() const { return 1; }

} // namespace Corvane
