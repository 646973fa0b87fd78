#pragma once

#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The named section of a modulation matrix. It has no connections of its own: modulations are
    edited through the modulatable connections of the other sections. Its owner keeps it as a
    member and does not file it as a subsection. */
class ModulationMatrixParameterModel : public ParameterModelSection
{
public:
    /** The section "Modulation Matrix" below parent. */
    explicit ModulationMatrixParameterModel (ParameterModelSection* parent);
};
} // namespace Corvane::Common
