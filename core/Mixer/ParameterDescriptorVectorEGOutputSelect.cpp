/*
 * Pairs the five output texts with the protobuf enum values by index. The descriptor holds a
 * pointer to the one static table, so every instance shares it.
 */
#include "Mixer/ParameterDescriptorVectorEGOutputSelect.h"

#include <iterator>

namespace Corvane
{
namespace
{
const char* const choiceTexts[] = { "X+", "X-", "Y+", "Y-", "Off" };
}

ParameterDescriptorVectorEGOutputSelect::ParameterDescriptorVectorEGOutputSelect (const char* descriptorName)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, static_cast<std::int32_t> (std::size (choiceTexts)),
                                          &storageTable(), false, 0)
{
}

const ParameterDescriptorVectorEGOutputSelect::StorageConverter& ParameterDescriptorVectorEGOutputSelect::storageTable()
{
    // Entry i belongs to text i: "Y+" is index 2 and stores the Y_PLUS value. "Off" must stay last
    // at index 4, the index that the converter uses for unknown stored numbers.
    static const StorageConverter table { ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_X_PLUS, ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_X_MINUS, ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_Y_PLUS, ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_Y_MINUS, ZubiProtocolMessage::InstrumentTrack_VectorEGOutputSelectType_VECTOR_EG_VOLUME_CONTROL_OFF };
    return table;
}
} // namespace Corvane
