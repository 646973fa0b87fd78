/*
 * Computes the piano's per-lane filter value from one modulatable cutoff and two voice inputs. The
 * three `filterValue` overloads read the modulated cutoffs of four lanes and pass them through
 * `laneValue`, so one formula serves them all; the masked overload builds on the four-lane one.
 * The cutoff is the only state that goes into the message.
 */
#include "Voice/Piano/RVXFilter.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
namespace
{
float laneValue (float cutoff, float v, float a) noexcept
{
    const auto b = (0.4f * v + 0.6f) * cutoff;
    const auto t = a > 0.0f ? 1.0f : 0.0f;
    // Moves b towards t by the fraction |a|, so at a = 0 the choice of t has no effect. With
    // cutoff 1, v 0.5 and a 0.5: b = 0.8, x = 0.8 + 0.2 x 0.5 = 0.9, and the result is 1 - 0.81 =
    // 0.19.
    const auto x = b + (t - b) * std::abs (a);
    return 1.0f - x * x;
}
} // namespace

RVXFilter::RVXFilter (const char* name) : StorableServerObject (name)
{
    addParameter (cutoff, "Filter Cutoff", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (100), 1);
}

RVXFilter::~RVXFilter() { removeChildrenInternal (0, getNumChildren(), false); }

void RVXFilter::writeToMessage (ZubiProtocolMessage::RVXFilter& message)
{
    cutoff.writeToFloatParameterMessage (*message.mutable_filter_cutoff_percent());
}

void RVXFilter::readFromMessage (const ZubiProtocolMessage::RVXFilter& message)
{
    cutoff.readFromFloatParameterMessage (message.filter_cutoff_percent());
}

Float4 RVXFilter::filterValue (const SoundingVoiceVector* voices, const Float4& v, const Float4& a) const
{
    const auto cutoffs = cutoff.getModulatedFloatValues (voices, { 1.0f, 1.0f, 1.0f, 1.0f });
    Float4 values;
    for (std::size_t lane = 0; lane < 4; ++lane)
        values[lane] = laneValue (cutoffs[lane], v[lane], a[lane]);
    return values;
}

float RVXFilter::filterValue (const SoundingVoiceVector* voices, std::int32_t lane, float v, float a) const
{
    const auto cutoffs = cutoff.getModulatedFloatValues (voices, { 1.0f, 1.0f, 1.0f, 1.0f });
    return laneValue (cutoffs[static_cast<std::size_t> (lane & 3)], v, a);
}

void RVXFilter::filterValue (const SoundingVoiceVector* voices, std::uint32_t mask, const Float4& v, const Float4& a, Float4& values) const
{
    const auto all = filterValue (voices, v, a);
    // Lanes outside the mask keep what the caller had in `values`: mask 5 writes lanes 0 and 2.
    for (std::size_t lane = 0; lane < 4; ++lane)
        if ((mask & (1u << lane)) != 0)
            values[lane] = all[lane];
}
} // namespace Corvane
