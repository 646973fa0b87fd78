#pragma once

#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Filter/RVXFilter/RVXFilter.pb.h"

#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;

/** The piano's filter: one "Filter Cutoff" and the per-lane filter value computed from it. */
class RVXFilter : public StorableServerObject<ZubiProtocolMessage::RVXFilter, ServerObject, 0>
{
public:
    /** "Filter" with "Filter Cutoff" at 100 %. */
    explicit RVXFilter (const char* name = "Filter");
    /** Detaches the member parameter. */
    ~RVXFilter() override;

    /** Writes "Filter Cutoff". */
    void writeToMessage (ZubiProtocolMessage::RVXFilter& message) override;
    /** Reads it (missing: its empty default). */
    void readFromMessage (const ZubiProtocolMessage::RVXFilter& message) override;

    /** 1 - (b + (t - b) |a|)^2 on all four lanes, with b = (0.4 v + 0.6) x the lane's cutoff and t = 1 when a > 0, else 0. */
    Float4 filterValue (const SoundingVoiceVector* voices, const Float4& v, const Float4& a) const;
    /** The same on one lane. */
    float filterValue (const SoundingVoiceVector* voices, std::int32_t lane, float v, float a) const;
    /** The same on the lanes of `mask` (bit n: lane n), writing into `values`. */
    void filterValue (const SoundingVoiceVector* voices, std::uint32_t mask, const Float4& v, const Float4& a, Float4& values) const;

    /** "Filter Cutoff". */
    IntParameter& getCutoff() noexcept { return cutoff; }

private:
    IntParameter cutoff;
};
} // namespace Corvane
