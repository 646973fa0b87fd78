#pragma once

#include "Server/Server.h"

namespace Corvane
{
/** The product's object server: announced as "_zubi-synth._tcp", serving the API
    "Corvane Development" version 1. */
class QztServer : public Server
{
public:
    /** The product's server for this system root. */
    explicit QztServer (ServerRoot& context);

    /** "Corvane Development". */
    std::string getApiName() override;
    /** 1. */
    std::int32_t getApiVersion() override;
    /** Serves the product's service when the system root gives one. */
    void registerProductServices() override;
};
} // namespace Corvane
