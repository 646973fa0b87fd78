#include "Catalogue/Voice/TuneParameterDescriptor.h"

namespace Corvane::PitchModParamDescriptors
{

TuneParameterDescriptor::ControlTaper::ControlTaper (const ParameterDescriptor& descriptor)
{
    constexpr struct
    {
        float width;
        std::int32_t cents;
        float detent;
    } pairs[] = { { 0.4f, 20, 0.0f }, { 0.6f, 100, 0.0f }, { 0.75f, 400, 0.02f }, { 0.82f, 500, 0.02f }, { 0.9f, 700, 0.02f } };

    for (const auto& pair : pairs)
        addSymmetricBreakPoints (pair.width, Value::makeInt (pair.cents), pair.detent);
    addSymmetricBreakPoints (1.0f, Value::makeInt (descriptor.getMaxInt()), 0.0f);
}

TuneParameterDescriptor::TuneParameterDescriptor (const char* descriptorName, float minimum, float maximum, float modulationMinimum,
                                                  float modulationMaximum, bool modulatable)
    : PitchTuneParameterDescriptorTemplate<1> (descriptorName, minimum, maximum, modulationMinimum, modulationMaximum, modulatable, 0.0f, 0),
      taper (*this)
{
}

const ParameterControlTaper* TuneParameterDescriptor::getControlTaper() const { return &taper; }

} // namespace Corvane::PitchModParamDescriptors
