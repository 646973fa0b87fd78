/*
 * Offers the fade curve as a string list and maps each list position to a stored enum number
 * through one shared table.
 */
#include "Catalogue/ParameterDescriptorCurveType.h"

namespace Corvane
{
namespace
{
const char* const curveTexts[] = { "Linear", "Exponential" };
}

ParameterDescriptorCurveType::ParameterDescriptorCurveType (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, curveTexts, 2, &storageTable(), false, 0)
{
}

const ParameterDescriptorCurveType::StorageConverter& ParameterDescriptorCurveType::storageTable()
{
    // Rows follow curveTexts: index 0 stores CURVE_LINEAR, index 1 CURVE_EXPONENTIAL.
    static const StorageConverter table { ZubiProtocolMessage::SlopedDiscreteRange_Curve_CURVE_LINEAR,
                                          ZubiProtocolMessage::SlopedDiscreteRange_Curve_CURVE_EXPONENTIAL };
    return table;
}
} // namespace Corvane
