/*
 * Keeps the stored switch and its image in step: int 5 stores true and updates the image with 1.
 */
#include "Parameter/BoolParameter.h"

namespace Corvane
{

void BoolParameter::storeValue (const Value& newValue)
{
    value = newValue.isInt() && newValue.getInt() != 0;
    updateImage (value ? 1 : 0);
}

bool BoolParameter::isEngineParameter() const { return true; }

} // namespace Corvane
