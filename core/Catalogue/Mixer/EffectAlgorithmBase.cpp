#include "Catalogue/Mixer/EffectAlgorithmBase.h"

namespace Corvane
{
Uuid EffectAlgorithmBase::makeIdentifier (std::int32_t algorithmType) noexcept
{
    Uuid::Bytes bytes {};
    bytes[0] = 'Z';
    bytes[1] = 'u';
    bytes[2] = 'b';
    bytes[3] = 'i';
    bytes[9] = 8;
    const auto type = static_cast<std::uint32_t> (algorithmType);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> (type >> (8 * i));
    return Uuid (bytes);
}
} // namespace Corvane
