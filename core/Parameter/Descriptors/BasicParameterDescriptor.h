#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

#include <memory>

namespace Corvane
{
class ModulationIntensityParameterDescriptor;

/** An int descriptor with a stored range, a type, an engine flag and, when modulatable, the
    descriptor of the modulation intensities aimed at it (owned). */
class BasicParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a descriptor; when `modulatable` it also makes its intensity descriptor. */
    BasicParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum,
                              const ParameterTextConverter* textConverter, ParameterType type,
                              const ParameterStorageConverter* storageConverter,
                              bool modulatable, bool engineSynchronised);
    /** Deletes the intensity descriptor. */
    ~BasicParameterDescriptor() override;

    /** The lowest int. */
    std::int32_t getMinInt() const override;
    /** The highest int. */
    std::int32_t getMaxInt() const override;
    /** The type given at construction. */
    ParameterType getType() const override;
    /** True when the engine flag is set and the type is NUMERIC_INT. */
    bool isEngineSynchronised() const override;
    /** True when an intensity descriptor exists. */
    bool canModulate() const override;
    /** The intensity descriptor, or null. */
    ParameterDescriptor* getModulationIntensityDescriptor() const override;

    /** Gives the descriptor a linear intensity descriptor, replacing (and deleting) any previous
        one. Called once the derived descriptor is complete, so the intensity sees its final
        modulation range. */
    void enableModulationIntensity();

    /** The intensity descriptor with its own type, or null. */
    ModulationIntensityParameterDescriptor* getIntensityDescriptor() const noexcept { return intensity.get(); }

protected:
    /** Replaces the intensity descriptor (null removes it). */
    void setIntensityDescriptor (std::unique_ptr<ModulationIntensityParameterDescriptor> descriptor);
    /** Replaces the range; used by constructors that compute it after the base is built. */
    void setRange (std::int32_t newMinimum, std::int32_t newMaximum) noexcept
    {
        minimum = newMinimum;
        maximum = newMaximum;
    }

private:
    std::int32_t minimum;
    std::int32_t maximum;
    bool engineSynchronised;
    std::unique_ptr<ModulationIntensityParameterDescriptor> intensity;
    ParameterType type;
};

} // namespace Corvane
