#pragma once

#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"

namespace Corvane
{

/** An envelope level from -100 to 100 percent. */
class ParameterDescriptorEGBipolarLevel : public ParameterDescriptorEGLevelBase
{
public:
    /** Makes an engine-synchronised level over `minimum`..`maximum` percent. */
    ParameterDescriptorEGBipolarLevel (const char* name, float minimum, float maximum, bool modulatable);

    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
