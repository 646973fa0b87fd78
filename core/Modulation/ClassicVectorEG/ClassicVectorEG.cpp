#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"

namespace Corvane
{
ClassicVectorEG::ClassicVectorEG (const char* name) : StorableServerObject (name)
{
}
} // namespace Corvane
