#include "Sequencing/DynamicArpeggiator.h"

namespace Corvane
{
DynamicArpeggiator::DynamicArpeggiator (const char* name) : StorableServerObject (name)
{
}
} // namespace Corvane
