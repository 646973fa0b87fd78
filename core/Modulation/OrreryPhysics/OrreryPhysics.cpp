#include "Modulation/OrreryPhysics/OrreryPhysics.h"

namespace Corvane
{
OrreryPhysics::OrreryPhysics (bool isDriven, const char* name) : StorableServerObject (name), driven (isDriven)
{
}
} // namespace Corvane
