#include "Modulation/ModulationProcessor/ModulationProcessQuantize.h"

#include "Catalogue/ModulatorDescriptors.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvane
{
namespace
{
// 1 / n for every step count, folded at compile time with the bits the division has at run time.
constexpr auto reciprocals = []
{
    std::array<float, 33> r {};
    for (std::size_t n = 1; n < r.size(); ++n)
        r[n] = 1.0f / static_cast<float> (n);
    return r;
}();
} // namespace

ModulationProcessQuantize::ModulationProcessQuantize() : StorableServerObject ("")
{
    addParameter (steps, "Steps", &ModulatorDescriptors::quantizeSteps(), Value::makeInt (2), 1);
}

void ModulationProcessQuantize::process (Lanes& value, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&)
{
    const auto n = std::clamp (steps.getStoredInt(), 1, 32);
    const auto reciprocal = reciprocals[static_cast<std::size_t> (n)];
#if defined(__SSE2__)
    // Clamped to -n..n before the cut instead of after: the same integers, as n is one. A NaN
    // lane is unordered with itself and lands on 0.
    const auto product = _mm_mul_ps (_mm_loadu_ps (value.data()), _mm_set1_ps (static_cast<float> (n + 1)));
    const auto limit = _mm_set1_ps (static_cast<float> (n));
    const auto numbers = _mm_and_ps (_mm_cmpord_ps (product, product), product);
    const auto clamped = _mm_min_ps (_mm_max_ps (numbers, _mm_sub_ps (_mm_setzero_ps(), limit)), limit);
    _mm_storeu_ps (value.data(), _mm_mul_ps (_mm_cvtepi32_ps (_mm_cvttps_epi32 (clamped)), _mm_set1_ps (reciprocal)));
#else
    constexpr auto lowest = static_cast<float> (std::numeric_limits<std::int32_t>::min());
    constexpr auto highest = 2147483520.0f; // the largest float below 2^31
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto product = value[lane] * static_cast<float> (n + 1);
        // Saturating truncation; a NaN input lands on 0.
        const auto q = std::isnan (product) ? 0 : static_cast<std::int32_t> (std::clamp (product, lowest, highest));
        value[lane] = static_cast<float> (std::clamp (q, -n, n)) * reciprocal;
    }
#endif
}

void ModulationProcessQuantize::writeToMessage (ZubiProtocolMessage::ModulationProcessQuantize& message) { message.set_steps (steps.getStoredInt()); }

void ModulationProcessQuantize::readFromMessage (const ZubiProtocolMessage::ModulationProcessQuantize& message)
{
    steps.setValue (Value::makeInt (std::clamp (message.steps(), 1, 32)), ChangeType::direct);
}
} // namespace Corvane
