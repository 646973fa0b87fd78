/*
 * Keeps the ordered snapping steps of a control taper and builds tapers from their wire form,
 * where the piecewise linear kind is the one accepted.
 */
#include "Parameter/ParameterControlTaper.h"

#include "Parameter/ControlTaper.pb.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{
ParameterControlTaper::~ParameterControlTaper() = default;

// With steps 1, 10 and 100, an h of 12 gives 100, and 250 also gives 100 for want of a larger
// step.
std::int32_t ParameterControlTaper::lookupAtOrAbove (std::int32_t h) const noexcept
{
    if (quantization.empty())
        return 1;
    const auto it = quantization.lower_bound (h);
    return it != quantization.end() ? *it : *quantization.rbegin();
}

void ParameterControlTaper::addQuantization (std::int32_t step)
{
    if (step > 0)
        quantization.insert (step);
}

std::shared_ptr<ParameterControlTaper> ParameterControlTaper::createFromMessage (const ZubiProtocolMessage::ControlTaper& message)
{
    if (message.taper_type_case() != ZubiProtocolMessage::ControlTaper::kPiecewiseLinear)
        return {};
    auto taper = std::make_shared<PiecewiseLinearParameterControlTaper>();
    taper->fromMessage (message);
    return taper;
}
} // namespace Corvane
