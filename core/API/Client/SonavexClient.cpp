/*
 * Translates a randomize target code into a scope and an index within it, handling the codes of
 * this product's sections here and passing the rest to the family's client.
 */
#include "API/Client/SonavexClient.h"

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

namespace Corvane::Sonav8
{
SonavexClient::~SonavexClient()
{
    shutDown();
}

std::pair<std::int32_t, std::int32_t> SonavexClient::getRandomizeScope (std::uint32_t targetCode) const
{
    using Request = ZubiProtocolMessage::CommonProduct::RandomizeRequest;

    // The index counts from zero, so code 15 gives layer 2.
    if (targetCode >= 13 && targetCode <= 16)
        return { Request::SCOPE_LAYER, static_cast<std::int32_t> (targetCode - 13) };

    if (targetCode == 17)
        return { Request::SCOPE_PROGRAM_MOD_KNOBS, 0 };

    if (targetCode == 18)
        return { Request::SCOPE_SEQUENCE, 0 };

    // Lanes count the same way: 19 gives 0 and 25 gives 6.
    if (targetCode >= 19 && targetCode <= 25)
        return { Request::SCOPE_SEQUENCE_LANE, static_cast<std::int32_t> (targetCode - 19) };

    return CommonProductClient::getRandomizeScope (targetCode);
}
} // namespace Corvane::Sonav8
