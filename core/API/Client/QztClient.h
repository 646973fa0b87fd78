#pragma once

#include "API/Client/Client.h"

namespace Corvane
{
/** The client connection of this system's instruments: accepts only servers that report the
    API "Corvane Development" version 1. */
class QztClient : public Client
{
public:
    /** "Corvane Development". */
    std::string getExpectedApiName() const override;
    /** 1. */
    std::int32_t getExpectedApiVersion() const override;
};
} // namespace Corvane
