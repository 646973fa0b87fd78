/*
 * Makes the inherited getControlPositionWithAmounts round modulated times to the nearest quantum.
 */
#include "Catalogue/Sequencing/MultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"

namespace Corvane
{

bool MultiplicativelyModulatedQuantizedTimeParameterDescriptor::roundsModulatedPositions() const { return true; }

} // namespace Corvane
