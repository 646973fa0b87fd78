#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** A numeric connection whose parameter can receive modulations. */
class ModulatableParameterConnection : public ParameterConnection
{
public:
    /** An unbound modulatable connection. */
    ModulatableParameterConnection() : ParameterConnection (true, true) {}
};
} // namespace Corvane::Common
