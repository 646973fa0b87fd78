#pragma once

#include "Modulation/ModulationSource.h"

namespace Corvane
{
/** The source of id 0: always 0, never active, no outputs. */
class ModulationSourceOff : public ModulationSource
{
public:
    /** Named "Off". */
    ModulationSourceOff();

    /** 0 in every lane. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** False. */
    bool isActive (const ModulationSourceData& data) const override;
    /** False for every output. */
    bool hasOutput (std::int32_t outputIndex) const override;
    /** `kindOff`. */
    std::int32_t getKind() const override;
};

} // namespace Corvane
