/*
 * Forwards the parent and a fixed section name to ParameterModelSection and adds nothing.
 */
#include "common/Parameter/Patch/ModulationMatrixParameterModel.h"

namespace Corvane::Common
{
ModulationMatrixParameterModel::ModulationMatrixParameterModel (ParameterModelSection* parent)
    : ParameterModelSection (parent, "Modulation Matrix")
{
}
} // namespace Corvane::Common
