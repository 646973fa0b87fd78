#pragma once

#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

namespace Corvane
{

/** An envelope level from 0 to 100 percent whose routings may ask for up to 150 percent either way. */
class ParameterDescriptorEGUnipolarExtendedLevel : public ParameterDescriptorEGLevelBase
{
public:
    /** The intensity of routings to such a level: -150..150 whatever the level's range. */
    class EGUnipolarExtendedLevelModulationIntensityParameterDescriptor : public ModulationIntensityParameterDescriptor
    {
    public:
        /** Makes the intensity of `target`. */
        explicit EGUnipolarExtendedLevelModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target);

        /** -150. */
        std::int32_t getMinInt() const override;
        /** 150. */
        std::int32_t getMaxInt() const override;
    };

    /** Makes an engine-synchronised level over `minimum`..`maximum` percent with its own intensity. */
    ParameterDescriptorEGUnipolarExtendedLevel (const char* name, float minimum, float maximum);

    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
