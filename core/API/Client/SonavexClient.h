#pragma once

#include "API/Client/CommonProductClient.h"

namespace Corvane::Sonav8
{
/** The editor's client of the instrument: the product family's client with the randomize
    targets of this product's own sections (layers, program mod knobs, the sequence and its lanes). */
class SonavexClient : public CommonProduct::CommonProductClient
{
public:
    /** Ends the connection before the client is taken apart. */
    ~SonavexClient() override;

    /** Codes 13 to 25 map to this product's scopes; every other code to the family's table. */
    std::pair<std::int32_t, std::int32_t> getRandomizeScope (std::uint32_t targetCode) const override;
};
} // namespace Corvane::Sonav8
