#pragma once

#include "Modulation/ModulatorBase.h"

namespace Corvane
{
/** The modulator of type 0: no output, no cost, never active. */
class ModulatorOff : public ModulatorBase
{
public:
    /** A modulator named "Off" with a tick count of 1. */
    ModulatorOff();

    /** A plain base block. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Off". */
    const char* getModulatorTypeName() const override;
    /** 0. */
    std::int32_t getKind() const override;
    /** Nothing. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Nothing; true. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** False. */
    bool isActive (const ModulationSourceData& data) const override;
    /** 0. */
    std::int32_t getFixedCost() const override;
};
} // namespace Corvane
